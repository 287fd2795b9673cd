// Kivo: animated statistics demonstrations in real windows.
#include <QApplication>
#include <cstdio>

#include "app/kivo_app.h"
#include "backends/qt/main_window.h"
#include "backends/qt/qt_images.h"
#include "backends/qt/qt_platform.h"
#include "resources/images.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setWindowIcon(qtui::ToIcon(resources::ApplicationIcon()));

    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toStdString());
    app::StartOptions options;
    std::string error;
    if (!app::ParseCommandLine(args, &options, &error)) {
        std::fprintf(stderr, "kivo: %s\n", error.c_str());
        return 2;
    }

    qtui::QtPlatform platform;
    fw::App framework(platform);
    // The demonstrations' scales suit a page of about 1024 x 700.
    qtui::MainWindow window(platform, options.page.value_or(gfx::Size{1024, 700}));
    app::CKivoApp kivo(framework, window);
    window.onFilesDropped = [&kivo](const std::vector<std::string>& paths) { kivo.DropFiles(paths); };
    if (!kivo.InitInstance(options)) return 1;
    framework.Run();
    return kivo.ExitInstance();
}
