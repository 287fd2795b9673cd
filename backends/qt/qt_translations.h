#pragma once
#include <string>

class QCoreApplication;

namespace qtui {

// Installs Qt's own catalogue (qtbase_<language>.qm from Qt's translations folder) so that
// standard buttons and the file and print dialogs speak the program's language. False when
// the language is English or Qt has no catalogue for it.
bool LoadQtTranslations(QCoreApplication& app, const std::string& language);

}  // namespace qtui
