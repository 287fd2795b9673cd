// Kivo in a browser: the page (kivo.js) calls these; its own event loop turns the
// framework's loop a slice at a time, so nothing here ever waits.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/catalogue.h"
#include "app/kivo_app.h"
#include "app/menus.h"
#include "app/shell.h"
#include "backends/web/web_platform.h"
#include "core/aids.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "fw/app.h"
#include "fw/i18n.h"
#include "fw/keys.h"
#include "gfx/png.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

constexpr gfx::Size kPage{1024, 700};

// A picture as the desktop's PNG writer writes it (empty if it could not).
std::string PngBytes(const gfx::Bitmap& bitmap) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (f == nullptr) return {};
    std::string reason;
    const bool ok = gfx::WritePng(bitmap, f, &reason);
    std::fclose(f);
    std::string out = ok ? std::string(data, size) : std::string();
    std::free(data);
    return out;
}

// Where the page keeps the files of its session: the chosen ones, empty, as nothing is read
// from them, and the saved ones until the browser has them.
const std::string kFiles = "/files/";
// The profile the application reads its settings beside (app/profile.h), and the message
// catalogues the page carries.
const std::string kProfile = "/settings/KIVO.INI";
const std::string kSettings = "/settings/kivo-settings.ini";
const char* const kCatalogues = "/locale";

// The browser's part of the application: one window shown at a time in the page, no bars
// to arrange, files chosen by name and saved as downloads, the browser's clipboard and print.
class PageShell : public app::Shell {
public:
    explicit PageShell(web::WebPlatform& platform) : platform_(platform) {
        std::error_code ec;
        std::filesystem::create_directories(kFiles, ec);
    }

    void SetDialogColours(gfx::Color, gfx::Color) override {}
    // The settings file lives in the page's memory; the page keeps its text in the
    // browser's storage between visits (kivo_configure, kivo_settings_text).
    std::string ProfilePath() override { return kProfile; }
    bool CreateMainWindow(const std::string&) override { return true; }
    bool CreateToolBar(int, const std::vector<app::ToolButton>&) override { return true; }
    bool CreateStatusBar(int, const std::vector<int>&) override { return true; }
    int ScreenPixelsPerInchY() override { return 96; }
    gfx::Size MainClientSize() override { return kPage; }
    void AcceptDroppedFiles() override {}
    void ShowMainWindow() override {}
    bool IsBarVisible(int) override { return true; }
    void ShowBar(int, bool) override {}
    void ActivateFrame(fw::WindowId) override { platform_.ShowActive(); }
    void CascadeFrames() override {}
    void TileFrames() override {}
    // One window at a time: the new one is shown.
    void PlaceSideBySide(fw::WindowId, fw::WindowId) override { platform_.ShowActive(); }
    void SetFullScreen(bool) override {}
    bool IsFullScreen() override { return false; }
    void EnterContextHelpMode() override {}
    bool ArrangesWindows() override { return false; }
    // A page cannot close itself: Exit closes the demonstration windows.
    void Exit() override { fw::App::Get().CloseAllFrames(); }

    // The browser's file chooser, offering the types' extensions; Chosen gets the name.
    void OpenFileDialog(const std::string&, const std::vector<app::FileFilter>& filters, FileChosen done) override {
        std::string extensions;
        for (const app::FileFilter& f : filters) {
            if (f.pattern.rfind("*.", 0) != 0) continue;
            extensions += (extensions.empty() ? "" : ",") + f.pattern.substr(1);
        }
        chosen_ = std::move(done);
        EM_ASM({ kivoChooseFile(UTF8ToString($0)); }, extensions.c_str());
    }
    // The file chooser closed: a name, or none when cancelled.
    void Chosen(const char* name) {
        FileChosen done = std::move(chosen_);
        chosen_ = nullptr;
        if (!done) return;
        if (name == nullptr) {
            done(std::nullopt);
            return;
        }
        const std::string path = kFiles + std::filesystem::path(name).filename().string();
        if (FILE* f = std::fopen(path.c_str(), "ab")) std::fclose(f);
        done(path);
    }
    // A download asks nothing: the file is the name proposed, handed on once written.
    void SaveFileDialog(const std::string&, const std::vector<app::FileFilter>&, const std::string& proposedName,
                        FileChosen done) override {
        done(kFiles + proposedName);
    }
    void FileSaved(const std::string& path) override {
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[65536];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
            std::fclose(f);
        }
        const std::string ext = std::filesystem::path(path).extension().string();
        const char* type = ext == ".png" ? "image/png" : ext == ".csv" ? "text/csv" : "";
        const std::string name = std::filesystem::path(path).filename().string();
        EM_ASM({ kivoDownload(UTF8ToString($0), HEAPU8.slice($1, $1 + $2), UTF8ToString($3)); }, name.c_str(),
               bytes.data(), bytes.size(), type);
    }
    // The picture and its numbers, as the desktop puts them on the clipboard.
    void CopyToClipboard(const gfx::Bitmap& picture, const std::string& text) override {
        const std::string png = PngBytes(picture);
        EM_ASM({ kivoCopy(HEAPU8.slice($0, $0 + $1), UTF8ToString($2, $3)); }, png.data(), png.size(), text.data(),
               text.size());
    }
    // The browser's print, whose dialog is also the preview: the picture under its heading.
    void PrintPicture(const gfx::Bitmap& picture, const std::vector<std::string>& heading, bool, PrintToFile) override {
        std::string lines;
        for (const std::string& line : heading) lines += line + "\n";
        const std::string png = PngBytes(picture);
        EM_ASM({ kivoPrint(HEAPU8.slice($0, $0 + $1), UTF8ToString($2)); }, png.data(), png.size(), lines.c_str());
    }

private:
    web::WebPlatform& platform_;
    FileChosen chosen_;
};

// The page's program: the application's commands as the desktop has them, in the page's shell.
struct Program {
    web::WebPlatform platform;
    fw::App app{platform};
    PageShell shell{platform};
    app::CKivoApp kivo{app, shell};
    explicit Program(int64_t time) : platform(time, kPage) {
        core::InstallResources(core::FrameResources::Create(96, kPage));
        kivo.InitCommands();
    }
    ~Program() {
        // The next program starts from the settings' defaults, as this one did.
        core::UseContrast(core::Contrast::Classic);
        core::UseTeachingAids(false);
        core::UseFixedScale(false);
    }
    const std::vector<std::unique_ptr<fw::DocTemplate>>& templates() const { return kivo.Templates(); }
};

std::unique_ptr<Program> program;

fw::WindowId Active() {
    fw::Frame* f = program->app.ActiveFrame();
    return f ? f->Id() : fw::kMainWindow;
}

}  // namespace

extern "C" {

// The demonstrations' names and titles, one "name\ttitle" a line.
EMSCRIPTEN_KEEPALIVE const char* kivo_list() {
    static std::string list;
    list.clear();
    for (const auto& e : app::Catalogue()) {
        // In another language the New list's translated name, as its dialog shows it.
        const std::string translated(fw::Tr(std::string_view(e.newName)));
        list += e.renderName + "\t" + (translated != e.newName ? translated : e.Title()) + "\n";
    }
    return list.c_str();
}

// The settings the next program starts with (the text of its settings file: High Contrast,
// Teaching Aids, Fixed Scale) and its language (en, de, es; anything else is English).
EMSCRIPTEN_KEEPALIVE void kivo_configure(const char* settings, const char* language) {
    std::error_code ec;
    std::filesystem::create_directories("/settings", ec);
    if (FILE* f = std::fopen(kSettings.c_str(), "wb")) {
        std::fputs(settings, f);
        std::fclose(f);
    }
    fw::SetCatalogueDirectory(kCatalogues);
    fw::SetLanguage(language);
}

// The settings file as the program has left it, for the page to keep.
EMSCRIPTEN_KEEPALIVE const char* kivo_settings_text() {
    static std::string text;
    text.clear();
    if (FILE* f = std::fopen(kSettings.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
    }
    return text.c_str();
}

// The language the page's program speaks now.
EMSCRIPTEN_KEEPALIVE const char* kivo_language() {
    static std::string lang;
    lang = std::string(fw::Language());
    return lang.c_str();
}

// A fresh program with the calendar clock at `time` seconds.
EMSCRIPTEN_KEEPALIVE void kivo_start(double time) {
    program.reset();
    program = std::make_unique<Program>(int64_t(time));
}

EMSCRIPTEN_KEEPALIVE void kivo_virtual_clock() { program->platform.UseVirtualClock(); }
EMSCRIPTEN_KEEPALIVE void kivo_advance(double to) { program->platform.Advance(uint32_t(to)); }
EMSCRIPTEN_KEEPALIVE double kivo_now() { return program ? program->app.GetTickCount() : 0; }

EMSCRIPTEN_KEEPALIVE void kivo_answer_first_dialog(const char* member, const char* value) {
    program->platform.answerFirstDialog = true;
    if (*member) program->platform.firstDialogMembers.emplace_back(member, value);
}

EMSCRIPTEN_KEEPALIVE void kivo_answer_box(int yes) {
    program->platform.boxAnswers.push_back(yes ? fw::IDYES : fw::IDNO);
}

fw::DocTemplate* TemplateOf(const char* name) {
    const app::CatalogueEntry* entry = app::FindByRenderName(name);
    if (entry == nullptr) return nullptr;
    for (const auto& t : program->templates()) {
        if (t->ResourceId() == entry->resourceId) return t.get();
    }
    return nullptr;
}

// Opens a demonstration's window in place of those open; false for an unknown name.
EMSCRIPTEN_KEEPALIVE int kivo_open(const char* name) {
    fw::DocTemplate* t = TemplateOf(name);
    if (t == nullptr) return 0;
    program->app.CloseAllFrames();
    return program->app.OpenNew(*t) != nullptr;
}

// Opens one more demonstration window, which becomes the one shown.
EMSCRIPTEN_KEEPALIVE int kivo_open_another(const char* name) {
    fw::DocTemplate* t = TemplateOf(name);
    return t != nullptr && program->app.OpenNew(*t) != nullptr;
}

// The browser's file chooser closed: the name of the file chosen, null when cancelled. It
// opens as the desktop opens a file (nothing is read).
EMSCRIPTEN_KEEPALIVE void kivo_open_file(const char* name) {
    if (program) program->shell.Chosen(name);
}

// Shows an open demonstration window, as activating it does on the desktop.
EMSCRIPTEN_KEEPALIVE void kivo_activate(int id) {
    fw::App& app = program->app;
    fw::Frame* f = app.FindFrame(fw::WindowId(id));
    if (f == nullptr || f->IsClosing()) return;
    app.SetActiveFrame(f->Id());
    program->platform.ShowActive();
}

// After windows came or went: the one now active on the canvas.
EMSCRIPTEN_KEEPALIVE void kivo_paint() {
    if (program) program->platform.Paint();
}

EMSCRIPTEN_KEEPALIVE void kivo_show_active() {
    if (program) program->platform.ShowActive();
}

// Why a command the desktop has is always disabled here, for the menu to say.
const char* PageNote(int command) {
    switch (command) {
        case fw::ID_WINDOW_CASCADE:
        case fw::ID_WINDOW_TILE_HORZ: return "The page shows one window at a time: choose it from the Window menu";
        case fw::ID_VIEW_TOOLBAR:
        case fw::ID_VIEW_STATUS_BAR: return "The page always shows its buttons and status line";
        case resources::ID_VIEW_FULL_SCREEN: return "Use the browser's full screen (F11)";
        default: return nullptr;
    }
}

// The menu bar of the window shown (its resource's menu, the main menu without one) with
// each command's state from the framework's command update, and the open windows:
// {"popups":[{"text","windowList","items":[{"text","command","enabled","checked"[,"note"]}]}],
//  "windows":[{"id","title","active"}]}. A separator has no text.
EMSCRIPTEN_KEEPALIVE const char* kivo_menu() {
    static std::string j;
    fw::App& app = program->app;
    fw::Frame* active = app.ActiveFrame();
    if (active != nullptr && active->IsClosing()) active = nullptr;
    const int resource = active ? active->GetTemplate().ResourceId() : resources::IDR_MAINFRAME;
    const fw::WindowId target = active ? active->Id() : fw::kMainWindow;
    j = "{\"popups\":[";
    bool firstPopup = true;
    for (const app::MenuItem& popup : app::LoadMenu(resource)) {
        j += std::string(firstPopup ? "" : ",") + "{\"text\":" + web::Quote(popup.text) +
             ",\"windowList\":" + (popup.windowList ? "true" : "false") + ",\"items\":[";
        firstPopup = false;
        bool first = true;
        for (const app::MenuItem& item : popup.items) {
            j += first ? "" : ",";
            first = false;
            const fw::CmdUI ui = item.IsSeparator() ? fw::CmdUI{} : app.UpdateCommand(item.command, target);
            j += "{\"text\":" + web::Quote(item.text) + ",\"command\":" + std::to_string(item.command) +
                 ",\"enabled\":" + (ui.enabled ? "true" : "false") + ",\"checked\":" + (ui.checked ? "true" : "false");
            if (const char* note = PageNote(item.command); note != nullptr && !ui.enabled) {
                j += std::string(",\"note\":") + web::Quote(note);
            }
            j += "}";
        }
        j += "]}";
    }
    j += "],\"windows\":[";
    bool first = true;
    for (const auto& f : app.Frames()) {
        if (f->IsClosing()) continue;
        j += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(f->Id()) +
             ",\"title\":" + web::Quote(f->Title()) + ",\"active\":" + (active == f.get() ? "true" : "false") + "}";
        first = false;
    }
    j += "]}";
    return j.c_str();
}

// Turns the loop for up to `budgetMs`. Returns 0 when there is more to do at once, the
// milliseconds until the next timer is due, or -1 when only input can bring anything.
EMSCRIPTEN_KEEPALIVE int kivo_step(double budgetMs) {
    if (!program) return -1;
    fw::App& app = program->app;
    const double end = emscripten_get_now() + budgetMs;
    for (;;) {
        const fw::App::TurnResult r = app.Turn();
        if (r == fw::App::TurnResult::Quit) return -1;
        if (r == fw::App::TurnResult::Idle) {
            // Where the desktop's loop would wait, what has been drawn is shown.
            program->platform.Refresh();
            break;
        }
        if (!program->platform.VirtualClock() && emscripten_get_now() >= end) {
            program->platform.Refresh();
            return 0;
        }
    }
    const std::optional<uint32_t> due = app.NextTimerDue();
    if (!due) return -1;
    // Idle with a timer due now: it is held (its window's run is in a delay) until later.
    return std::max(1, int(int32_t(*due - app.GetTickCount())));
}

// Nothing runs and nothing is pending: what the canvas shows is the finished picture.
EMSCRIPTEN_KEEPALIVE int kivo_idle() {
    if (!program) return 0;
    fw::Msg probe;
    return !program->app.HasRuns() && !program->app.PeekMessage(probe, false) ? 1 : 0;
}

// A key from the page: the browser's code for it, whether a keypad key typed a digit,
// whether it went down. 0 for a key the program does not take.
EMSCRIPTEN_KEEPALIVE int kivo_key(const char* code, int typedDigit, int down, unsigned mods) {
    const fw::Key key = web::BrowserKey(code, typedDigit != 0);
    if (key == fw::Key::None) return 0;
    fw::Msg m;
    m.type = down ? fw::MsgType::KeyDown : fw::MsgType::KeyUp;
    m.window = Active();
    m.key = key;
    m.flags = mods;
    m.time = program->app.GetTickCount();
    program->app.Post(m);
    return 1;
}

// A mouse button at canvas pixel (x, y): button 0 left, 2 right.
EMSCRIPTEN_KEEPALIVE void kivo_mouse(int button, int down, int x, int y, unsigned mods) {
    fw::Msg m;
    if (button == 0) m.type = down ? fw::MsgType::LButtonDown : fw::MsgType::LButtonUp;
    else if (button == 2) m.type = down ? fw::MsgType::RButtonDown : fw::MsgType::RButtonUp;
    else return;
    m.window = Active();
    m.flags = mods;
    m.pt = gfx::Point{x, y};
    m.time = program->app.GetTickCount();
    program->app.Post(m);
}

// The active view's logical page size, width * 65536 + height (0 when none): a script of
// page coordinates, as the render tool's, maps them to canvas pixels with it.
EMSCRIPTEN_KEEPALIVE int kivo_page_size() {
    const fw::View* v = program ? program->app.FindView(Active()) : nullptr;
    if (v == nullptr) return 0;
    const gfx::Size p = v->PageSize();
    return p.cx * 65536 + p.cy;
}

// The keys the window shown understands now, as the desktop's status line gives them (its
// idle message when there are none, or while `modal` says a dialog or message box is up).
EMSCRIPTEN_KEEPALIVE const char* kivo_key_hint(int modal) {
    static std::string hint;
    hint.clear();
    const fw::View* v = program && !modal ? program->app.FindView(Active()) : nullptr;
    if (v != nullptr) hint = fw::Tr(v->KeyHint());
    if (hint.empty()) hint = fw::Tr(resources::LoadString(resources::AFX_IDS_IDLEMESSAGE));
    return hint.c_str();
}

// The picture of the window shown in words, as kivo-render --describe gives it: the canvas's
// accessible name.
EMSCRIPTEN_KEEPALIVE const char* kivo_description() {
    static std::string text;
    const fw::View* v = program ? program->app.FindView(Active()) : nullptr;
    text = v != nullptr ? v->SpokenDescription() : std::string();
    return text.c_str();
}

// The window's run waits for any key (a spinner, a drill): a tap on the picture is that key.
EMSCRIPTEN_KEEPALIVE int kivo_waits_for_key() {
    const fw::View* v = program ? program->app.FindView(Active()) : nullptr;
    return v != nullptr && v->RunWaitsForKey() ? 1 : 0;
}

// What an address needs to open the window shown again as it ran, as JSON:
// {"demo","time","members":[[name,value]...]}; "{}" when no demonstration is shown.
EMSCRIPTEN_KEEPALIVE const char* kivo_link() {
    static std::string j;
    j = "{}";
    const fw::Frame* f = program ? program->app.ActiveFrame() : nullptr;
    if (f == nullptr || f->IsClosing()) return j.c_str();
    const app::CatalogueEntry* entry = nullptr;
    for (const auto& e : app::Catalogue()) {
        if (e.resourceId == f->GetTemplate().ResourceId()) entry = &e;
    }
    if (entry == nullptr) return j.c_str();
    const web::WebPlatform::RunLink* link = program->platform.LinkOf(f->Id());
    const int64_t second = link != nullptr && link->second >= 0 ? link->second : program->platform.CalendarSeconds();
    j = "{\"demo\":" + web::Quote(entry->renderName) + ",\"time\":" + std::to_string(second) + ",\"members\":[";
    if (link != nullptr) {
        for (size_t i = 0; i < link->members.size(); ++i) {
            j += (i ? ",[" : "[") + web::Quote(link->members[i].first) + "," + web::Quote(link->members[i].second) +
                 "]";
        }
    }
    j += "]}";
    return j.c_str();
}

// Whether a demonstration asks for settings in a dialog (-1 for an unknown name).
EMSCRIPTEN_KEEPALIVE int kivo_has_dialog(const char* name) {
    const app::CatalogueEntry* entry = app::FindByRenderName(name);
    return entry == nullptr ? -1 : entry->makeDialog ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kivo_command(int id) { program->app.PostCommand(id, Active()); }

EMSCRIPTEN_KEEPALIVE void kivo_dialog_text(int id, const char* text) { program->platform.SetDialogText(id, text); }
EMSCRIPTEN_KEEPALIVE void kivo_dialog_checked(int id, int checked) {
    program->platform.SetDialogChecked(id, checked != 0);
}
EMSCRIPTEN_KEEPALIVE void kivo_dialog_select(int id, int row) { program->platform.SelectDialogItem(id, row); }
EMSCRIPTEN_KEEPALIVE void kivo_dialog_click(int id) { program->platform.ClickDialog(id); }
EMSCRIPTEN_KEEPALIVE void kivo_box_answer(int result) { program->platform.AnswerBox(result); }

}  // extern "C"

int main() { return 0; }
