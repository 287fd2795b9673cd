#include "app/main_frame.h"

#include "core/frame_resources.h"
#include "fw/app.h"
#include "resources/strings.h"

namespace app {

int CMainFrame::OnCreate(std::optional<gfx::Size> page) {
    // The window itself.
    if (!shell_.CreateMainWindow(std::string(resources::LoadString(resources::IDR_MAINFRAME)))) return -1;
    // Toolbar: new document, about, context help, without separators.
    const std::vector<ToolButton> buttons = {{0, fw::ID_FILE_NEW}, {1, fw::ID_APP_ABOUT}, {2, fw::ID_CONTEXT_HELP}};
    if (!shell_.CreateToolBar(kToolBarId, buttons)) return -1;
    // Status bar: message pane, CAP, NUM, SCRL.
    const std::vector<int> indicators = {0, resources::ID_INDICATOR_CAPS, resources::ID_INDICATOR_NUM,
                                         resources::ID_INDICATOR_SCRL};
    if (!shell_.CreateStatusBar(kStatusBarId, indicators)) return -1;
    // A maximize request naming the frame itself has no effect here.
    // Fonts at the screen's resolution, pens, and W x H from the client area.
    const int r = shell_.ScreenPixelsPerInchY();
    const gfx::Size client = page.value_or(shell_.MainClientSize());
    core::InstallResources(core::FrameResources::Create(r > 0 ? r : 96, client));
    return 0;
}

namespace {

// The commands that arrange the main window, which a shell may not offer.
bool ArrangesWindow(int id) {
    switch (id) {
        case fw::ID_CONTEXT_HELP:
        case fw::ID_VIEW_TOOLBAR:
        case fw::ID_VIEW_STATUS_BAR:
        case fw::ID_WINDOW_CASCADE:
        case fw::ID_WINDOW_TILE_HORZ:
        case resources::ID_VIEW_FULL_SCREEN: return true;
        default: return false;
    }
}

}  // namespace

bool CMainFrame::OnCommand(int id) {
    fw::App& app = fw::App::Get();
    if (ArrangesWindow(id) && !shell_.ArrangesWindows()) return false;
    switch (id) {
        case fw::ID_HELP_INDEX:
        case fw::ID_DEFAULT_HELP: app.HelpIndex(); return true;
        case fw::ID_HELP_USING: app.HelpUsing(); return true;
        case fw::ID_CONTEXT_HELP: shell_.EnterContextHelpMode(); return true;
        case fw::ID_VIEW_TOOLBAR: shell_.ShowBar(kToolBarId, !shell_.IsBarVisible(kToolBarId)); return true;
        case fw::ID_VIEW_STATUS_BAR: shell_.ShowBar(kStatusBarId, !shell_.IsBarVisible(kStatusBarId)); return true;
        case fw::ID_WINDOW_CASCADE: shell_.CascadeFrames(); return true;
        case fw::ID_WINDOW_TILE_HORZ: shell_.TileFrames(); return true;
        case resources::ID_VIEW_FULL_SCREEN: shell_.SetFullScreen(!shell_.IsFullScreen()); return true;
        default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (ArrangesWindow(id) && !shell_.ArrangesWindows()) return false;
    switch (id) {
        case fw::ID_HELP_INDEX:
        case fw::ID_DEFAULT_HELP:
        case fw::ID_HELP_USING:
        case fw::ID_CONTEXT_HELP:
        // Help on This opens the help of what is active, as F1 does: never greyed.
        case fw::ID_HELP:
        case fw::ID_WINDOW_CASCADE:
        case fw::ID_WINDOW_TILE_HORZ: ui.Enable(); return true;
        case fw::ID_VIEW_TOOLBAR:
            ui.Enable();
            ui.SetCheck(shell_.IsBarVisible(kToolBarId));
            return true;
        case fw::ID_VIEW_STATUS_BAR:
            ui.Enable();
            ui.SetCheck(shell_.IsBarVisible(kStatusBarId));
            return true;
        case resources::ID_VIEW_FULL_SCREEN:
            ui.Enable();
            ui.SetCheck(shell_.IsFullScreen());
            return true;
        default: return false;
    }
}

}  // namespace app
