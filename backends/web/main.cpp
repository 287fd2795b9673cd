// Kivo in a browser: the page (kivo.js) calls these; its own event loop turns the
// framework's loop a slice at a time, so nothing here ever waits.
#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/accelerators.h"
#include "app/catalogue.h"
#include "app/file_names.h"
#include "app/menus.h"
#include "app/shell_dialogs.h"
#include "backends/web/web_platform.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "fw/app.h"
#include "fw/data_table.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "gfx/png.h"
#include "resources/ids.h"

namespace {

constexpr gfx::Size kPage{1024, 700};

struct Program;
fw::Task<> ChooseNewType(Program& p);
fw::Task<> ShowAbout();

// The active demonstration window, unless it is going.
fw::Frame* ActiveDemo(fw::App& app) {
    fw::Frame* frame = app.ActiveFrame();
    return frame != nullptr && !frame->IsClosing() ? frame : nullptr;
}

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

// Bytes the page offers as a download named `name`.
void Download(const std::string& name, const std::string& bytes, const char* type) {
    EM_ASM({ kivoDownload(UTF8ToString($0), HEAPU8.slice($1, $1 + $2), UTF8ToString($3)); }, name.c_str(),
           bytes.data(), bytes.size(), type);
}

// The application's commands that a page can carry out, as the desktop's application
// answers them; the rest (the window arrangement, the tool and status bars) stay disabled.
class PageCommands : public fw::CommandTarget {
public:
    explicit PageCommands(Program& p) : p_(p) {}
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;

private:
    Program& p_;
    bool highContrast_ = false;
};

struct Program {
    web::WebPlatform platform;
    fw::App app{platform};
    // One type per demonstration, in the catalogue's order: the "New" list's.
    std::vector<std::unique_ptr<fw::DocTemplate>> templates;
    PageCommands commands{*this};
    explicit Program(int64_t time) : platform(time, kPage) {
        app.SetAccelerators(app::KivoAccelerators());
        core::InstallMainFrame(core::FrameResources::Create(96, kPage));
        for (const app::CatalogueEntry& e : app::Catalogue()) templates.push_back(app::MakeTemplate(e));
        app.SetMainTarget(&commands);
    }
    ~Program() {
        // The windows and the waits that hold this object go before the types and commands.
        app.EndProgramRuns();
        app.CloseAllFrames();
        app.SetMainTarget(nullptr);
        core::UseContrast(core::Contrast::Classic);
    }
};

bool PageCommands::OnCommand(int id) {
    fw::App& app = p_.app;
    switch (id) {
        case fw::ID_FILE_NEW: app.Start(ChooseNewType(p_)); return true;
        case fw::ID_APP_ABOUT: app.Start(ShowAbout()); return true;
        case fw::ID_FILE_OPEN: {
            // The browser's file chooser, offering the types' extensions; kivo_open_file gets the name.
            std::string extensions;
            for (const auto& t : p_.templates) extensions += (extensions.empty() ? "" : ",") + t->GetDocString(fw::DocTemplate::FilterExt);
            EM_ASM({ kivoChooseFile(UTF8ToString($0)); }, extensions.c_str());
            return true;
        }
        case fw::ID_FILE_SAVE: {
            // As the desktop writes it: zero bytes, here a download named for the document.
            fw::Frame* f = app.ActiveFrame();
            if (f == nullptr || f->IsClosing()) return true;
            std::string name = f->GetDocument().GetPathName();
            if (name.empty()) name = f->Title() + f->GetTemplate().GetDocString(fw::DocTemplate::FilterExt);
            EM_ASM({ kivoDownloadEmpty(UTF8ToString($0)); }, name.c_str());
            return true;
        }
        case resources::ID_SAVE_PICTURE:
        case resources::ID_EXPORT_DATA:
        case fw::ID_EDIT_COPY:
        case fw::ID_FILE_PRINT:
        case fw::ID_FILE_PRINT_PREVIEW: {
            fw::Frame* f = ActiveDemo(app);
            if (f == nullptr) return true;
            const std::optional<fw::DataTable> data = f->GetView().Data();
            if (id == resources::ID_SAVE_PICTURE) {
                Download(app::SuggestedFileName(*f, "png"), PngBytes(f->GetView().Bitmap()), "image/png");
            } else if (id == resources::ID_EXPORT_DATA) {
                if (data) Download(app::SuggestedFileName(*f, "csv"), fw::ToCsv(*data), "text/csv");
            } else if (id == fw::ID_EDIT_COPY) {
                // The picture and its numbers, as the desktop puts them on the clipboard.
                if (!data) return true;
                const std::string png = PngBytes(f->GetView().Bitmap()), tsv = fw::ToTsv(*data);
                EM_ASM({ kivoCopy(HEAPU8.slice($0, $0 + $1), UTF8ToString($2, $3)); }, png.data(), png.size(),
                       tsv.data(), tsv.size());
            } else {
                // The browser's print, whose dialog is also the preview: the picture under its heading.
                std::string heading;
                for (const std::string& line : app::PrintHeading(*f, app.CalendarTime())) heading += line + "\n";
                const std::string png = PngBytes(f->GetView().Bitmap());
                EM_ASM({ kivoPrint(HEAPU8.slice($0, $0 + $1), UTF8ToString($2)); }, png.data(), png.size(),
                       heading.c_str());
            }
            return true;
        }
        // A page cannot close itself: Exit closes the demonstration windows.
        case fw::ID_APP_EXIT: app.CloseAllFrames(); return true;
        case fw::ID_HELP_INDEX:
        case fw::ID_DEFAULT_HELP: app.HelpIndex(); return true;
        case fw::ID_HELP_USING: app.HelpUsing(); return true;
        case resources::ID_VIEW_HIGH_CONTRAST:
            highContrast_ = !highContrast_;
            core::UseContrast(highContrast_ ? core::Contrast::High : core::Contrast::Classic);
            // As on the desktop: a run that is going keeps its colours to the end.
            for (const auto& frame : app.Frames()) {
                if (!frame->GetView().RunInProgress()) frame->GetView().Invalidate(true);
            }
            return true;
        default: return false;
    }
}

bool PageCommands::OnUpdateCommand(int id, fw::CmdUI& ui) {
    switch (id) {
        case fw::ID_FILE_SAVE: {
            const fw::Frame* f = p_.app.ActiveFrame();
            ui.Enable(f != nullptr && !f->IsClosing());
            return true;
        }
        case resources::ID_SAVE_PICTURE:
        case fw::ID_FILE_PRINT:
        case fw::ID_FILE_PRINT_PREVIEW: ui.Enable(ActiveDemo(p_.app) != nullptr); return true;
        case fw::ID_EDIT_COPY:
        case resources::ID_EXPORT_DATA: {
            const fw::Frame* f = ActiveDemo(p_.app);
            ui.Enable(f != nullptr && f->GetView().Data().has_value());
            return true;
        }
        case fw::ID_FILE_NEW:
        case fw::ID_FILE_OPEN:
        case fw::ID_APP_ABOUT:
        case fw::ID_APP_EXIT:
        case fw::ID_HELP_INDEX:
        case fw::ID_DEFAULT_HELP:
        case fw::ID_HELP_USING: ui.Enable(); return true;
        case resources::ID_VIEW_HIGH_CONTRAST:
            ui.Enable();
            ui.SetCheck(highContrast_);
            return true;
        default: return false;
    }
}

// The framework's "New" list, as the desktop's application asks it.
fw::Task<> ChooseNewType(Program& p) {
    std::vector<std::string> names;
    for (const auto& t : p.templates) names.push_back(t->GetDocString(fw::DocTemplate::FileNewName));
    app::CNewTypeDlg dlg(names);
    const int result = co_await fw::ShowDialog(dlg);
    if (result != fw::IDOK || dlg.m_nSelection < 0) co_return;
    p.app.OpenNew(*p.templates[size_t(dlg.m_nSelection)]);
}

fw::Task<> ShowAbout() {
    app::CAboutBox box;
    co_await fw::ShowDialog(box);
}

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
    for (const auto& e : app::Catalogue()) list += e.renderName + "\t" + e.Title() + "\n";
    return list.c_str();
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
    for (const auto& t : program->templates) {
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

// A file chosen in the browser: opens as the type its extension names (any other: the first
// type), as the desktop does; nothing is read. A name already open only shows its window.
EMSCRIPTEN_KEEPALIVE int kivo_open_file(const char* name) {
    fw::App& app = program->app;
    const std::string path(name);
    for (const auto& f : app.Frames()) {
        if (!f->IsClosing() && f->GetDocument().GetPathName() == path) {
            app.SetActiveFrame(f->Id());
            program->platform.ShowActive();
            return 1;
        }
    }
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : lower(path.substr(dot));
    fw::DocTemplate* chosen = program->templates.front().get();
    for (const auto& t : program->templates) {
        if (!ext.empty() && lower(t->GetDocString(fw::DocTemplate::FilterExt)) == ext) chosen = t.get();
    }
    return app.OpenNew(*chosen, path) != nullptr;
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
        j += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(f->Id()) + ",\"title\":" +
             web::Quote(f->Title()) + ",\"active\":" + (active == f.get() ? "true" : "false") + "}";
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
