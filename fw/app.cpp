/*
 * Runs the program as a single loop that windows, timers, commands and coroutine runs share.
 * Posted messages wait in queue_, while paint and timer messages are made on demand when the queue
 * has nothing to give. Turn resumes the runs in ready_, takes one message, offers it to the
 * accelerators, then to a run waiting for a key, then to the window's view, and finally wakes the
 * runs that waited for it. Run repeats this and sleeps in WaitMessage when a turn finds nothing. A
 * frame owns its document and view, and the view its run, so closing is put off while that view
 * paints or that run executes.
 */
#include "fw/app.h"

#include "fw/i18n.h"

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

// Commands, closing, paints and timers are not input, so Held never keeps them back.
bool IsInput(MsgType t) { return IsMouse(t) || t == MsgType::KeyDown || t == MsgType::KeyUp; }

// How long a run at full speed goes on before the loop gets a turn.
constexpr uint32_t kYieldMs = 20;
}  // namespace

App::App(Platform& platform) : platform_(platform) {
    assert(g_app == nullptr);
    g_app = this;
}

App::~App() {
    // Documents and views, and the runs they own, go before the framework they were built on.
    while (!frames_.empty()) DestroyFrame(frames_.back()->id_);
    appRuns_.clear();
    // Cleared last, so that code run while frames and runs are destroyed can still reach the App
    // through Get.
    g_app = nullptr;
}

App& App::Get() {
    assert(g_app != nullptr);
    return *g_app;
}

bool App::Exists() { return g_app != nullptr; }

// --- Messages -----------------------------------------------------------------------

void App::Post(const Msg& msg) {
    // A time of 0 means "not stamped yet" and is replaced by the current tick.
    Msg m = msg;
    if (m.time == 0) m.time = platform_.TickCount();
    // A press in a window that holds the mouse itself stays there (two drills side by side);
    // any other goes to the window that took the mouse last.
    if (capture_ != 0 && IsMouse(m.type) &&
        std::find(captures_.begin(), captures_.end(), m.window) == captures_.end()) {
        // With captures_ {3, 5} and capture_ 5, a mouse message for window 3 stays there and one
        // for window 4 goes to 5. Only the window changes; the point is passed on as given.
        m.window = capture_;
    }
    queue_.push_back(m);
}

// The command waits its turn in the queue, so it is carried out after the current handler has
// returned, unlike an accelerator's command.
void App::PostCommand(int id, WindowId target) {
    Msg m;
    m.type = MsgType::Command;
    m.window = target;
    m.wParam = id;
    Post(m);
}

// Nothing is queued for a paint: many invalidations give one message, and the same message comes
// again for as long as the view reports itself invalid.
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

// Picks the timer that has been due longest. The signed differences keep working when the 32-bit
// tick count wraps: due 0xFFFFFFFB and now 5 give 10, so the timer is due. This holds for
// distances below 2^31 ms.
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

// Held input keeps its place in the queue while PeekMessage steps over it, and is delivered once
// the run's wait has ended.
bool App::Held(const Msg& msg) const {
    if (!IsInput(msg.type)) return false;
    for (const fw::Run* r : runs_) {
        if (r->holdInput_ && r->waits_ == fw::Run::Waits::Message && r->window_ == msg.window) return true;
    }
    return false;
}

// The order is the priority: posted messages, quit, paints, timers. Quit is not used up by being
// read, so once quitting_ is set it comes back whenever no posted message can be delivered. With
// remove false, the queue and the timers stay as they are.
bool App::PeekMessage(Msg& msg, bool remove) {
    platform_.Poll();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (Held(*it)) continue;
        msg = *it;
        if (remove) queue_.erase(it);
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

// Returns when a run is ready, when a message can be had, or when the time in until has passed.
// The message is only looked at, so the next Turn still finds it.
void App::WaitMessage(std::optional<uint32_t> until) {
    Msg probe;
    while (ready_.empty() && !PeekMessage(probe, false)) {
        if (until && int32_t(platform_.TickCount() - *until) >= 0) return;
        platform_.Refresh();
        std::optional<uint32_t> due = NextTimerDue();
        // Sleep ends at the earlier of the two: a timer due at 500 and until at 300 give 300.
        if (until && (!due || int32_t(*until - *due) < 0)) due = until;
        if (!platform_.WaitForInput(due)) {
            // Nothing can arrive any more: whoever waits has waited for good.
            PostQuitMessage(0);
        }
    }
}

// The modifiers must match exactly, so an accelerator with Control alone does not fire when Shift
// is held too; other flag bits are ignored. A match uses up the key even if nobody handles the
// command.
bool App::TranslateMessage(const Msg& msg) {
    if (msg.type != MsgType::KeyDown) return false;
    unsigned mods = msg.flags & (kModShift | kModControl | kModAlt);
    for (const auto& a : accelerators_) {
        if (a.key == msg.key && a.modifiers == mods) {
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
    // The window may have gone since the message was posted; its messages are then dropped.
    View* view = FindView(msg.window);
    if (view == nullptr) return;
    switch (msg.type) {
        case MsgType::KeyDown: view->OnKeyDown(msg.key, msg.flags); break;
        case MsgType::KeyUp: view->OnKeyUp(msg.key, msg.flags); break;
        case MsgType::LButtonDown: view->OnLButtonDown(msg.flags, msg.pt); break;
        case MsgType::LButtonUp: view->OnLButtonUp(msg.flags, msg.pt); break;
        case MsgType::RButtonDown: view->OnRButtonDown(msg.flags, msg.pt); break;
        case MsgType::RButtonUp: view->OnRButtonUp(msg.flags, msg.pt); break;
        case MsgType::MouseMove: view->OnMouseMove(msg.flags, msg.pt); break;
        case MsgType::Paint: view->DoPaint(); break;
        case MsgType::Timer:
            // A run's own timer only ends the run's wait.
            if (msg.wParam >= 0) view->OnTimer(msg.wParam);
            break;
        default: break;
    }
}

int App::Run() {
    for (;;) {
        const TurnResult result = Turn();
        if (result == TurnResult::Quit) return exitCode_;
        if (result == TurnResult::Idle) WaitMessage();
    }
}

// Idle means that no message was found and no run is left ready. A run that has just yielded still
// counts as work, so the caller takes another turn instead of sleeping.
App::TurnResult App::Turn() {
    ResumeReadyRuns();
    Msg msg;
    TurnResult result = TurnResult::Idle;
    if (PeekMessage(msg, true)) {
        if (msg.type == MsgType::Quit) {
            platform_.Quit();
            return TurnResult::Quit;
        }
        // The view gets a key only if neither an accelerator nor a waiting run takes it.
        // NotifyRuns follows in all three cases, so a run can also wait for a message that the
        // view has handled.
        if (!TranslateMessage(msg) && !RunTakesKey(msg)) DispatchMessage(msg);
        NotifyRuns(msg);
        result = TurnResult::Busy;
    } else if (!ready_.empty()) {
        result = TurnResult::Busy;
    }
    EndYields();
    return result;
}

// Ends at Idle or Quit without sleeping. A run that keeps yielding makes every turn Busy, so this
// does not return until that run waits or finishes.
void App::PumpPending() {
    while (Turn() == TurnResult::Busy) {
    }
}

// --- Runs ---------------------------------------------------------------------------

void App::Start(Task<> body) {
    // Stored before it is resumed, because ResumeRun removes a finished run from appRuns_. The
    // body may finish in this first resumption, so the run must not be used after it.
    appRuns_.push_back(std::make_unique<fw::Run>(kMainWindow, std::move(body)));
    ResumeRun(*appRuns_.back());
}

// An executing run is spared, since destroying a coroutine that is not suspended is undefined
// behaviour. A run may therefore call this itself.
void App::EndProgramRuns() {
    std::erase_if(appRuns_, [](const auto& r) { return !r->Executing(); });
}

// A run stands in ready_ at most once, so being woken twice does not resume it twice.
void App::MakeReady(fw::Run& run) {
    run.waits_ = fw::Run::Waits::Ready;
    if (std::find(ready_.begin(), ready_.end(), &run) == ready_.end()) ready_.push_back(&run);
}

// Held messages do not count, as the loop could not deliver them now. The time is measured from
// the last suspension that ResumeRun noted.
bool App::TimeToYield() {
    platform_.Poll();
    for (const Msg& m : queue_) {
        if (!Held(m)) return true;
    }
    return int32_t(platform_.TickCount() - lastYield_) >= int32_t(kYieldMs);
}

void App::ResumeReadyRuns() {
    // Each run that is ready now goes on once; one that has yielded waits until the loop
    // has looked at one message.
    for (size_t n = ready_.size(); n > 0 && !ready_.empty(); --n) {
        fw::Run* run = ready_.front();
        // Taken out before it is resumed, so that MakeReady can queue it again while it runs. Runs
        // that become ready meanwhile wait for the next turn, because n was fixed at the start.
        ready_.pop_front();
        if (run->yielded_) {
            ready_.push_back(run);
            continue;
        }
        ResumeRun(*run);
    }
}

// Called after the turn has had its chance at a message, so a run that yielded goes on in the next
// turn.
void App::EndYields() {
    for (fw::Run* run : ready_) run->yielded_ = false;
}

// Resumptions can nest: one run may cause another to be resumed. The outer run's locals are left
// before the inner run's are entered, and entered again afterwards, so one run's locals are in
// force at a time.
void App::ResumeRun(fw::Run& run) {
    if (run.executing_ || run.Finished()) return;
    fw::Run* outer = current_;
    if (outer != nullptr) {
        for (auto& l : outer->locals_) l->Leave();
    }
    current_ = &run;
    run.executing_ = true;
    // No longer waiting, so Held and NotifyRuns pass over this run until it waits again.
    run.waits_ = fw::Run::Waits::Ready;
    for (auto& l : run.locals_) l->Enter();
    // Emptied as it is read, so an old suspension point is not resumed twice. With none stored,
    // the run starts at the beginning of its body.
    std::coroutine_handle<> at = std::exchange(run.resumeAt_, {});
    if (!at) at = run.body_.GetHandle();
    // The run may close its own window in here. CloseFrame then only marks the frame, because the
    // run is executing, so run is still valid afterwards.
    at.resume();
    for (auto& l : run.locals_) l->Leave();
    run.executing_ = false;
    current_ = outer;
    if (outer != nullptr) {
        for (auto& l : outer->locals_) l->Enter();
    }
    lastYield_ = platform_.TickCount();

    // Copied because the run may be destroyed below, while the window's id is still needed after
    // that.
    const WindowId window = run.window_;
    Frame* frame = window == kMainWindow ? nullptr : FindFrame(window);
    // What the run drew since it was resumed is to be shown.
    if (frame != nullptr) frame->view_->MarkChanged();
    if (run.Finished()) {
        if (frame != nullptr && frame->view_->run_.get() == &run) {
            frame->view_->run_.reset();
        } else {
            std::erase_if(appRuns_, [&](const auto& r) { return r.get() == &run; });
        }
    }
    // Closed while it was executing: the window goes now that the run is suspended.
    if (frame != nullptr && frame->closing_ && frame->view_->PaintDepth() == 0) DestroyFrame(window);
}

// Wakes runs without resuming them; that happens in the next turn. A run's own timer ends its wait
// without the filter being asked. The rest of the wait is cleared, so neither its timer nor its
// filter can reach into the next one, and the message is kept in got_.
void App::NotifyRuns(const Msg& msg) {
    std::vector<fw::Run*> woken;
    for (fw::Run* r : runs_) {
        if (r->waits_ != fw::Run::Waits::Message || r->window_ != msg.window) continue;
        const bool ownTimer = msg.type == MsgType::Timer && msg.wParam == r->timerId_;
        if (ownTimer || (r->filter_ && r->filter_(msg))) woken.push_back(r);
    }
    for (fw::Run* r : woken) {
        if (r->timerSet_) KillTimer(r->window_, r->timerId_);
        r->timerSet_ = false;
        r->filter_ = nullptr;
        r->holdInput_ = false;
        r->got_ = msg;
        MakeReady(*r);
    }
}

// Only asks; the waking is left to NotifyRuns. A filter can thus be called twice for one key and
// has to give the same answer both times.
bool App::RunTakesKey(const Msg& msg) const {
    if (msg.type != MsgType::KeyDown && msg.type != MsgType::KeyUp) return false;
    return std::any_of(runs_.begin(), runs_.end(), [&](const fw::Run* r) {
        return r->waits_ == fw::Run::Waits::Message && r->window_ == msg.window && r->filter_ && r->filter_(msg);
    });
}

// Both lists hold plain pointers, so a run has to leave them before it is destroyed.
void App::Unregister(fw::Run& run) {
    std::erase(runs_, &run);
    std::erase(ready_, &run);
    if (run.timerSet_) KillTimer(run.window_, run.timerId_);
}

// The first exit code stands; later calls do not replace it.
void App::PostQuitMessage(int code) {
    if (!quitting_) exitCode_ = code;
    quitting_ = true;
}

// --- Timers -------------------------------------------------------------------------

bool App::SetTimer(WindowId window, int id, uint32_t elapseMs) {
    // A run's own wait may be for no time at all (a delay that only shows the screen).
    uint32_t period = id < 0 ? elapseMs : std::max<uint32_t>(elapseMs, 1);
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
    // A refusal drops the half-built frame before it is listed or shown, and before an untitled
    // number is used.
    if (!frame->document_->OnNewDocument()) return nullptr;
    if (pathName.empty()) {
        // "Anova2 1", not "Anova21": the number apart from a name that may end in a digit.
        frame->document_->SetTitle(tmpl.GetDocString(DocTemplate::DocName) + " " +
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
    // Listed with its view and document already linked, so the platform and OnInitialUpdate can
    // find the window by its id.
    frames_.push_back(std::move(frame));
    active_ = raw->id_;
    platform_.FrameCreated(*raw);
    raw->view_->OnInitialUpdate();
    platform_.FrameInitialized(*raw);
    raw->view_->Invalidate(true);
    return raw;
}

void App::CloseFrame(WindowId id) {
    Frame* frame = FindFrame(id);
    if (frame == nullptr || frame->closing_) return;
    // Marked first: from here on the frame gets no commands or paints, and a second call does
    // nothing. If destruction is put off, PaintFinished or ResumeRun completes it.
    frame->closing_ = true;
    // Closed from inside its own paint or its executing run: the frame goes once that
    // returns or suspends.
    if (frame->view_->PaintDepth() > 0) return;
    if (frame->view_->run_ && frame->view_->run_->Executing()) return;
    DestroyFrame(id);
}

void App::CloseAllFrames() {
    // The ids are copied because CloseFrame can remove entries from frames_ during the loop.
    std::vector<WindowId> ids;
    for (const auto& f : frames_) ids.push_back(f->id_);
    for (WindowId id : ids) CloseFrame(id);
}

// A paint and a run can be active in the same view. This checks the run and ResumeRun checks the
// paint, so whichever ends last destroys the frame.
void App::PaintFinished(View& view) {
    Frame* frame = FindFrame(view.Id());
    if (frame != nullptr && frame->closing_ && view.PaintDepth() == 0 && !(view.run_ && view.run_->Executing())) {
        DestroyFrame(view.Id());
    }
}

void App::DestroyFrame(WindowId id) {
    auto it = std::find_if(frames_.begin(), frames_.end(), [&](const auto& f) { return f->id_ == id; });
    if (it == frames_.end()) return;
    std::erase_if(timers_, [&](const Timer& t) { return t.window == id; });
    ReleaseCaptureOf(id);
    // The run first, while the view it belongs to is still whole.
    (*it)->view_->run_.reset();
    platform_.FrameDestroyed(**it);
    // Taken out of frames_ before it is destroyed, so a lookup made by its destructors no longer
    // finds it. The active window becomes the newest frame left, not the one active before.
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

// Keeps each window once, the latest last: with {3, 5}, taking the mouse for 3 gives {5, 3}.
void App::SetCapture(WindowId id) {
    std::erase(captures_, id);
    captures_.push_back(id);
    capture_ = id;
    platform_.SetCapture(id);
}

// Lets go for all windows; ReleaseCaptureOf gives up a single one.
void App::ReleaseCapture() {
    captures_.clear();
    capture_ = 0;
    platform_.ReleaseCapture();
}

void App::ReleaseCaptureOf(WindowId id) {
    if (std::find(captures_.begin(), captures_.end(), id) == captures_.end()) return;
    std::erase(captures_, id);
    if (capture_ != id) return;
    // The window that held the mouse before gets it back.
    if (captures_.empty()) {
        ReleaseCapture();
    } else {
        capture_ = captures_.back();
        platform_.SetCapture(capture_);
    }
}

// --- Commands -----------------------------------------------------------------------

void App::ExecuteCommand(int id, WindowId target) {
    if (id == ID_HELP) RequestHelp(target);
    else RouteCommand(id, target);
}

// The view is asked first, then the document, then the main target. ID_FILE_CLOSE closes the frame
// only if the first two decline it. A closing frame is skipped, and the command goes straight to
// the main target.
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

// Asks in the same order as RouteCommand, so a command's state comes from the object that would
// handle it. The two have to be changed together.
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

// The dialog opened last comes before any window; a frame whose view declines falls back to its
// template's topic.
void App::RequestHelp(WindowId target) {
    if (!dialogs_.empty()) {
        dialogs_.back()->Help();
        return;
    }
    if (Frame* f = FindFrame(target); f != nullptr && !f->closing_) {
        if (f->view_->OnHelp()) return;
        WinHelp(HelpContextOf(f->template_->ResourceId()));
        return;
    }
    WinHelp(mainHelpTopic_);
}

// --- Dialogs, message boxes, help ---------------------------------------------------

void App::OpenDialog(Dialog& dialog, std::function<void(int)> done) {
    // Only the address is kept, so the dialog must live until it is closed.
    dialogs_.push_back(&dialog);
    dialog.BeginModal();
    platform_.OpenDialog(dialog, [this, &dialog, done = std::move(done)](int result) {
        // Removed before done is called, so done may open another dialog or destroy this one.
        std::erase(dialogs_, &dialog);
        if (done) done(result);
    });
}

void App::CloseDialog(Dialog& dialog) {
    // A dialog that has already ended is no longer listed, so closing it again does nothing.
    if (std::find(dialogs_.begin(), dialogs_.end(), &dialog) == dialogs_.end()) return;
    std::erase(dialogs_, &dialog);
    platform_.CloseDialog(dialog);
}

void App::OpenMessageBox(const std::string& text, unsigned type, std::function<void(int)> done) {
    // A question or message given in English is asked in the program's language.
    platform_.OpenMessageBox(std::string(Tr(text)), title_, type, std::move(done));
}

void App::WinHelp(unsigned context) { platform_.ShowHelp(HelpRequest{HelpRequest::Kind::Context, context}); }

void App::HelpIndex() { platform_.ShowHelp(HelpRequest{HelpRequest::Kind::Index, 0}); }

void App::HelpUsing() { platform_.ShowHelp(HelpRequest{HelpRequest::Kind::UsingHelp, 0}); }

}  // namespace fw
