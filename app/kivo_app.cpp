#include "app/kivo_app.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <span>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/accelerators.h"
#include "app/catalogue.h"
#include "app/lesson.h"
#include "core/data_reader.h"
#include "core/lesson_file.h"
#include "core/aids.h"
#include "core/palette.h"
#include "core/random.h"
#include "app/about_box.h"
#include "app/new_type_dlg.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "gfx/output_file.h"
#include "gfx/png.h"
#include "resources/strings.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The cast is needed because std::tolower is undefined for negative values, which a plain char may
// hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Tidies the path by its text alone, so "/a/./b/../c.qui" becomes "/a/c.qui" and symbolic links
// are not resolved. If the absolute path can't be had, the path as given is tidied instead.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

// Equal names match even when the file no longer exists. Otherwise the file system is asked, which
// also finds links to one file; an error counts as different.
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

// Named for its demonstration: the registered names are short stems, and Complete Means'
// "All Files (*.all)" would stand beside the real "All Files".
FileFilter FilterOf(const fw::DocTemplate& t) {
    const std::string ext = t.GetDocString(fw::DocTemplate::FilterExt);
    return FileFilter{fw::Format("%s Files (*%s)", t.GetDocString(fw::DocTemplate::DocName).c_str(), ext.c_str()),
                      "*" + ext};
}

// A run's wait for a file dialog. The answer only marks the run ready; the run goes on in
// the framework's loop, not inside the window system's event handling.
class FileDialogAwaiter {
public:
    FileDialogAwaiter(Shell& shell, std::string title, std::vector<FileFilter> filters,
                      std::optional<std::string> proposedName)
        : shell_(shell), title_(std::move(title)), filters_(std::move(filters)), proposed_(std::move(proposedName)) {}
    FileDialogAwaiter(const FileDialogAwaiter&) = delete;
    FileDialogAwaiter& operator=(const FileDialogAwaiter&) = delete;

    bool await_ready() const noexcept { return false; }
    // The callback holds its own share of chosen_ and its own answer object, not a pointer to this
    // awaiter. The result of Suspend decides what follows: true leaves the run suspended, false
    // lets it go on at once.
    bool await_suspend(std::coroutine_handle<> h) {
        // Answered after the run has gone, the choice lands here and goes nowhere.
        Shell::FileChosen done = [chosen = chosen_, answer = wait_.Answer()](std::optional<std::string> path) {
            *chosen = std::move(path);
            // IDOK is sent whether or not a file was chosen. Callers tell the cases apart by the
            // path, which is empty when there was no choice.
            answer(fw::IDOK);
        };
        // A proposed name, even an empty one, makes it a save dialog; std::nullopt makes it an
        // open dialog.
        if (proposed_) shell_.SaveFileDialog(title_, filters_, *proposed_, std::move(done));
        else shell_.OpenFileDialog(title_, filters_, std::move(done));
        return wait_.Suspend(h);
    }
    // Moves the path out, so an awaiter serves for one wait.
    std::optional<std::string> await_resume() { return std::move(*chosen_); }

private:
    Shell& shell_;
    std::string title_;
    std::vector<FileFilter> filters_;
    std::optional<std::string> proposed_;  // a save dialog's name; none for an open dialog
    fw::ExternalWait wait_;
    std::shared_ptr<std::optional<std::string>> chosen_ = std::make_shared<std::optional<std::string>>();
};

// The active demonstration window, unless it is going.
fw::Frame* ActiveDemo(fw::App& app) {
    fw::Frame* frame = app.ActiveFrame();
    return frame != nullptr && !frame->IsClosing() ? frame : nullptr;
}

// How many words one of Qt's own command-line options takes, itself included, or 0 when the
// word is none of them. QApplication reads and removes them.
int QtOptionWords(const std::string& word) {
    static const char* const withValue[] = {"-platform",        "-platformpluginpath",
                                            "-platformtheme",   "-plugin",
                                            "-qwindowgeometry", "-qwindowicon",
                                            "-qwindowtitle",    "-display",
                                            "-geometry",        "-style",
                                            "-stylesheet",      "-session",
                                            "-title",           "-name"};
    static const char* const alone[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};
    for (const char* o : withValue) {
        if (word == o) return 2;
        if (word.rfind(std::string(o) + "=", 0) == 0) return 1;
    }
    for (const char* o : alone) {
        if (word == o) return 1;
    }
    return 0;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, StartOptions* out, std::string* error) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") out->help = true;
        if (a == "--version") out->version = true;
    }
    if (out->help || out->version) return true;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view value;
        if (args[i] == "--lang" || args[i].rfind("--lang=", 0) == 0) {
            std::string_view lang;
            if (args[i] == "--lang") {
                if (i + 1 >= args.size()) {
                    *error = "--lang needs a language: en, de or es";
                    return false;
                }
                lang = args[++i];
            } else {
                lang = std::string_view(args[i]).substr(7);
            }
            if (std::find(std::begin(fw::kLanguages), std::end(fw::kLanguages), lang) == std::end(fw::kLanguages)) {
                *error = "--lang wants en, de or es, not '" + std::string(lang) + "'";
                return false;
            }
            out->language = std::string(lang);
            continue;
        }
        if (args[i] == "--page") {
            if (i + 1 >= args.size()) {
                *error = "--page needs a size, for example --page 1024x700";
                return false;
            }
            value = args[++i];
        } else if (args[i].rfind("--page=", 0) == 0) {
            value = std::string_view(args[i]).substr(7);
        } else if (args[i] == "--show-settings") {
            out->showSettings = true;
            continue;
        } else if (args[i] == "--") {
            for (++i; i < args.size(); ++i) out->files.push_back(AbsolutePath(args[i]));
            break;
        } else if (const int qt = QtOptionWords(args[i]); qt > 0) {
            i += size_t(qt - 1);
            continue;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            *error = "unknown option '" + fw::Printable(args[i], 80) + "'";
            return false;
        } else {
            out->files.push_back(AbsolutePath(args[i]));
            continue;
        }
        const std::optional<gfx::Size> page = gfx::ParseSize(value);
        if (!page) {
            *error = "--page wants WIDTHxHEIGHT in pixels, for example 1024x700, not '" + std::string(value) + "'";
            return false;
        }
        out->page = *page;
    }
    return true;
}

std::string CommandLineUsage() {
    return "Usage: kivo [--page WIDTHxHEIGHT] [--lang en|de|es] [FILE...]\n"
           "Animated statistics demonstrations for introductory statistics classes.\n"
           "Each FILE (a lesson saved from Demo > Save, such as lesson.cnt) opens in a window of\n"
           "its own; while Kivo runs, kivo FILE opens it in the running program.\n"
           "\n"
           "Options:\n"
           "  --page WxH   the reference page the demonstrations are drawn for, in pixels\n"
           "               (default 1024x700); the main window opens at that size, within the screen\n"
           "  --lang L     the language of menus, dialogs and pictures: en, de or es\n"
           "               (default from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)\n"
           "  --show-settings  print each setting, its value and the file it comes from\n"
           "               (the user's kivo-settings.ini over the lab's in $XDG_CONFIG_DIRS,\n"
           "               by default /etc/xdg/kivo/kivo-settings.ini), and exit\n"
           "  -h, --help   show this text and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Choose New on the Demo menu (Ctrl+N) to open a demonstration; F1 shows help.\n"
           "Settings are read from $XDG_CONFIG_HOME/kivo/KIVO.INI (by default ~/.config/kivo/KIVO.INI).\n"
           "View > High Contrast, View > Teaching Aids and the random numbers are kept in kivo-settings.ini\n"
           "in the same folder.\n"
           "Pictures for handouts: kivo-render --help.\n";
}

// Keeps references to both, so the framework and the shell must outlive this object.
CKivoApp::CKivoApp(fw::App& app, Shell& shell) : app_(app), shell_(shell), mainFrame_(shell) {}

CKivoApp::~CKivoApp() {
    // The windows go before the types that made them.
    if (fw::App::Exists()) {
        // Its own waits (a question, the New list) hold this object: they end first.
        app_.EndProgramRuns();
        // Must happen in the destructor's body: templates_ is a member and is destroyed after it,
        // while open frames still refer to their templates.
        app_.CloseAllFrames();
        // Without this the framework would go on sending commands to an object that is gone.
        app_.SetMainTarget(nullptr);
    }
}

bool CKivoApp::InitInstance(const StartOptions& options) {
    using namespace resources;
    // Dialog colours.
    shell_.SetDialogColours(gfx::RGB(192, 192, 192), gfx::RGB(0, 0, 0));
    // The settings, the document types and the commands.
    InitCommands();
    // The main window.
    if (mainFrame_.OnCreate(options.page) != 0) return false;
    startFiles_ = options.files;
    // Registering file types with the shell is the desktop's business; nothing to do.
    // The opening question, dropped files and the window shown, in StartUp.
    app_.Start(StartUp());
    return true;
}

void CKivoApp::InitCommands() {
    using namespace resources;
    // The profile and its recent files.
    if (const std::string profile = shell_.ProfilePath(); !profile.empty()) {
        std::string problem;
        profile_ = ReadProfile(profile, &problem);
        if (!problem.empty()) std::fprintf(stderr, "kivo: %s is ignored: %s\n", profile.c_str(), problem.c_str());
        recent_ = profile_.recentFiles;
        // The lab's defaults under the user's own choices.
        std::vector<std::string> problems;
        settings_ = ReadLayeredSettings(SettingsPath(profile), SystemSettingsPaths(), nullptr, &problems);
        for (const std::string& p : problems) std::fprintf(stderr, "kivo: %s\n", p.c_str());
    }
    core::UseContrast(settings_.highContrast ? core::Contrast::High : core::Contrast::Classic);
    core::UseTeachingAids(settings_.teachingAids);
    core::UseFixedScale(settings_.fixedScale);
    core::UseGenerator(settings_.random == "modern" ? core::Generator::Modern : core::Generator::Classic);
    // A document template for each demonstration.
    for (const CatalogueEntry& e : Catalogue()) templates_.push_back(MakeTemplate(e));
    app_.SetTitle(std::string(LoadString(AFX_IDS_APP_TITLE)));
    // Commands, their shortcut keys, and the help for what has no topic of its own.
    app_.SetMainTarget(this);
    app_.SetAccelerators(KivoAccelerators());
    app_.SetMainHelpTopic(kHelpMainWindow);
}

fw::Task<> CKivoApp::StartUp() {
    using namespace resources;
    // The opening question: help, or a new demonstration; started with documents to open
    // (a lesson double-clicked), there is nothing to ask.
    bool shown = false;
    if (startFiles_.empty()) {
        const std::string question(LoadString(IDS_INTRO_QUESTION));
        const int answer = co_await fw::AskMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION);
        if (answer == fw::IDNO) {
            app_.WinHelp(kHelpIntroduction);
        } else {
            // The New list in front of the window its choice opens in.
            shell_.ShowMainWindow();
            shown = true;
            co_await ChooseNewType();
        }
    }
    // Files dropped on the window open.
    shell_.AcceptDroppedFiles();
    // The main window shown (once: showing it again would take the focus back from a
    // window the New list opened).
    if (!shown) shell_.ShowMainWindow();
    if (!startFiles_.empty()) DropFiles(std::exchange(startFiles_, {}));
}

int CKivoApp::ExitInstance() {
    app_.CloseAllFrames();
    return 0;
}

bool CKivoApp::OnCommand(int id) {
    if (mainFrame_.OnCommand(id)) return true;
    switch (id) {
        case fw::ID_FILE_NEW: OnFileNew(); return true;
        case fw::ID_FILE_OPEN: OnFileOpen(); return true;
        case fw::ID_FILE_SAVE: OnFileSave(); return true;
        case fw::ID_APP_ABOUT: OnAppAbout(); return true;
        case fw::ID_APP_EXIT: shell_.Exit(); return true;
        case fw::ID_EDIT_COPY: OnEditCopy(); return true;
        case resources::ID_SAVE_PICTURE: OnSavePicture(); return true;
        case resources::ID_EXPORT_DATA: OnExportData(); return true;
        case fw::ID_FILE_PRINT: OnFilePrint(false); return true;
        case fw::ID_FILE_PRINT_PREVIEW: OnFilePrint(true); return true;
        case resources::ID_VIEW_HIGH_CONTRAST: OnHighContrast(); return true;
        case resources::ID_VIEW_TEACHING_AIDS: OnTeachingAids(); return true;
        case resources::ID_VIEW_FIXED_SCALE:
            // Only with the aids on, as the menu shows it (a shortcut could come here too).
            if (settings_.teachingAids) OnFixedScale();
            return true;
        case resources::ID_RUN_AGAIN: OnRunAgain(); return true;
        case resources::ID_VIEW_RANDOM_CLASSIC: OnRandomNumbers("classic"); return true;
        case resources::ID_VIEW_RANDOM_MODERN: OnRandomNumbers("modern"); return true;
        case resources::ID_OPEN_DROPPED:
            while (!dropped_.empty()) {
                std::string path = dropped_.front();
                dropped_.pop_front();
                OpenDocumentFile(path);
            }
            return true;
        default: return false;
    }
}

bool CKivoApp::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (mainFrame_.OnUpdateCommand(id, ui)) return true;
    switch (id) {
        case fw::ID_FILE_NEW:
        case fw::ID_FILE_OPEN:
        case fw::ID_APP_ABOUT:
        case fw::ID_APP_EXIT: ui.Enable(); return true;
        case resources::ID_VIEW_HIGH_CONTRAST:
            ui.Enable();
            ui.SetCheck(settings_.highContrast);
            return true;
        case resources::ID_VIEW_TEACHING_AIDS:
            ui.Enable();
            ui.SetCheck(settings_.teachingAids);
            return true;
        case resources::ID_VIEW_FIXED_SCALE:
            ui.Enable(settings_.teachingAids);
            ui.SetCheck(settings_.fixedScale);
            return true;
        case resources::ID_VIEW_RANDOM_CLASSIC:
        case resources::ID_VIEW_RANDOM_MODERN:
            ui.Enable();
            ui.SetCheck((core::CurrentGenerator() == core::Generator::Modern) ==
                        (id == resources::ID_VIEW_RANDOM_MODERN));
            return true;
        case fw::ID_FILE_SAVE: ui.Enable(app_.ActiveFrame() != nullptr); return true;
        case resources::ID_RUN_AGAIN: ui.Enable(settings_.teachingAids && ActiveDemo(app_) != nullptr); return true;
        case fw::ID_FILE_PRINT:
        case fw::ID_FILE_PRINT_PREVIEW:
        case resources::ID_SAVE_PICTURE: ui.Enable(ActiveDemo(app_) != nullptr); return true;
        case fw::ID_EDIT_COPY: {
            // During a run too: what the window shows so far.
            const fw::Frame* frame = ActiveDemo(app_);
            ui.Enable(frame != nullptr && (frame->GetView().RunInProgress() || frame->GetView().Data().has_value()));
            return true;
        }
        case resources::ID_EXPORT_DATA: {
            const fw::Frame* frame = ActiveDemo(app_);
            ui.Enable(frame != nullptr && frame->GetView().Data().has_value());
            return true;
        }
        default: return false;
    }
}

void CKivoApp::OnHighContrast() {
    settings_.highContrast = !settings_.highContrast;
    core::UseContrast(settings_.highContrast ? core::Contrast::High : core::Contrast::Classic);
    SettingsLayer change;
    change.highContrast = settings_.highContrast;
    KeepSettingsAndRedraw(change);
}

void CKivoApp::OnTeachingAids() {
    settings_.teachingAids = !settings_.teachingAids;
    core::UseTeachingAids(settings_.teachingAids);
    SettingsLayer change;
    change.teachingAids = settings_.teachingAids;
    // A lesson's pictures should show no fault of the generator: the aids, turned on for the
    // first time, bring the modern one, unless a generator was chosen before.
    if (settings_.teachingAids && settings_.random.empty()) {
        settings_.random = "modern";
        core::UseGenerator(core::Generator::Modern);
        change.random = settings_.random;
    }
    KeepSettingsAndRedraw(change);
}

void CKivoApp::OnRandomNumbers(const char* which) {
    settings_.random = which;
    core::UseGenerator(settings_.random == "modern" ? core::Generator::Modern : core::Generator::Classic);
    // The runs that start from now on draw from it; a finished window keeps its numbers.
    SettingsLayer change;
    change.random = settings_.random;
    KeepSettingsAndRedraw(change);
}

void CKivoApp::OnFixedScale() {
    settings_.fixedScale = !settings_.fixedScale;
    core::UseFixedScale(settings_.fixedScale);
    // A finished window keeps the axis its run was drawn on; the next run takes the new one.
    SettingsLayer change;
    change.fixedScale = settings_.fixedScale;
    KeepSettingsAndRedraw(change);
}

// Opens a second window of the same type with the same settings and puts it beside the first, for
// comparing two runs.
void CKivoApp::OnRunAgain() {
    fw::Frame* first = ActiveDemo(app_);
    if (first == nullptr || !settings_.teachingAids) return;
    // Taken before the new window opens: opening may change the active one.
    const fw::WindowId firstId = first->Id();
    // May be empty, and then the new window is given nothing and is left to ask for its settings
    // itself.
    const fw::Document::Settings settings = first->GetDocument().KeptSettings();
    // Called before OpenNew so that it is in force however early the new window begins its run.
    core::FreshSeedForNextRun();
    fw::Frame* again = app_.OpenNew(first->GetTemplate());
    if (again == nullptr) return;
    // Given before its first paint, which would ask for them.
    if (settings) again->GetDocument().GiveSettings(settings);
    shell_.PlaceSideBySide(firstId, again->Id());
}

void CKivoApp::KeepSettingsAndRedraw(const SettingsLayer& change) {
    std::string problem;
    const std::string profile = shell_.ProfilePath();
    if (!profile.empty() && !ChangeSettings(SettingsPath(profile), change, &problem)) {
        std::fprintf(stderr, "kivo: the settings could not be kept: %s\n", problem.c_str());
        // In the window too, where the user is looking, but once: every later choice fails
        // the same way.
        if (!toldSettingsNotKept_) {
            toldSettingsNotKept_ = true;
            app_.OpenMessageBox(
                resources::FormatString1(_("Kivo could not save its settings in %1. The choices you make "
                                           "now last only until Kivo is closed."),
                                         SettingsPath(profile)),
                fw::MB_OK | fw::MB_ICONEXCLAMATION);
        }
    }
    // Pictures drawn afresh with the new choice; a run that is going keeps its own to the end.
    for (const auto& frame : app_.Frames()) {
        if (!frame->GetView().RunInProgress()) frame->GetView().Invalidate(true);
    }
}

void CKivoApp::OnFileNew() { app_.Start(ChooseNewType()); }

// With a single type there is nothing to choose and it opens at once. Cancelling the list, or
// leaving it without a selection, opens nothing.
fw::Task<> CKivoApp::ChooseNewType() {
    if (templates_.empty()) co_return;
    if (templates_.size() == 1) {
        app_.OpenNew(*templates_.front());
        co_return;
    }
    std::vector<std::string> names;
    for (const auto& t : templates_) names.push_back(t->GetDocString(fw::DocTemplate::FileNewName));
    // The dialog lives in the coroutine's frame, so it stays valid while the run is suspended.
    CNewTypeDlg dlg(names);
    const int result = co_await fw::ShowDialog(dlg);
    if (result != fw::IDOK || dlg.m_nSelection < 0) co_return;
    // The names were listed in the order of templates_, which is what makes the selection usable
    // as an index.
    app_.OpenNew(*templates_[size_t(dlg.m_nSelection)]);
}

// One filter for each type in catalogue order, then the one for all files: 14 demonstrations give
// 15 filters.
std::vector<FileFilter> CKivoApp::OpenFilters() const {
    std::vector<FileFilter> filters;
    for (const auto& t : templates_) filters.push_back(FilterOf(*t));
    filters.push_back(FileFilter{std::string(resources::LoadString(resources::AFX_IDS_ALLFILTER)), "*"});
    return filters;
}

void CKivoApp::OnFileOpen() { app_.Start(ChooseFileToOpen()); }

fw::Task<> CKivoApp::ChooseFileToOpen() {
    FileDialogAwaiter choose(shell_, std::string(resources::LoadString(resources::AFX_IDS_OPENFILE)), OpenFilters(),
                             std::nullopt);
    const std::optional<std::string> path = co_await choose;
    if (path) OpenDocumentFile(*path);
}

// Compares extensions without regard to case: "/data/A.CNT" gives ".cnt" and so Central Limit.
// Null is returned only when there are no templates.
fw::DocTemplate* CKivoApp::TemplateForPath(const std::string& path) const {
    if (templates_.empty()) return nullptr;
    const std::string ext = Lower(fs::path(path).extension().string());
    for (const auto& t : templates_) {
        if (!ext.empty() && Lower(t->GetDocString(fw::DocTemplate::FilterExt)) == ext) return t.get();
    }
    // Any other file opens as the first type.
    return templates_.front().get();
}

fw::Frame* CKivoApp::OpenDocumentFile(const std::string& path) {
    const std::string full = Absolute(path);
    for (const auto& f : app_.Frames()) {
        if (!f->IsClosing() && !f->GetDocument().GetPathName().empty() &&
            SameFile(f->GetDocument().GetPathName(), full)) {
            app_.SetActiveFrame(f->Id());
            shell_.ActivateFrame(f->Id());
            return f.get();
        }
    }
    fw::DocTemplate* tmpl = TemplateForPath(full);
    if (tmpl == nullptr) return nullptr;
    // The file must open for reading, though nothing is read from it.
    std::error_code ec;
    bool openable = !fs::is_directory(fs::path(full), ec);
    if (openable) {
        // Never blocks, even on a named pipe, as nothing is to be read.
        int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        openable = fd >= 0;
        if (fd >= 0) ::close(fd);
    }
    if (!openable) {
        app_.OpenMessageBox(std::string(resources::LoadString(resources::AFX_IDP_FAILED_TO_OPEN_DOC)),
                            fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return nullptr;
    }
    // A lesson gives the window its settings and data; any other file (today's empty ones
    // among them) opens as documents always have, with nothing read.
    lastRefusal_.clear();
    core::Lesson lesson;
    bool foreign = false;
    fw::Document::Settings settings;
    const uintmax_t size = fs::is_regular_file(fs::path(full), ec) ? fs::file_size(fs::path(full), ec) : 0;
    if (!ec && size > 0 && size <= uintmax_t(core::kMaxLessonBytes)) {
        std::string text, error;
        core::LessonRead read = core::LessonRead::NotALesson;
        if (core::ReadTextFile(full, core::kMaxLessonBytes, &text, &error)) {
            read = core::ReadLesson(text, &lesson, &error);
        } else if (error == fw::Format("%s changed while it was read; try again.", fw::Printable(full, 60).c_str())) {
            // Half a lesson is no lesson; the other refusals (not text, not a file) are
            // files of someone else's, opened as before.
            read = core::LessonRead::Refused;
        }
        if (read == core::LessonRead::Lesson) {
            const CatalogueEntry* entry = FindByRenderName(lesson.demonstration);
            fw::DocTemplate* kind = nullptr;
            for (const auto& t : templates_) {
                if (entry != nullptr && t->ResourceId() == entry->resourceId) kind = t.get();
            }
            if (entry == nullptr || kind == nullptr) {
                error = fw::Format("It is a lesson of a demonstration this Kivo does not have (%s).",
                                   fw::Printable(lesson.demonstration, 40).c_str());
                read = core::LessonRead::Refused;
            } else {
                settings = LessonSettings(lesson, *entry, kind, &error);
                if (!settings) read = core::LessonRead::Refused;
                tmpl = kind;
            }
        }
        if (read == core::LessonRead::Refused) {
            lastRefusal_ = fw::Format("%s cannot be opened: %s", fw::Printable(full, 60).c_str(), error.c_str());
            app_.OpenMessageBox(lastRefusal_, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            return nullptr;
        }
        foreign = read == core::LessonRead::NotALesson;
    }
    fw::Frame* frame = app_.OpenNew(*tmpl, full);
    if (frame != nullptr) {
        AddToRecentFiles(full);
        if (settings) frame->GetDocument().GiveSettings(std::move(settings));
        if (foreign) foreign_.push_back(frame->Id());
    }
    return frame;
}

std::string CKivoApp::LessonContent(const fw::Frame& frame) const {
    const CatalogueEntry* entry = FindByResource(frame.GetTemplate().ResourceId());
    if (entry == nullptr) return {};
    const std::optional<core::Lesson> lesson = LessonOf(frame, *entry);
    return lesson ? core::LessonText(*lesson) : std::string();
}

// Only queues the paths and posts a command; the files are opened later, when OnCommand receives
// it.
void CKivoApp::DropFiles(const std::vector<std::string>& paths) {
    for (const auto& p : paths) dropped_.push_back(p);
    app_.PostCommand(resources::ID_OPEN_DROPPED, fw::kMainWindow);
}

void CKivoApp::OnFileSave() {
    if (fw::Frame* frame = app_.ActiveFrame(); frame != nullptr && !frame->IsClosing()) SaveDocument(*frame);
}

void CKivoApp::OnEditCopy() {
    fw::Frame* frame = ActiveDemo(app_);
    if (frame == nullptr) return;
    std::optional<fw::DataTable> data;
    {
        // The table's words are not yet translated as whole sentences: English rather than mixed.
        const fw::EnglishTexts english;
        data = frame->GetView().Data();
    }
    if (data) {
        shell_.CopyToClipboard(frame->GetView().Bitmap(), fw::ToTsv(*data));
    } else if (frame->GetView().RunInProgress()) {
        // Mid-run there is no table yet: the picture as far as it has come, and in words.
        shell_.CopyToClipboard(frame->GetView().Bitmap(), frame->GetView().SpokenDescription());
    }
}

void CKivoApp::OnFilePrint(bool preview) {
    fw::Frame* frame = ActiveDemo(app_);
    if (frame == nullptr) return;
    Shell::PrintToFile toFile;
    toFile.check = [this](const std::string& path) { return CheckPrintTarget(Absolute(path)); };
    toFile.write = [this](const std::string& path, const std::string& content) {
        if (!content.empty()) return WriteContent(Absolute(path), content);
        ReportWriteError(Absolute(path), 0);
        return false;
    };
    // The page is drawn at the printer's own fineness, not stretched from the window.
    toFile.pictureAt = [this, window = frame->Id()](gfx::Size size) {
        const fw::Frame* f = app_.FindFrame(window);
        return f != nullptr ? f->GetView().PictureAt(size) : gfx::Bitmap();
    };
    // Named as its picture and data are.
    toFile.documentName = fs::path(SuggestedFileName(*frame, "pdf")).stem().string();
    shell_.PrintPicture(frame->GetView().Bitmap(), PrintHeading(*frame, app_.CalendarTime()), preview,
                        std::move(toFile));
}

bool CKivoApp::CheckPrintTarget(const std::string& path) {
    // Asked before the print dialog's own checks, which open the file: a pipe would keep
    // them waiting for a reader.
    errno = 0;
    std::string error;
    if (gfx::OutputFile::CheckTarget(path, &error)) return true;
    ReportWriteError(path, errno);
    return false;
}

void CKivoApp::OnSavePicture() {
    fw::Frame* frame = ActiveDemo(app_);
    if (frame == nullptr) return;
    // The frame's id is passed on, not the frame, as it may be destroyed while the dialog is open.
    // The file name is composed now, from the settings at the time of the command.
    app_.Start(ExportTo(frame->Id(), FileFilter{_("PNG Pictures (*.png)"), "*.png"}, SuggestedFileName(*frame, "png"),
                        [this](fw::Frame& f, const std::string& path) {
                            // Cleared first, so that a failure which sets no errno is reported as
                            // a general write error and not under some earlier cause.
                            errno = 0;
                            if (gfx::WritePng(f.GetView().Bitmap(), path)) return true;
                            ReportWriteError(path, errno);
                            return false;
                        }));
}

void CKivoApp::OnExportData() {
    fw::Frame* frame = ActiveDemo(app_);
    // Asked here to avoid a pointless dialog, and the table is fetched again when the file is
    // written, since the view may have changed by then.
    if (frame == nullptr || !frame->GetView().Data()) return;
    app_.Start(ExportTo(frame->Id(), FileFilter{_("CSV Files (*.csv)"), "*.csv"}, SuggestedFileName(*frame, "csv"),
                        [this](fw::Frame& f, const std::string& path) {
                            std::optional<fw::DataTable> data;
                            {
                                const fw::EnglishTexts english;
                                data = f.GetView().Data();
                            }
                            // The test for data comes first, so that without a table the chosen
                            // file is neither created nor emptied.
                            return data && WriteContent(path, fw::ToCsv(*data));
                        }));
}

fw::Task<> CKivoApp::ExportTo(fw::WindowId window, FileFilter filter, std::string proposed,
                              std::function<bool(fw::Frame&, const std::string&)> write) {
    FileDialogAwaiter choose(shell_, std::string(resources::LoadString(resources::AFX_IDS_SAVEFILE)), {filter},
                             proposed);
    const std::optional<std::string> path = co_await choose;
    if (!path) co_return;
    // What the window shows when the dialog is answered; it may have gone meanwhile.
    fw::Frame* frame = app_.FindFrame(window);
    if (frame == nullptr || frame->IsClosing()) co_return;
    // The file dialog has asked before replacing a file.
    const std::string full = Absolute(*path);
    if (write(*frame, full)) shell_.FileSaved(full);
}

bool CKivoApp::WriteContent(const std::string& path, const std::string& content) {
    // As pictures are written: beside the target and renamed into place when complete, so a
    // full disk keeps the old file, and what is not a regular file is refused (a pipe would
    // wait for a reader for ever).
    errno = 0;
    std::string error;
    if (gfx::WriteWholeFile(path, content, &error)) return true;
    ReportWriteError(path, errno);
    return false;
}

// Sorts the error into one of three messages: no access, disk full, or a general write error for
// all else, including 0. The box is opened without waiting for its answer.
void CKivoApp::ReportWriteError(const std::string& path, int error) {
    using namespace resources;
    int message = AFX_IDP_FAILED_IO_ERROR_WRITE;
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EISDIR) {
        message = AFX_IDP_FAILED_ACCESS_WRITE;
    } else if (error == ENOSPC || error == EDQUOT) {
        message = AFX_IDP_FAILED_DISK_FULL;
    }
    app_.OpenMessageBox(FormatString1(LoadString(message), path), fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CKivoApp::SaveDocument(fw::Frame& frame) {
    fw::Document& doc = frame.GetDocument();
    const std::string content = LessonContent(frame);
    const bool foreign = std::find(foreign_.begin(), foreign_.end(), frame.Id()) != foreign_.end();
    if (!doc.GetPathName().empty() && !(foreign && !content.empty())) {
        // Written back to its own file. Without a lesson nothing is truncated: a file opened
        // as a document may hold someone's data that the program never showed.
        const bool written = content.empty() ? WriteEmptyFile(doc.GetPathName(), false)
                                             : WriteContent(doc.GetPathName(), content);
        if (written) shell_.FileSaved(doc.GetPathName());
        return;
    }
    app_.Start(SaveAs(frame.Id()));
}

fw::Task<> CKivoApp::SaveAs(fw::WindowId window) {
    fw::Frame* frame = app_.FindFrame(window);
    if (frame == nullptr) co_return;
    const fw::DocTemplate& tmpl = frame->GetTemplate();
    std::string proposed = frame->GetDocument().GetTitle();
    const std::string ext = tmpl.GetDocString(fw::DocTemplate::FilterExt);
    if (!ext.empty() && proposed.find('.') == std::string::npos) proposed += ext;
    FileDialogAwaiter choose(shell_, std::string(resources::LoadString(resources::AFX_IDS_SAVEFILE)), {FilterOf(tmpl)},
                             proposed);
    const std::optional<std::string> path = co_await choose;
    if (!path) co_return;
    // The window may have gone while the dialog was open.
    frame = app_.FindFrame(window);
    if (frame == nullptr || frame->IsClosing()) co_return;
    const std::string full = Absolute(*path);
    // The file dialog has asked before replacing a file.
    const std::string content = LessonContent(*frame);
    if (!(content.empty() ? WriteEmptyFile(full, true) : WriteContent(full, content))) co_return;
    std::erase(foreign_, window);
    fw::Document& doc = frame->GetDocument();
    doc.SetPathName(full);
    doc.SetTitle(fs::path(full).filename().string());
    app_.GetPlatform().FrameTitleChanged(*frame);
    AddToRecentFiles(full);
    shell_.FileSaved(full);
}

bool CKivoApp::WriteEmptyFile(const std::string& path, bool truncate) {
    using namespace resources;
    // Only a regular file is a document: opening a named pipe to write waits for a reader
    // for ever, and a device is no place for one. Checked before opening and again after.
    struct stat st {};
    int error = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? EISDIR : 0;
    if (error == 0) {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (truncate ? O_TRUNC : 0);
        int fd = ::open(path.c_str(), flags, 0666);
        error = fd < 0 ? errno : 0;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) error = EISDIR;
        if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    }
    if (error == 0) return true;
    int message = AFX_IDP_FAILED_IO_ERROR_WRITE;
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EISDIR || error == ENXIO) {
        message = AFX_IDP_FAILED_ACCESS_WRITE;
    } else if (error == ENOSPC || error == EDQUOT) {
        message = AFX_IDP_FAILED_DISK_FULL;
    }
    app_.OpenMessageBox(FormatString1(LoadString(message), path), fw::MB_OK | fw::MB_ICONEXCLAMATION);
    return false;
}

// Newest first, without repeats, at most four: adding C to A, B, C, D gives C, A, B, D, and adding
// E to that gives E, C, A, B. The path must not be a reference into recent_, since erasing would
// change it before it is inserted.
void CKivoApp::AddToRecentFiles(const std::string& path) {
    std::erase(recent_, path);
    recent_.insert(recent_.begin(), path);
    if (recent_.size() > 4) recent_.resize(4);
}

void CKivoApp::OnAppAbout() { app_.Start(ShowAbout()); }

fw::Task<> CKivoApp::ShowAbout() {
    CAboutBox about;
    co_await fw::ShowDialog(about);
}

}  // namespace app
