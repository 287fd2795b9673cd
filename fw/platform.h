#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {

class Dialog;
class Frame;

enum MessageBoxType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum DialogResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDYES = 6, IDNO = 7 };

struct HelpRequest {
    enum class Kind { Context, Index, UsingHelp };
    Kind kind = Kind::Context;
    unsigned context = 0;
};

// What a backend (real windows, or scripted and headless) provides to the framework.
class Platform {
public:
    virtual ~Platform() = default;

    // Millisecond clock and calendar clock in seconds.
    virtual uint32_t TickCount() = 0;
    virtual int64_t CalendarSeconds() = 0;
    // The calendar clock in microseconds, and a number for this machine: what a modern
    // generator is seeded from, so that two machines started in the same second differ.
    virtual int64_t CalendarMicroseconds() { return CalendarSeconds() * 1000000; }
    virtual uint64_t MachineNumber() { return 0; }

    // Hands pending input to the framework's queue without blocking.
    virtual void Poll() = 0;
    // Blocks until input may be pending or the clock reaches `deadline` (a TickCount value).
    // Returns false when nothing can ever arrive again (a script has run out).
    virtual bool WaitForInput(std::optional<uint32_t> deadline) = 0;
    // Shows what has been drawn since the last refresh.
    virtual void Refresh() = 0;
    // A run begins a delay of `ms`: what it has drawn is to be seen now.
    virtual void DelayStarted(uint32_t /*ms*/) { Refresh(); }

    // Opens a modal dialog without waiting for it: `done` gets its end result when it closes,
    // perhaps at once. Nothing may block: the framework's loop goes on meanwhile.
    virtual void OpenDialog(Dialog& dialog, std::function<void(int)> done) = 0;
    // Closes an open dialog without an answer: its owner has gone.
    virtual void CloseDialog(Dialog& dialog) = 0;
    // Shows a message box; `done` (if any) gets the button chosen.
    virtual void OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                                std::function<void(int)> done) = 0;
    virtual void ShowHelp(const HelpRequest& request) = 0;

    // Window life: a frame was created (the backend sets its view's client size) or is
    // about to be destroyed; a frame's title changed.
    virtual void FrameCreated(Frame& frame) = 0;
    virtual void FrameDestroyed(Frame& frame) = 0;
    virtual void FrameTitleChanged(Frame&) {}
    // The frame's view has had its initial update: its page is known.
    virtual void FrameInitialized(Frame&) {}
    virtual void SetCapture(int /*window*/) {}
    virtual void ReleaseCapture() {}
    // A window's run has something for a screen reader to say now.
    virtual void Announce(int /*window*/, const std::string& /*text*/) {}
    // What a run shows in passing, as a formula line: one a newer one may replace before
    // a screen reader has said it, and that gives way to any other announcement.
    virtual void AnnouncePassing(int window, const std::string& text) { Announce(window, text); }
    // The main loop has quit.
    virtual void Quit() {}
    // Whether a window's size can change after it was created. Where it cannot, a view
    // keeps no log to draw a run again at another size.
    virtual bool WindowsMayResize() const { return true; }
};

}  // namespace fw
