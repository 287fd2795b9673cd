/*
 * Runs the program from a script on a virtual clock that moves only while the program waits for
 * input. Scripted entries sit in one queue sorted by time; WaitForInput jumps the clock to the
 * caller's deadline or the next entry, whichever is earlier, and Poll hands over what is due, as
 * messages posted to the application or as direct calls. Dialogs and message boxes are answered
 * inside the call that opens them, from a driver or a queue. Once nothing more can come, or an
 * answer does not fit, a latch is set and later waits return false.
 */
#include "backends/headless/headless_platform.h"

#include <algorithm>

#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/format.h"
#include "fw/keys.h"

namespace headless {

HeadlessPlatform::HeadlessPlatform(int64_t calendarSeconds, gfx::Size clientSize, int32_t calendarMicros)
    : calendar0_(calendarSeconds), micros0_(calendarMicros), clientSize_(clientSize) {}

void HeadlessPlatform::AddEvent(uint32_t atMs, const fw::Msg& msg) {
    // Keep the script in time order; events at the same time keep their order.
    auto it = std::upper_bound(events_.begin(), events_.end(), atMs,
                               [](uint32_t t, const Scripted& s) { return t < s.at; });
    // The empty call marks the entry as a message: Deliver tells the two kinds apart by it.
    events_.insert(it, Scripted{atMs, msg, {}});
    // Entries may be added out of time order, so the latest time is kept; WaitForInput measures
    // its limits from there.
    lastEventAt_ = std::max(lastEventAt_, atMs);
}

void HeadlessPlatform::AddCall(uint32_t atMs, std::function<void()> call) {
    auto it = std::upper_bound(events_.begin(), events_.end(), atMs,
                               [](uint32_t t, const Scripted& s) { return t < s.at; });
    events_.insert(it, Scripted{atMs, fw::Msg{}, std::move(call)});
    lastEventAt_ = std::max(lastEventAt_, atMs);
}

// Both halves carry the same time; the release still arrives after the press because equal times
// keep their order of insertion.
void HeadlessPlatform::AddKey(uint32_t atMs, fw::Key key, unsigned mods) {
    fw::Msg down;
    down.type = fw::MsgType::KeyDown;
    down.window = kActiveWindow;
    down.key = key;
    down.flags = mods;
    AddEvent(atMs, down);
    fw::Msg up = down;
    up.type = fw::MsgType::KeyUp;
    AddEvent(atMs, up);
}

void HeadlessPlatform::Deliver(const Scripted& ev) {
    if (ev.call) {
        ev.call();
        return;
    }
    fw::App& app = fw::App::Get();
    fw::Msg m = ev.msg;
    m.time = ev.at;
    // Resolved at delivery, so the event goes to the window active by then, or to the main window
    // when no frame is active. The view lookup below needs the real identifier.
    if (m.window == kActiveWindow) {
        fw::Frame* f = app.ActiveFrame();
        m.window = f ? f->Id() : fw::kMainWindow;
    }
    bool mouse = m.type == fw::MsgType::LButtonDown || m.type == fw::MsgType::LButtonUp ||
                 m.type == fw::MsgType::RButtonDown || m.type == fw::MsgType::RButtonUp ||
                 m.type == fw::MsgType::MouseMove;
    if (mouse) {
        if (fw::View* v = app.FindView(m.window)) {
            // The centre of the logical pixel's device block, so it maps back exactly.
            gfx::Size page = v->PageSize(), dev = v->ClientSize();
            // Logical 3 of 100 on 250 device pixels gives 7 * 250 / 200 = 8, inside its block from
            // 7.5 to 10. The product is 64-bit against overflow, and the page size must not be
            // zero.
            auto centre = [](int l, int logical, int device) {
                return int((int64_t(2 * l + 1) * device) / (2 * int64_t(logical)));
            };
            m.pt = gfx::Point{centre(m.pt.x, page.cx, dev.cx), centre(m.pt.y, page.cy, dev.cy)};
        }
    }
    app.Post(m);
}

void HeadlessPlatform::Poll() {
    // The signed difference says whether the entry is due: at 1000, one set for 1500 gives -500
    // and stays queued.
    while (!events_.empty() && int32_t(now_ - events_.front().at) >= 0) {
        // Copied and removed before delivery, because a scripted call can add entries and so
        // change the queue.
        Scripted ev = events_.front();
        events_.pop_front();
        Deliver(ev);
    }
}

void HeadlessPlatform::Stuck(bool waiting) {
    // The first report wins: onStuck runs at most once, and waiting_ keeps its first value.
    if (stuck_) return;
    stuck_ = true;
    waiting_ = waiting;
    if (onStuck) onStuck(waiting);
}

bool HeadlessPlatform::WaitForInput(std::optional<uint32_t> deadline) {
    if (stuck_) return false;
    fw::App& app = fw::App::Get();
    const bool busy = !app.DialogStack().empty() || app.HasRuns();
    std::optional<uint32_t> next = deadline;
    if (!events_.empty()) {
        uint32_t at = events_.front().at;
        if (!next || int32_t(at - *next) < 0) next = at;
    } else if (deadline) {
        // Only timers are left. A run may time itself for a long while; with nothing on
        // the stack they would tick for ever.
        const uint32_t limit = busy ? kRunLimitMs : idleLimitMs_;
        // With nothing running, a limit of 600000 ms and the last event at 5000, a timer due at
        // 605000 still fires, while one due at 605001 ends the wait.
        if (uint32_t(*deadline - lastEventAt_) > limit) {
            next.reset();
            if (busy && app.HasRuns()) {
                problems.push_back({Problem::Kind::NeverEnds,
                                    "the run was cut off after " + std::to_string(kRunLimitMs / 86400000u) +
                                        " days of program time: it goes on for ever with nothing left to come"});
            }
        }
    }
    if (!next) {
        Stuck(busy || deadline.has_value());
        return false;
    }
    // The clock never goes back: a deadline already past is served at the current time.
    if (int32_t(*next - now_) > 0) now_ = *next;
    Poll();
    return true;
}

void HeadlessPlatform::OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) {
    // The result is worked out first, so `done` has run by the time this function returns.
    const int result = AnswerDialog(dialog);
    if (done) done(result);
}

void HeadlessPlatform::OpenMessageBox(const std::string& text, const std::string&, unsigned type,
                                      std::function<void(int)> done) {
    const int result = AnswerMessageBox(text, type);
    if (done) done(result);
}

int HeadlessPlatform::AnswerDialog(fw::Dialog& dialog) {
    ++dialogsShown;
    dialog.OnInitDialog();
    if (dialogDriver && !stuck_) {
        dialogDriver(dialog);
        // A driver that leaves the dialog open falls into the branch below, even when answers are
        // queued, and the program is told to quit.
        if (dialog.IsEnded()) return dialog.Result();
    }
    if (stuck_ || dialogAnswers_.empty() || dialogDriver) {
        Stuck(true);
        fw::App::Get().PostQuitMessage(0);
        return fw::IDCANCEL;
    }
    DialogAnswer answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    if (!answer.ok) {
        dialog.Click(fw::IDCANCEL);
        return dialog.IsEnded() ? dialog.Result() : fw::IDCANCEL;
    }
    // An answer that does not fit ends the program before anything plays.
    auto refuse = [&](Problem::Kind kind, std::string message) {
        problems.push_back({kind, std::move(message)});
        Stuck(true);
        fw::App::Get().PostQuitMessage(0);
        return fw::IDCANCEL;
    };
    for (const auto& [member, value] : answer.members) {
        std::string why;
        // An empty reason means the member is unknown; a filled one means the field exists but
        // cannot take the value.
        if (dialog.SetMember(member, value, &why)) continue;
        if (!why.empty()) return refuse(Problem::Kind::BadValue, why);
        std::string known;
        for (const auto& n : dialog.MemberNames()) known += (known.empty() ? "" : ", ") + n;
        // The name as the script gave it, cut: it may be anything.
        const std::string name = member.size() > 120 ? member.substr(0, 120) + "..." : member;
        return refuse(Problem::Kind::UnknownField,
                      fw::Format("the dialog has no field %s (its fields: %s)", name.c_str(), known.c_str()));
    }
    // Reached only when every entry was taken, so OK is not pressed on a partly applied answer.
    dialog.Click(fw::IDOK);
    // The dialog refused the entry and stays open, waiting for a correction.
    if (!dialog.IsEnded())
        return refuse(Problem::Kind::RefusedEntry, "the dialog refused the entry: " + dialog.LastError());
    return dialog.Result();
}

int HeadlessPlatform::AnswerMessageBox(const std::string& text, unsigned type) {
    messageBoxLog.push_back(text);
    // The low four bits hold the set of buttons. Boxes other than Yes/No are acknowledged with OK
    // and use up no queued answer.
    if ((type & 0xF) != fw::MB_YESNO) return fw::IDOK;
    if (boxDriver) return boxDriver(text);
    if (boxAnswers_.empty()) {
        Stuck(true);
        fw::App::Get().PostQuitMessage(0);
        return fw::IDNO;
    }
    int a = boxAnswers_.front();
    boxAnswers_.pop_front();
    return a;
}

// The size in force at this moment is used; a later SetClientSize does not touch frames that
// already exist.
void HeadlessPlatform::FrameCreated(fw::Frame& frame) { frame.GetView().SetClientSize(clientSize_); }

}  // namespace headless
