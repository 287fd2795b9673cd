#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fw/message.h"
#include "fw/platform.h"
#include "gfx/geometry.h"

namespace headless {

// Scripted input on a virtual clock. When a wait has nothing to deliver, time jumps to
// the next timer or scripted event; when nothing can come any more, the platform says so.
class HeadlessPlatform : public fw::Platform {
public:
    // Target of a scripted event: the active window at the time it is delivered.
    static constexpr fw::WindowId kActiveWindow = -1;

    struct DialogAnswer {
        bool ok = true;
        std::vector<std::pair<std::string, std::string>> members;  // member, entry
    };

    // Something in the script that did not fit what the program asked.
    struct Problem {
        enum class Kind {
            UnknownField,  // an answer named a member the dialog does not have
            RefusedEntry,  // the dialog refused the entries and stayed open
            BadValue,      // an answer the field cannot take (a radio button not there)
            NeverEnds,     // a run went on with nothing left to come and was cut off
        };
        Kind kind;
        std::string message;  // for the user
    };

    HeadlessPlatform(int64_t calendarSeconds, gfx::Size clientSize, int32_t calendarMicros = 0);

    // Input, in the order it is to arrive. `msg.pt` of mouse events is in logical page
    // coordinates; it is turned into device pixels of the target view on delivery.
    void AddEvent(uint32_t atMs, const fw::Msg& msg);
    // Press and release, with `mods` (fw::kModShift) held.
    void AddKey(uint32_t atMs, fw::Key key, unsigned mods = 0);
    // Something the user does to a window that is not a message (resize it, uncover it).
    void AddCall(uint32_t atMs, std::function<void()> call);
    void AddDialogAnswer(DialogAnswer answer) { dialogAnswers_.push_back(std::move(answer)); }
    void AddMessageBoxAnswer(int answer) { boxAnswers_.push_back(answer); }
    // Dialog answers no dialog has taken yet.
    size_t UnusedDialogAnswers() const { return dialogAnswers_.size(); }
    void SetClientSize(gfx::Size size) { clientSize_ = size; }
    // A script that never resizes a window says so: its runs then keep no drawing log.
    bool windowsMayResize = true;
    bool WindowsMayResize() const override { return windowsMayResize; }
    // How long the clock may run on past the last scripted event with only timers left,
    // when nothing runs. A run goes on to its end: the longest the dialogs allow take days
    // of program time. One still going after kRunLimitMs never ends, and is cut off before
    // the 32-bit clock could wrap.
    void SetIdleLimit(uint32_t ms) { idleLimitMs_ = ms; }
    static constexpr uint32_t kRunLimitMs = 20u * 24u * 3600u * 1000u;

    // Called once, at the moment nothing more can happen: `waiting` is true when
    // something (a run, a dialog, a message box) still waited for input.
    std::function<void(bool waiting)> onStuck;
    // When set, drives every dialog instead of the queued answers (clicks, entries), and
    // answers every Yes/No box: tests that play a user.
    std::function<void(fw::Dialog&)> dialogDriver;
    std::function<int(const std::string& text)> boxDriver;
    // Called where the desktop would show what has been drawn: at every wait and delay.
    std::function<void()> onRefresh;
    // Called just before a window goes away.
    std::function<void(fw::Frame&)> onFrameDestroyed;

    // What happened, for tests and the render tool.
    std::vector<fw::HelpRequest> helpLog;
    std::vector<std::string> messageBoxLog;
    std::vector<Problem> problems;
    struct Announcement {
        int window;
        uint32_t at;  // the virtual clock
        std::string text;
    };
    std::vector<Announcement> announcements;
    // Off where nothing reads them: a run announces every formula line it shows.
    bool keepAnnouncements = true;
    int dialogsShown = 0;
    bool stuck() const { return stuck_; }
    bool waiting() const { return waiting_; }

    uint32_t TickCount() override { return now_; }
    int64_t CalendarSeconds() override {
        return calendar0_ + (int64_t(micros0_) + int64_t(now_) * 1000) / 1000000;
    }
    // The fraction of a second given: the virtual clock starts there.
    int64_t CalendarMicroseconds() override { return calendar0_ * 1000000 + micros0_ + int64_t(now_) * 1000; }
    void Poll() override;
    bool WaitForInput(std::optional<uint32_t> deadline) override;
    void Refresh() override {
        if (onRefresh) onRefresh();
    }
    // Dialogs and message boxes are answered at once, from the queued answers or the drivers.
    void OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) override;
    void CloseDialog(fw::Dialog&) override {}
    void OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                        std::function<void(int)> done) override;
    void ShowHelp(const fw::HelpRequest& request) override { helpLog.push_back(request); }
    void Announce(int window, const std::string& text) override {
        if (keepAnnouncements) announcements.push_back({window, now_, text});
    }
    void FrameCreated(fw::Frame& frame) override;
    void FrameDestroyed(fw::Frame& frame) override {
        if (onFrameDestroyed) onFrameDestroyed(frame);
    }

private:
    struct Scripted {
        uint32_t at;
        fw::Msg msg;
        std::function<void()> call;
    };
    void Deliver(const Scripted& ev);
    int AnswerDialog(fw::Dialog& dialog);
    int AnswerMessageBox(const std::string& text, unsigned type);
    // Nothing can arrive any more while `waiting` says whether someone waits.
    void Stuck(bool waiting);

    int64_t calendar0_;
    int32_t micros0_ = 0;  // 0 to 999999
    gfx::Size clientSize_;
    uint32_t now_ = 0;
    uint32_t idleLimitMs_ = 600000;
    std::deque<Scripted> events_;
    std::deque<DialogAnswer> dialogAnswers_;
    std::deque<int> boxAnswers_;
    uint32_t lastEventAt_ = 0;
    bool stuck_ = false;
    bool waiting_ = false;
};

}  // namespace headless
