/*
 * Builds the table that turns key presses into command ids; CKivoApp::InitCommands hands it to the
 * framework once, at start-up.
 */
#include "app/accelerators.h"

#include "fw/keys.h"
#include "resources/ids.h"

namespace app {

std::vector<fw::Accelerator> KivoAccelerators() {
    using namespace fw;
    constexpr int kPrint = ID_FILE_PRINT, kCopy = ID_EDIT_COPY;
    // Used where two shortcuts share a command, so that both rows send one id: Ctrl+Z and
    // Alt+Backspace both give 57643.
    constexpr int kUndo = 57643, kCut = 57635, kPaste = 57637;
    constexpr int kNextPane = 57680, kPrevPane = 57681;
    // A key may appear in several rows as long as its modifiers differ: Insert copies with Ctrl
    // and pastes with Shift.
    return {
        {Key::N, kModControl, ID_FILE_NEW},
        {Key::O, kModControl, ID_FILE_OPEN},
        {Key::S, kModControl, ID_FILE_SAVE},
        {Key::P, kModControl, kPrint},
        {Key::Z, kModControl, kUndo},
        {Key::Backspace, kModAlt, kUndo},
        {Key::X, kModControl, kCut},
        {Key::Delete, kModShift, kCut},
        {Key::C, kModControl, kCopy},
        {Key::Insert, kModControl, kCopy},
        {Key::V, kModControl, kPaste},
        {Key::Insert, kModShift, kPaste},
        {Key::F6, 0, kNextPane},
        {Key::F6, kModShift, kPrevPane},
        {Key::F1, 0, ID_HELP},
        {Key::F1, kModShift, ID_CONTEXT_HELP},
        // Closing a window, as on other desktops.
        {Key::W, kModControl, ID_FILE_CLOSE},
        {Key::F4, kModControl, ID_FILE_CLOSE},
        {Key::F11, 0, resources::ID_VIEW_FULL_SCREEN},
        // Quitting, as on other desktops.
        {Key::Q, kModControl, ID_APP_EXIT},
    };
}

}  // namespace app
