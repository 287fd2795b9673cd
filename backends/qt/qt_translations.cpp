#include "backends/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qtui {

QTranslator* LoadQtTranslations(QCoreApplication& app, const std::string& language) {
    if (language.empty() || language == "en") return nullptr;
    const QString name = QString::fromStdString(language);
    // Qt's dialogs format dates and sizes in that language too; our numbers are formatted apart.
    QLocale::setDefault(QLocale(name));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    if (!QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace qtui
