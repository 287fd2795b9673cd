#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fw/message.h"
#include "fw/platform.h"
#include "gfx/geometry.h"

namespace web {

// `s` as a JSON string.
std::string Quote(const std::string& s);

// The key of a browser key event, by its `code` ("KeyA", "Numpad0", "ArrowLeft");
// `typedDigit` tells a keypad digit (Num Lock on) from its navigation twin. None for a key
// the page leaves to the browser.
fw::Key BrowserKey(std::string_view code, bool typedDigit);

// The browser as a platform: the page's own event loop turns the framework's loop (see
// main.cpp), the views' bitmaps go to the page's canvas, and dialogs, message boxes and
// help are HTML the page builds (kivo.js).
class WebPlatform : public fw::Platform {
public:
    WebPlatform(int64_t calendarSeconds, gfx::Size clientSize);

    uint32_t TickCount() override;
    int64_t CalendarSeconds() override;
    void Poll() override {}
    // The page's loop never waits here: App::Turn is its only entry.
    bool WaitForInput(std::optional<uint32_t>) override { return true; }
    void Refresh() override;
    // What the last Refresh asked for, on the canvas now.
    void Paint();

    void OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) override;
    void CloseDialog(fw::Dialog& dialog) override;
    void OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                        std::function<void(int)> done) override;
    void ShowHelp(const fw::HelpRequest& request) override;
    void FrameCreated(fw::Frame& frame) override;
    void FrameDestroyed(fw::Frame& frame) override;
    void FrameTitleChanged(fw::Frame& frame) override;
    bool WindowsMayResize() const override { return false; }
    // What a screen reader should hear as it happens: the page's polite live region.
    void Announce(int window, const std::string& text) override;
    // A text shown in passing (a formula line) waits behind one that matters.
    void AnnouncePassing(int window, const std::string& text) override;

    // A clock that only the page moves (kivo_advance), for pictures that must equal the
    // render tool's: its virtual clock, with input at exact times.
    void UseVirtualClock() { virtual_ = true; }
    bool VirtualClock() const { return virtual_; }
    void Advance(uint32_t to) {
        if (int32_t(to - now_) > 0) now_ = to;
    }

    // Answers given in the page's address: the first settings dialog is answered OK with
    // these members, the message boxes with these buttons in order.
    bool answerFirstDialog = false;
    std::vector<std::pair<std::string, std::string>> firstDialogMembers;
    std::deque<int> boxAnswers;
    // What an address needs to open a window's run again: its settings as its dialog took
    // them, and the calendar second its run last read (the seed comes from it).
    struct RunLink {
        std::vector<std::pair<std::string, std::string>> members;
        int64_t second = -1;
    };
    const RunLink* LinkOf(fw::WindowId id) const {
        const auto it = links_.find(id);
        return it == links_.end() ? nullptr : &it->second;
    }
    // Why the address's settings were refused (the render tool's words), "" when they fit.
    std::string addressProblem;

    // From the page: the open dialog's entries and clicks, a message box's button.
    void SetDialogText(int id, const std::string& text);
    void SetDialogChecked(int id, bool checked);
    void SelectDialogItem(int id, int row);
    void ClickDialog(int id);
    void AnswerBox(int result);
    // Puts the active window on the canvas when another was shown (it repaints), or
    // clears the canvas when none is open.
    void ShowActive();

private:
    void ShowDialogForm();
    int64_t calendar_;
    gfx::Size clientSize_;
    double start_;
    bool virtual_ = false;
    uint32_t now_ = 0;
    void Answered(fw::Dialog& dialog);
    std::map<fw::WindowId, RunLink> links_;
    fw::WindowId dialogFrame_ = 0;
    fw::Dialog* dialog_ = nullptr;
    std::function<void(int)> dialogDone_;
    std::function<void(int)> boxDone_;
    bool boxOpen_ = false;
    fw::WindowId shown_ = 0;
    bool paintPending_ = false;
    // The newest text said in passing (a run's formula line), handed to the page with the
    // next paint: the live region only ever shows the newest of those between two frames.
    std::string passing_;
    bool passingPending_ = false;
    void SayPassing();
};

}  // namespace web
