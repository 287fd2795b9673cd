/*
 * Suspends a window's coroutine and records in its Run what will wake it: a message, a turn of the
 * loop or an outside answer. The awaiters fill in the Run's fields; resuming a suspended run is
 * left to App, which holds a pointer to it, so a Run must stay at one address. Dialogs and message
 * boxes share ExternalWait, whose answer can arrive during the opening call or long afterwards.
 */
#include "fw/run.h"

#include <cassert>

#include "fw/app.h"
#include "fw/dialog.h"

namespace fw {

Run::Run(WindowId window, Task<> body) : window_(window), body_(std::move(body)) {
    App& app = App::Get();
    // Each run takes a fresh serial, negated, as its timer id, which keeps the timers of different
    // runs apart.
    timerId_ = -app.nextRunSerial_++;
    app.runs_.push_back(this);
}

Run::~Run() {
    // The coroutine goes first, unwinding from where it waits (an open dialog closes);
    // then the run is forgotten.
    body_ = Task<>();
    // Cleared after the coroutine, whose destructors may still reach them through the run.
    locals_.clear();
    if (App::Exists()) App::Get().Unregister(*this);
}

Run* CurrentRun() { return App::Exists() ? App::Get().CurrentRun() : nullptr; }

namespace {

Run& Current() {
    Run* run = CurrentRun();
    assert(run != nullptr && "awaited outside a run");
    return *run;
}

bool IsKey(const Msg& m, MsgType type) { return m.type == type; }

}  // namespace

// --- Messages and time ----------------------------------------------------------------------

void MessageAwaiter::await_suspend(std::coroutine_handle<> h) {
    Run& run = Current();
    run_ = &run;
    run.resumeAt_ = h;
    run.waits_ = Run::Waits::Message;
    run.filter_ = std::move(filter_);
    run.holdInput_ = holdInput_;
    // Tests whether a limit exists, not its size: Wait(0) still sets a timer, and a key wait with
    // a limit does not count in WaitsForKey.
    run.forKey_ = forKey_ && !timeoutMs_;
    if (timeoutMs_) {
        App::Get().SetTimer(run.window_, run.timerId_, *timeoutMs_);
        run.timerSet_ = true;
    }
    if (holdInput_) {
        // The step drawn so far is to be seen during the delay.
        if (View* view = App::Get().FindView(run.window_)) view->MarkChanged();
        App::Get().GetPlatform().DelayStarted(timeoutMs_.value_or(0));
    }
}

Msg MessageAwaiter::await_resume() { return run_ != nullptr ? run_->got_ : Msg{}; }

MessageAwaiter NextMessage(MessageFilter filter, std::optional<uint32_t> timeoutMs) {
    return MessageAwaiter(std::move(filter), timeoutMs, false);
}

MessageAwaiter Wait(uint32_t ms) { return MessageAwaiter(nullptr, ms, false); }

MessageAwaiter Delay(uint32_t ms) { return MessageAwaiter(nullptr, ms, true); }

MessageAwaiter KeyReleased() {
    return MessageAwaiter([](const Msg& m) { return IsKey(m, MsgType::KeyUp); }, std::nullopt, false).ForKey();
}

MessageAwaiter KeyPressed() {
    return MessageAwaiter([](const Msg& m) { return IsKey(m, MsgType::KeyDown); }, std::nullopt, false).ForKey();
}

bool TimeToYield() { return App::Get().TimeToYield(); }

void YieldAwaiter::await_suspend(std::coroutine_handle<> h) {
    Run& run = Current();
    run.resumeAt_ = h;
    run.yielded_ = true;
    App::Get().MakeReady(run);
}

YieldAwaiter Yield() { return YieldAwaiter{}; }

// --- Dialogs and message boxes ----------------------------------------------------------------

std::function<void(int)> ExternalWait::Answer() {
    // Weak, because the awaiter in the coroutine's frame owns the outcome: once the run is
    // destroyed, a late answer finds nothing and is dropped.
    std::weak_ptr<Outcome> weak = outcome;
    return [weak](int result) {
        auto o = weak.lock();
        if (!o || o->done) return;
        o->result = result;
        o->done = true;
        // The run is still null when the answer comes inside the opening call; Suspend then sees
        // done and returns false, so nothing needs waking.
        if (o->run != nullptr && App::Exists()) App::Get().MakeReady(*o->run);
    };
}

bool ExternalWait::Suspend(std::coroutine_handle<> h) {
    // Answered at once (the headless platform): go straight on.
    if (outcome->done) return false;
    Run& run = Current();
    run.resumeAt_ = h;
    run.waits_ = Run::Waits::External;
    outcome->run = &run;
    return true;
}

DialogAwaiter::~DialogAwaiter() {
    // True only when the coroutine is destroyed in mid-wait; an answered dialog is left alone.
    if (opened_ && !wait_.outcome->done && App::Exists()) App::Get().CloseDialog(dialog_);
}

bool DialogAwaiter::await_suspend(std::coroutine_handle<> h) {
    opened_ = true;
    App::Get().OpenDialog(dialog_, wait_.Answer());
    return wait_.Suspend(h);
}

DialogAwaiter ShowDialog(Dialog& dialog) { return DialogAwaiter(dialog); }

bool MessageBoxAwaiter::await_suspend(std::coroutine_handle<> h) {
    // As with dialogs, the box opens before Suspend, so an answer given at once keeps the run from
    // sleeping.
    App::Get().OpenMessageBox(text_, type_, wait_.Answer());
    return wait_.Suspend(h);
}

MessageBoxAwaiter AskMessageBox(std::string text, unsigned type) { return MessageBoxAwaiter(std::move(text), type); }

}  // namespace fw
