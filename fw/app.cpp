#include "fw/app.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

#include "fw/dialog.h"

namespace fw {

namespace {
App* g_app = nullptr;

bool IsMouse(MsgType t) {
    return t == MsgType::LButtonDown || t == MsgType::LButtonUp || t == MsgType::RButtonDown ||
           t == MsgType::RButtonUp || t == MsgType::MouseMove;
}
}  // namespace

App::App(Platform& platform) : platform_(platform) {
    assert(g_app == nullptr);
    g_app = this;
}

App::~App() {
    // Documents and views go before the framework they were built on.
    while (!frames_.empty()) DestroyFrame(frames_.back()->id_);
    g_app = nullptr;
}

App& App::Get() {
    assert(g_app != nullptr);
    return *g_app;
}

bool App::Exists() { return g_app != nullptr; }

// --- Messages -----------------------------------------------------------------------

void App::Post(const Msg& msg) {
    Msg m = msg;
    if (m.time == 0) m.time = platform_.TickCount();
    if (capture_ != 0 && IsMouse(m.type)) m.window = capture_;
    queue_.push_back(m);
}

void App::PostCommand(int id, WindowId target) {
    Msg m;
    m.type = MsgType::Command;
    m.window = target;
    m.wParam = id;
    Post(m);
}

bool App::NextPaint(Msg& msg) const {
    for (const auto& f : frames_) {
        if (f->view_->IsInvalid() && !f->closing_) {
            msg = Msg{};
            msg.type = MsgType::Paint;
            msg.window = f->id_;
            return true;
        }
    }
    return false;
}

bool App::NextTimer(Msg& msg, bool remove) {
    uint32_t now = platform_.TickCount();
    Timer* best = nullptr;
    for (auto& t : timers_) {
        if (int32_t(now - t.due) >= 0 && (best == nullptr || int32_t(t.due - best->due) < 0)) best = &t;
    }
    if (best == nullptr) return false;
    msg = Msg{};
    msg.type = MsgType::Timer;
    msg.window = best->window;
    msg.wParam = best->id;
    msg.time = now;
    // Ticks that were missed are not made up: one message, the next one a period on.
    if (remove) best->due = now + best->period;
    return true;
}

bool App::PeekMessage(Msg& msg, bool remove) {
    platform_.Poll();
    if (!queue_.empty()) {
        msg = queue_.front();
        if (remove) queue_.pop_front();
        return true;
    }
    if (quitting_) {
        msg = Msg{};
        msg.type = MsgType::Quit;
        msg.wParam = exitCode_;
        return true;
    }
    if (NextPaint(msg)) return true;
    return NextTimer(msg, remove);
}

void App::WaitMessage() {
    Msg probe;
    while (!PeekMessage(probe, false)) {
        platform_.Refresh();
        if (!platform_.WaitForInput(NextTimerDue())) {
            // Nothing can arrive any more: whoever waits has waited for good.
            ranOut_ = true;
            PostQuitMessage(0);
        }
    }
}

bool App::GetMessage(Msg& msg) {
    for (;;) {
        if (PeekMessage(msg, true)) return msg.type != MsgType::Quit;
        WaitMessage();
    }
}

bool App::TranslateMessage(const Msg& msg) {
    if (msg.type != MsgType::KeyDown) return false;
    unsigned mods = msg.flags & (kModShift | kModControl | kModAlt);
    for (const auto& a : accelerators_) {
        if (a.vk == msg.wParam && a.modifiers == mods) {
            // At once, as an accelerator's command is sent rather than posted.
            ExecuteCommand(a.command, msg.window);
            return true;
        }
    }
    return false;
}

void App::DispatchMessage(const Msg& msg) {
    if (msg.type == MsgType::Command) {
        ExecuteCommand(msg.wParam, msg.window);
        return;
    }
    if (msg.type == MsgType::Close) {
        if (msg.window == kMainWindow) PostQuitMessage(0);
        else CloseFrame(msg.window);
        return;
    }
    View* view = FindView(msg.window);
    if (view == nullptr) return;
    switch (msg.type) {
        case MsgType::KeyDown: view->OnKeyDown(msg.wParam, 1, msg.flags); break;
        case MsgType::KeyUp: view->OnKeyUp(msg.wParam, 1, msg.flags); break;
        case MsgType::LButtonDown: view->OnLButtonDown(msg.flags, msg.pt); break;
        case MsgType::LButtonUp: view->OnLButtonUp(msg.flags, msg.pt); break;
        case MsgType::RButtonDown: view->OnRButtonDown(msg.flags, msg.pt); break;
        case MsgType::RButtonUp: view->OnRButtonUp(msg.flags, msg.pt); break;
        case MsgType::MouseMove: view->OnMouseMove(msg.flags, msg.pt); break;
        case MsgType::Paint: view->DoPaint(); break;
        case MsgType::Timer: view->OnTimer(msg.wParam); break;
        default: break;
    }
}

int App::Run() {
    Msg msg;
    while (GetMessage(msg)) {
        if (!TranslateMessage(msg)) DispatchMessage(msg);
    }
    platform_.Quit();
    return exitCode_;
}

void App::PostQuitMessage(int code) {
    if (!quitting_) exitCode_ = code;
    quitting_ = true;
}

// --- Timers -------------------------------------------------------------------------

bool App::SetTimer(WindowId window, int id, uint32_t elapseMs) {
    uint32_t period = std::max<uint32_t>(elapseMs, 1);
    uint32_t due = platform_.TickCount() + period;
    for (auto& t : timers_) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = due;
            return true;
        }
    }
    timers_.push_back(Timer{window, id, period, due});
    return true;
}

void App::KillTimer(WindowId window, int id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
}

std::optional<uint32_t> App::NextTimerDue() const {
    std::optional<uint32_t> best;
    for (const auto& t : timers_) {
        if (!best || int32_t(t.due - *best) < 0) best = t.due;
    }
    return best;
}

// --- Windows ------------------------------------------------------------------------

Frame* App::OpenNew(DocTemplate& tmpl, const std::string& pathName) {
    auto frame = std::make_unique<Frame>();
    frame->id_ = nextId_++;
    frame->template_ = &tmpl;
    frame->document_ = tmpl.MakeDocument();
    frame->document_->template_ = &tmpl;
    if (!frame->document_->OnNewDocument()) return nullptr;
    if (pathName.empty()) {
        frame->document_->SetTitle(tmpl.GetDocString(DocTemplate::DocName) +
                                   std::to_string(tmpl.NextUntitledNumber()));
    } else {
        // A window opened from a file takes no running number.
        frame->document_->SetPathName(pathName);
        frame->document_->SetTitle(std::filesystem::path(pathName).filename().string());
    }
    frame->view_ = tmpl.MakeView();
    frame->view_->document_ = frame->document_.get();
    frame->view_->frame_ = frame.get();
    frame->view_->id_ = frame->id_;
    Frame* raw = frame.get();
    frames_.push_back(std::move(frame));
    active_ = raw->id_;
    platform_.FrameCreated(*raw);
    raw->view_->OnInitialUpdate();
    raw->view_->Invalidate(true);
    return raw;
}

void App::CloseFrame(WindowId id) {
    Frame* frame = FindFrame(id);
    if (frame == nullptr || frame->closing_) return;
    frame->closing_ = true;
    // A paint on the stack (a run) sees MustStop() and unwinds; the frame goes then.
    if (frame->view_->PaintDepth() > 0) return;
    DestroyFrame(id);
}

void App::CloseAllFrames() {
    std::vector<WindowId> ids;
    for (const auto& f : frames_) ids.push_back(f->id_);
    for (WindowId id : ids) CloseFrame(id);
}

void App::PaintFinished(View& view) {
    Frame* frame = FindFrame(view.Id());
    if (frame != nullptr && frame->closing_ && view.PaintDepth() == 0) DestroyFrame(view.Id());
}

void App::DestroyFrame(WindowId id) {
    auto it = std::find_if(frames_.begin(), frames_.end(), [&](const auto& f) { return f->id_ == id; });
    if (it == frames_.end()) return;
    std::erase_if(timers_, [&](const Timer& t) { return t.window == id; });
    if (capture_ == id) ReleaseCapture();
    platform_.FrameDestroyed(**it);
    std::unique_ptr<Frame> doomed = std::move(*it);
    frames_.erase(it);
    if (active_ == id) active_ = frames_.empty() ? 0 : frames_.back()->id_;
    doomed.reset();
}

Frame* App::FindFrame(WindowId id) const {
    for (const auto& f : frames_) {
        if (f->id_ == id) return f.get();
    }
    return nullptr;
}

View* App::FindView(WindowId id) const {
    Frame* f = FindFrame(id);
    return f ? f->view_.get() : nullptr;
}

void App::SetCapture(WindowId id) {
    capture_ = id;
    platform_.SetCapture(id);
}

void App::ReleaseCapture() {
    capture_ = 0;
    platform_.ReleaseCapture();
}

// --- Commands -----------------------------------------------------------------------

void App::ExecuteCommand(int id, WindowId target) {
    if (id == ID_HELP) RequestHelp(target);
    else RouteCommand(id, target);
}

bool App::RouteCommand(int id, WindowId target) {
    if (Frame* f = FindFrame(target); f != nullptr && !f->closing_) {
        if (f->view_->OnCommand(id)) return true;
        if (f->document_->OnCommand(id)) return true;
        if (id == ID_FILE_CLOSE) {
            CloseFrame(target);
            return true;
        }
    }
    return mainTarget_ != nullptr && mainTarget_->OnCommand(id);
}

CmdUI App::UpdateCommand(int id, WindowId target) {
    CmdUI ui;
    ui.id = id;
    if (Frame* f = FindFrame(target); f != nullptr && !f->closing_) {
        if (f->view_->OnUpdateCommand(id, ui)) return ui;
        if (f->document_->OnUpdateCommand(id, ui)) return ui;
        if (id == ID_FILE_CLOSE) {
            ui.Enable();
            return ui;
        }
    }
    if (mainTarget_ != nullptr) mainTarget_->OnUpdateCommand(id, ui);
    return ui;
}

void App::RequestHelp(WindowId target) {
    if (!dialogs_.empty()) {
        dialogs_.back()->Help();
        return;
    }
    if (Frame* f = FindFrame(target); f != nullptr && !f->closing_) {
        if (f->view_->OnHelp()) return;
        WinHelp(0x20000u + unsigned(f->template_->ResourceId()));
        return;
    }
    WinHelp(0x20000u + 2u);
}

// --- Dialogs, message boxes, help ---------------------------------------------------

int App::MessageBox(const std::string& text, unsigned type) {
    return platform_.MessageBox(text, title_, type);
}

void App::WinHelp(unsigned context) {
    platform_.ShowHelp(HelpRequest{HelpRequest::Kind::Context, context});
}

void App::HelpIndex() { platform_.ShowHelp(HelpRequest{HelpRequest::Kind::Index, 0}); }

void App::HelpUsing() { platform_.ShowHelp(HelpRequest{HelpRequest::Kind::UsingHelp, 0}); }

}  // namespace fw
