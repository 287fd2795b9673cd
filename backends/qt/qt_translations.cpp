#include "backends/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qtui {

bool LoadQtTranslations(QCoreApplication& app, const std::string& language) {
    if (language.empty() || language == "en") return false;
    const QString name = QString::fromStdString(language);
    // Qt's dialogs format dates and sizes in that language too; our numbers are formatted apart.
    QLocale::setDefault(QLocale(name));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace qtui
