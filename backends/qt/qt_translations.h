#pragma once
#include <string>

class QCoreApplication;
class QTranslator;

namespace qtui {

// Installs Qt's own catalogue (qtbase_<language>.qm from Qt's translations folder) so that
// standard buttons and the file and print dialogs speak the program's language. None when
// the language is English or Qt has no catalogue for it. Returns the installed translator
// (owned by `app`), or null.
QTranslator* LoadQtTranslations(QCoreApplication& app, const std::string& language);

}  // namespace qtui
