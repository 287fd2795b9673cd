#pragma once
#include <optional>

#include "app/shell.h"
#include "fw/cmd_ui.h"
#include "gfx/geometry.h"
#include "resources/ids.h"

namespace app {

// The main window: menu bar, toolbar, status bar, the demonstration windows in its client
// area, and the fonts, pens and reference size W x H that every view borrows.
class CMainFrame {
public:
    static constexpr int kToolBarId = resources::IDW_TOOLBAR, kStatusBarId = resources::IDW_STATUS_BAR;

    explicit CMainFrame(Shell& shell) : shell_(shell) {}

    // Creation: 0 on success, -1 on failure. `page` fixes W x H instead of the client
    // area (the --page option).
    int OnCreate(std::optional<gfx::Size> page);

    // The frame's own commands: help, bars, window arrangement (the last two where the
    // shell arranges windows).
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, fw::CmdUI& ui);

private:
    Shell& shell_;
};

}  // namespace app
