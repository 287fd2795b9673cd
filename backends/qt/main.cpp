// Kivo: animated statistics demonstrations in real windows.
#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/kivo_app.h"
#include "app/profile.h"
#include "fw/i18n.h"
#include "backends/qt/main_window.h"
#include "backends/qt/qt_images.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/qt_translations.h"
#include "backends/qt/single_instance.h"
#include "resources/images.h"

int main(int argc, char** argv) {
    // Read before Qt starts, so that --help and --version need no display. Qt's own
    // options (-platform, -display ...) are left for QApplication, and ignored here.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    app::StartOptions options;
    std::string error;
    if (!app::ParseCommandLine(args, &options, &error)) {
        std::fprintf(stderr, "kivo: %s\n%s", error.c_str(), app::CommandLineUsage().c_str());
        return 2;
    }
    // The user's settings over the lab's, for the language and for --show-settings.
    app::SettingsOrigin origin;
    std::vector<std::string> problems;
    const app::Settings settings = app::ReadLayeredSettings(app::SettingsPath(app::UserProfilePath()),
                                                            app::SystemSettingsPaths(), &origin, &problems);
    if (options.help || options.version || options.showSettings) {
        if (options.help) {
            std::fputs(app::CommandLineUsage().c_str(), stdout);
        } else if (options.version) {
            std::printf("kivo %s\n", KIVO_VERSION);
        } else {
            for (const std::string& p : problems) std::fprintf(stderr, "kivo: %s\n", p.c_str());
            std::fputs(app::SettingsReport(settings, origin).c_str(), stdout);
        }
        // A full disk or a closed pipe shows only when the text is flushed.
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "kivo: cannot write the standard output: %s\n",
                         errno != 0 ? std::strerror(errno) : "write error");
            return 1;
        }
        return 0;
    }

    // Before anything is built: menus, dialogs and pictures are made in this language.
    // --lang, else the settings' Language (a lab's default), else the environment.
    const std::string language = !options.language.empty() ? options.language : settings.language;
    fw::SetLanguage(language.empty() ? fw::LanguageFromEnvironment() : language);

    // Without a display Qt would print its plugin list and abort: say it in our words. A
    // platform asked for (QT_QPA_PLATFORM, -platform) is left to Qt.
    const bool platformGiven = std::getenv("QT_QPA_PLATFORM") != nullptr ||
                               std::any_of(args.begin(), args.end(), [](const std::string& a) {
                                   return a == "-platform" || a == "--platform" || a.rfind("-platform=", 0) == 0 ||
                                          a.rfind("--platform=", 0) == 0;
                               });
    const auto set = [](const char* name) { return std::getenv(name) != nullptr && *std::getenv(name) != '\0'; };
    if (!platformGiven && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "kivo: no display to open the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                             "Pictures and movies need no display: see kivo-render --help.\n");
        return 1;
    }

    QApplication qapp(argc, argv);
    // Qt's own texts (standard buttons, file and print dialogs) in the same language.
    qtui::LoadQtTranslations(qapp, std::string(fw::Language()));
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KIVO_APP_ID));
    QApplication::setWindowIcon(qtui::ToIcon(resources::ApplicationIcon()));

    // A lesson opened while Kivo runs opens in that Kivo.
    if (!options.files.empty() && qtui::HandToRunningKivo(options.files)) return 0;

    qtui::QtPlatform platform;
    fw::App framework(platform);
    // The demonstrations' scales suit a page of about 1024 x 700.
    qtui::MainWindow window(platform, options.page.value_or(gfx::Size{1024, 700}));
    app::CKivoApp kivo(framework, window);
    window.onFilesDropped = [&kivo](const std::vector<std::string>& paths) { kivo.DropFiles(paths); };
    if (!kivo.InitInstance(options)) return 1;
    // Another Kivo may already serve this user; then this one serves no one.
    qtui::InstanceServer instances([&](const std::vector<std::string>& paths) {
        kivo.DropFiles(paths);
        window.raise();
        window.activateWindow();
    });
    instances.Listen();
    framework.Run();
    return kivo.ExitInstance();
}
