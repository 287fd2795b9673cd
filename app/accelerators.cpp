/*
 * Builds the table that ties key and modifier pairs to command ids. Several commands have two
 * chords, such as copying by Ctrl+C or Ctrl+Insert, and both rows then share one id.
 * CKivoApp::InitInstance hands the result to the framework once, at start.
 */
#include "app/accelerators.h"

#include "fw/keys.h"
#include "resources/ids.h"

namespace app {

std::vector<fw::Accelerator> KivoAccelerators() {
    using namespace fw;
    constexpr int kPrint = ID_FILE_PRINT, kCopy = ID_EDIT_COPY;
    // CKivoApp::OnCommand has no case for these three ids or the two pane ids below.
    constexpr int kUndo = 57643, kCut = 57635, kPaste = 57637;
    constexpr int kNextPane = 57680, kPrevPane = 57681;
    return {
        {'N', kModControl, ID_FILE_NEW},
        {'O', kModControl, ID_FILE_OPEN},
        {'S', kModControl, ID_FILE_SAVE},
        {'P', kModControl, kPrint},
        {'Z', kModControl, kUndo},
        {VK_BACK, kModAlt, kUndo},
        {'X', kModControl, kCut},
        {VK_DELETE, kModShift, kCut},
        {'C', kModControl, kCopy},
        {VK_INSERT, kModControl, kCopy},
        {'V', kModControl, kPaste},
        {VK_INSERT, kModShift, kPaste},
        {VK_F6, 0, kNextPane},
        {VK_F6, kModShift, kPrevPane},
        {VK_F1, 0, ID_HELP},
        {VK_F1, kModShift, ID_CONTEXT_HELP},
        // Closing a window, as on other desktops.
        {'W', kModControl, ID_FILE_CLOSE},
        {VK_F4, kModControl, ID_FILE_CLOSE},
        {VK_F11, 0, resources::ID_VIEW_FULL_SCREEN},
    };
}

}  // namespace app
