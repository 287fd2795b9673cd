#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/message.h"
#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/geometry.h"

namespace app {

// One line of a file dialog's type list: its text and the patterns it matches.
struct FileFilter {
    std::string name;     // "Alp Files (*.alp)"
    std::string pattern;  // "*.alp"
};

struct ToolButton {
    int image;  // index into the toolbar bitmap
    int command;
};

// What the application needs from the windowing platform beyond fw::Platform: the main
// window with its bars, file dialogs, window arrangement, help mode, the clipboard and
// printing. The desktop's windows are one; a browser page, with its downloads, another.
class Shell {
public:
    virtual ~Shell() = default;

    // Start-up.
    virtual void SetDialogColours(gfx::Color background, gfx::Color text) = 0;
    // Where the profile KIVO.INI is looked for; empty when there is none, and then the
    // settings last as long as the program.
    virtual std::string ProfilePath() = 0;

    // Main frame creation; each returns false on failure.
    virtual bool CreateMainWindow(const std::string& title) = 0;
    virtual bool CreateToolBar(int id, const std::vector<ToolButton>& buttons) = 0;
    virtual bool CreateStatusBar(int id, const std::vector<int>& indicators) = 0;
    // Pixels per logical inch, vertically, of the screen the main window is on.
    virtual int ScreenPixelsPerInchY() = 0;
    // The main window's client area (below the menu bar), in pixels.
    virtual gfx::Size MainClientSize() = 0;
    virtual void AcceptDroppedFiles() = 0;
    virtual void ShowMainWindow() = 0;

    // The bars, by identifier.
    virtual bool IsBarVisible(int id) = 0;
    virtual void ShowBar(int id, bool show) = 0;

    // Demonstration windows.
    virtual void ActivateFrame(fw::WindowId id) = 0;
    virtual void CascadeFrames() = 0;
    virtual void TileFrames() = 0;  // one above the other
    // Two windows beside each other, each in its half of the area, the right one active.
    virtual void PlaceSideBySide(fw::WindowId left, fw::WindowId right) = 0;
    // The main window on the whole screen and the active demonstration filling it, or
    // both back as they were.
    virtual void SetFullScreen(bool on) = 0;
    virtual bool IsFullScreen() = 0;

    // Click-for-help mode: the next click names what to get help on.
    virtual void EnterContextHelpMode() = 0;
    // Whether the user arranges the main window: shows and hides its bars, cascades or
    // tiles its windows, puts it on the whole screen, clicks for help. Without it those
    // commands stay disabled.
    virtual bool ArrangesWindows() = 0;
    // Exit: the program ends, or, where it cannot end itself, closes its windows.
    virtual void Exit() = 0;

    // File dialogs. Neither waits: `done` gets the file chosen, or nothing when cancelled,
    // once the dialog closes (perhaps at once); never if the main window goes first.
    using FileChosen = std::function<void(std::optional<std::string>)>;
    virtual void OpenFileDialog(const std::string& title, const std::vector<FileFilter>& filters, FileChosen done) = 0;
    virtual void SaveFileDialog(const std::string& title, const std::vector<FileFilter>& filters,
                                const std::string& proposedName, FileChosen done) = 0;
    // A file the user saved (a document, a picture, data) has been written whole, for the
    // shell to hand on.
    virtual void FileSaved(const std::string& path) = 0;

    // Puts a picture and its data as tab-separated text on the clipboard together, so a
    // slide takes the picture and a spreadsheet the table.
    virtual void CopyToClipboard(const gfx::Bitmap& picture, const std::string& text) = 0;
    // The program's part in printing to a file.
    struct PrintToFile {
        // False, having said why, when `path` is nothing to print into: a pipe, a device, a
        // folder, a read-only file.
        std::function<bool(const std::string& path)> check;
        // Puts the whole printed document at `path`, or says why not (an empty `content`:
        // the page could not be drawn). False when nothing was written.
        std::function<bool(const std::string& path, const std::string& content)> write;
        // The picture drawn afresh at a size in device pixels, for a page finer than the
        // window; empty where there is only the window's picture.
        std::function<gfx::Bitmap(gfx::Size)> pictureAt;
        // The name a file printed to is proposed with, without its folder and extension.
        std::string documentName;
    };
    // The platform's print dialog, or its print preview, for one page: the heading lines
    // above the picture scaled to the page. Does not wait.
    virtual void PrintPicture(const gfx::Bitmap& picture, const std::vector<std::string>& heading, bool preview,
                              PrintToFile toFile) = 0;
};

}  // namespace app
