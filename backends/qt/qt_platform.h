#pragma once
#include <QElapsedTimer>
#include <QPalette>
#include <memory>

#include "fw/platform.h"

class QWidget;

namespace qtui {

class HelpViewer;
class MainWindow;

// The framework's platform on Qt. fw owns the main loop: waits block in Qt's event
// processing until input or the next timer is due, so menus, dialogs and other windows
// stay live while a demonstration waits; Qt's handlers only post framework messages.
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

    uint32_t TickCount() override;
    int64_t CalendarSeconds() override;
    void Poll() override;
    bool WaitForInput(std::optional<uint32_t> deadline) override;
    void Refresh() override { RefreshViews(false); }
    void Delay(uint32_t ms) override;
    int RunDialog(fw::Dialog& dialog) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    void ShowHelp(const fw::HelpRequest& request) override;
    void FrameCreated(fw::Frame& frame) override;
    void FrameDestroyed(fw::Frame& frame) override;
    void FrameTitleChanged(fw::Frame& frame) override;
    void SetCapture(int window) override;
    void ReleaseCapture() override;
    void Quit() override;

    // Copies changed views to the screen; at most about 60 times a second unless forced.
    void RefreshViews(bool force);
    // The window dialogs and message boxes belong to: the innermost modal one, else the
    // main window.
    QWidget* DialogParent() const;

private:
    // Waits in Qt's event processing until input arrives or `ms` have passed.
    void WaitQt(std::optional<uint32_t> ms);

    QElapsedTimer clock_;
    MainWindow* window_ = nullptr;
    std::unique_ptr<HelpViewer> help_;
    QPalette dialogPalette_;
    bool dialogColours_ = false;
    uint32_t lastPoll_ = 0;
    uint32_t lastRefresh_ = 0;
    bool refreshed_ = false;
};

}  // namespace qtui
