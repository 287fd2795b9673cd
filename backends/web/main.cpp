// Kivo in a browser: the page (kivo.js) calls these; its own event loop turns the
// framework's loop a slice at a time, so nothing here ever waits.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/accelerators.h"
#include "app/catalogue.h"
#include "backends/web/web_platform.h"
#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/keys.h"

namespace {

constexpr gfx::Size kPage{1024, 700};

struct Program {
    web::WebPlatform platform;
    fw::App app{platform};
    std::unique_ptr<fw::DocTemplate> tmpl;
    explicit Program(int64_t time) : platform(time, kPage) {
        app.SetAccelerators(app::KivoAccelerators());
        core::InstallMainFrame(core::FrameResources::Create(96, kPage));
    }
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

// Opens a demonstration's window in place of the one open; false for an unknown name.
EMSCRIPTEN_KEEPALIVE int kivo_open(const char* name) {
    const app::CatalogueEntry* entry = app::FindByRenderName(name);
    if (entry == nullptr) return 0;
    program->app.CloseAllFrames();
    program->tmpl = app::MakeTemplate(*entry);
    return program->app.OpenNew(*program->tmpl) != nullptr;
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
        if (r == fw::App::TurnResult::Idle) break;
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

// A key from the page: its virtual key, whether it is on the keypad or an extended key,
// whether it went down.
EMSCRIPTEN_KEEPALIVE void kivo_key(int vk, int keypad, int extended, int down, unsigned mods) {
    const int scan = fw::PcScanCode(vk, keypad != 0);
    fw::Msg m;
    m.type = down ? fw::MsgType::KeyDown : fw::MsgType::KeyUp;
    m.window = Active();
    m.wParam = vk;
    m.flags = fw::KeyFlags(scan, extended != 0) | mods;
    m.time = program->app.GetTickCount();
    program->app.Post(m);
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
EMSCRIPTEN_KEEPALIVE void kivo_dialog_click(int id) { program->platform.ClickDialog(id); }
EMSCRIPTEN_KEEPALIVE void kivo_box_answer(int result) { program->platform.AnswerBox(result); }

}  // extern "C"

int main() { return 0; }
