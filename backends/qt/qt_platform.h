#pragma once
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "fw/platform.h"

class QDialog;
class QWidget;

namespace qtui {

class Announcer;
class HelpViewer;
class MainWindow;

// The framework's platform on Qt. fw owns the main loop: waits block in Qt's event
// processing until input or the next timer is due, so menus, dialogs and other windows
// stay live while a demonstration waits; Qt's handlers only post framework messages.
// Dialogs and message boxes are opened and left open: their answers arrive from Qt's
// event processing, and no Qt event loop of their own ever runs.
class QtPlatform : public fw::Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    void SetMainWindow(MainWindow* window) { window_ = window; }
    MainWindow* Window() const { return window_; }
    // Dialogs and message boxes get these colours.
    void SetDialogColours(const QPalette& palette);
    void ApplyDialogColours(QWidget* widget) const;
    HelpViewer* Help() const { return help_.get(); }
    // What says the runs' announcements; null before the first.
    Announcer* Announcements() const;

    uint32_t TickCount() override;
    int64_t CalendarSeconds() override;
    int64_t CalendarMicroseconds() override;
    uint64_t MachineNumber() override;
    void Poll() override;
    bool WaitForInput(std::optional<uint32_t> deadline) override;
    void Refresh() override { RefreshViews(false); }
    // A run's delay shows its step now, as the pointer of a spinner turns.
    void DelayStarted(uint32_t) override { RefreshViews(true); }
    void Announce(int window, const std::string& text) override;
    void AnnouncePassing(int window, const std::string& text) override;
    void OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) override;
    void CloseDialog(fw::Dialog& dialog) override;
    void OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                        std::function<void(int)> done) override;
    void ShowHelp(const fw::HelpRequest& request) override;
    void FrameCreated(fw::Frame& frame) override;
    void FrameDestroyed(fw::Frame& frame) override;
    void FrameTitleChanged(fw::Frame& frame) override;
    void FrameInitialized(fw::Frame& frame) override;
    void SetCapture(int window) override;
    void ReleaseCapture() override;
    void Quit() override;

    // Copies changed views to the screen; at most about 60 times a second unless forced.
    void RefreshViews(bool force);
    // The window dialogs and message boxes belong to: the innermost modal one, else the
    // main window.
    QWidget* DialogParent() const;
    // Dialogs and message boxes open now.
    int OpenDialogs() const { return int(open_.size()); }

private:
    // A dialog or message box that is open, with who gets its answer.
    struct Open {
        QDialog* window = nullptr;
        fw::Dialog* dialog = nullptr;  // null for a message box
        std::function<void(int)> done;
        int answer = 0;  // a message box: Esc's answer until a button is clicked
        QMetaObject::Connection finished, destroyed;
    };
    void Track(QDialog* window, fw::Dialog* dialog, std::function<void(int)> done);
    // The window has ended: it goes, and its answer is handed on.
    void Finished(QDialog* window);
    // Closes the window without an answer.
    void Discard(Open& entry);
    Open* Find(const QDialog* window);
    // Waits in Qt's event processing until input arrives or `ms` have passed.
    void WaitQt(std::optional<uint32_t> ms);
    // The toolbar's and the status bar's states, when anything may have changed them.
    void UpdateShellState();

    QElapsedTimer clock_;
    void Say(int window, const std::string& text, bool passing);

    MainWindow* window_ = nullptr;
    // Says the runs' announcements; a child of the main window, made with the first.
    QPointer<Announcer> announcer_;
    std::unique_ptr<HelpViewer> help_;
    QPalette dialogPalette_;
    bool dialogColours_ = false;
    uint32_t lastPoll_ = 0;
    uint32_t lastRefresh_ = 0;
    bool refreshed_ = false;
    bool stale_ = false;  // a refresh was put off by the rate limit
    // Something woke the loop or a run went on since the toolbar and the key hint were
    // last brought up to date: they are, before the next wait.
    bool shellStale_ = true;
    std::vector<Open> open_;
};

}  // namespace qtui
