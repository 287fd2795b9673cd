#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/message.h"
#include "fw/task.h"

namespace fw {

class Dialog;

// Something a run keeps for itself and that must be switched in whenever the run is
// resumed (its random generator): runs of different windows interleave.
class RunLocal {
public:
    virtual ~RunLocal() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

using MessageFilter = std::function<bool(const Msg&)>;

// A demonstration's run (or one of the program's own waits, such as the "New" list): a
// coroutine resumed by the framework's one loop. A view owns its run; destroying the run
// destroys the coroutine where it is suspended.
class Run {
public:
    Run(WindowId window, Task<> body);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    WindowId Window() const { return window_; }
    bool Finished() const { return body_.Done(); }
    // True while the run's code is executing (not suspended).
    bool Executing() const { return executing_; }
    // True while the run waits for a key, with no time limit.
    bool WaitsForKey() const { return waits_ == Waits::Message && forKey_; }

    // The run's local of type L, made with `args` on first use.
    template <typename L, typename... Args>
    L& Local(Args&&... args) {
        for (auto& l : locals_) {
            if (auto* p = dynamic_cast<L*>(l.get())) return *p;
        }
        locals_.push_back(std::make_unique<L>(std::forward<Args>(args)...));
        L& made = static_cast<L&>(*locals_.back());
        if (executing_) made.Enter();
        return made;
    }

private:
    friend class App;
    friend class MessageAwaiter;
    friend class YieldAwaiter;
    friend struct ExternalWait;

    enum class Waits { Start, Ready, Message, External };

    WindowId window_;
    int timerId_;
    Task<> body_;
    std::coroutine_handle<> resumeAt_;
    Waits waits_ = Waits::Start;
    MessageFilter filter_;
    bool holdInput_ = false;  // a delay: this window's input stays queued
    bool forKey_ = false;     // the wait is for a key
    bool timerSet_ = false;
    Msg got_{};  // the message that ended a wait
    bool executing_ = false;
    bool yielded_ = false;  // goes on once the loop has looked at a message
    std::vector<std::unique_ptr<RunLocal>> locals_;
};

// The run being executed now, or null.
Run* CurrentRun();

// --- What a run awaits ---------------------------------------------------------------------
// Each resumes the run after the loop has looked at the message that ends the wait. A key
// that ends it is the run's alone: the view's key handlers do not see it, so a key reaches a
// demonstration once. Any other message is dispatched to the view first.

class MessageAwaiter {
public:
    MessageAwaiter(MessageFilter filter, std::optional<uint32_t> timeoutMs, bool holdInput)
        : filter_(std::move(filter)), timeoutMs_(timeoutMs), holdInput_(holdInput) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    // The message that ended the wait (the run's timer message when the time ran out).
    Msg await_resume();
    // The wait is for a key (shown as a hint to the person at the window).
    MessageAwaiter&& ForKey() && {
        forKey_ = true;
        return std::move(*this);
    }

private:
    MessageFilter filter_;
    std::optional<uint32_t> timeoutMs_;
    bool holdInput_;
    bool forKey_ = false;
    Run* run_ = nullptr;
};

// The next message for this run's window that `filter` accepts; with `timeoutMs`, the run's
// own timer message ends the wait too.
MessageAwaiter NextMessage(MessageFilter filter, std::optional<uint32_t> timeoutMs = std::nullopt);
// `ms` on the run's own timer, every message dispatched meanwhile.
MessageAwaiter Wait(uint32_t ms);
// `ms` with the screen shown and nothing dispatched to this window: its keys and clicks stay
// queued until the delay is over. Other windows go on.
MessageAwaiter Delay(uint32_t ms);
// The next key release in this window.
MessageAwaiter KeyReleased();
// The next key press in this window.
MessageAwaiter KeyPressed();
// True when a run going at full speed should let the loop look at its messages: input
// is waiting, or it has run for a few tens of milliseconds.
bool TimeToYield();

class YieldAwaiter {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Lets the loop dispatch one message, then goes on.
YieldAwaiter Yield();

// The answer of a dialog or message box, which the platform may give at once or later.
struct ExternalWait {
    struct Outcome {
        int result = 0;
        bool done = false;
        Run* run = nullptr;
    };
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    // For the platform: the answer, delivered to the run if it still waits.
    std::function<void(int)> Answer();
    bool Suspend(std::coroutine_handle<> h);
};

class DialogAwaiter {
public:
    explicit DialogAwaiter(Dialog& dialog) : dialog_(dialog) {}
    DialogAwaiter(const DialogAwaiter&) = delete;
    ~DialogAwaiter();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    int await_resume() const { return wait_.outcome->result; }

private:
    Dialog& dialog_;
    ExternalWait wait_;
    bool opened_ = false;
};
// Opens `dialog` modally and returns its end result (IDOK, IDCANCEL).
DialogAwaiter ShowDialog(Dialog& dialog);

class MessageBoxAwaiter {
public:
    MessageBoxAwaiter(std::string text, unsigned type) : text_(std::move(text)), type_(type) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    int await_resume() const { return wait_.outcome->result; }

private:
    std::string text_;
    unsigned type_;
    ExternalWait wait_;
};
// Shows a message box and returns the button chosen (IDYES, IDNO, IDOK, IDCANCEL).
MessageBoxAwaiter AskMessageBox(std::string text, unsigned type);

}  // namespace fw
