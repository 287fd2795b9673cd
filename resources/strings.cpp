#include "resources/strings.h"

#include <map>

namespace resources {

namespace {

const std::map<int, std::string_view>& Table() {
    static const std::map<int, std::string_view> table = {
        {IDR_MAINFRAME, "Kivo Windows Application"},
        {AFX_IDS_APP_TITLE, "Kivo Windows Application"},
        {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
        {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {IDS_INTRO_QUESTION, "Have you read the Introduction in the Index of the Help menu?"},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
        {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full."},
        {AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1."},
        {AFX_IDS_OPENFILE, "File Open"},
        {AFX_IDS_SAVEFILE, "File Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*)"},
        // Status-bar prompts, keyed by command number.
        {ID_FILE_NEW, "Create a new document"},
        {ID_FILE_OPEN, "Open an existing document"},
        {ID_FILE_CLOSE, "Close the active document"},
        {ID_FILE_SAVE, "Save the active document"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents"},
        {ID_HELP_INDEX, "List Help topics"},
        {ID_HELP_USING, "Display instructions about how to use help"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap"},
        {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
        {ID_VIEW_HIGH_CONTRAST, "Draw with strong, colour-blind-safe colours that a projector shows; remembered"},
        {ID_VIEW_TEACHING_AIDS, "Show the numbers and words a lesson needs beside each picture; remembered"},
        {ID_VIEW_FIXED_SCALE, "With the teaching aids: draw the next Central Limit runs on one x axis for every sample size; remembered"},
        {ID_VIEW_FULL_SCREEN, "Fill the screen with the main window and the active demonstration (F11 again to leave)"},
        {ID_START_DEMO, "Start the demonstration!"},
        {ID_RUN_AGAIN, "Open the demonstration again with the same settings and a fresh run, beside this one"},
        {ID_EDIT_COPY, "Copy the picture and the data of the active demonstration to the clipboard"},
        {ID_SAVE_PICTURE, "Save the active demonstration's picture as a PNG file"},
        {ID_EXPORT_DATA, "Save the active demonstration's data as a CSV file for a spreadsheet"},
        {ID_FILE_PRINT, "Print the active demonstration's picture"},
        {ID_FILE_PRINT_PREVIEW, "Show the printed page of the active demonstration"},
        {ID_OPTIONS_CIRCLES, "The mapping symbols will be circles"},
        {ID_OPTIONS_LETTERS, "The mapping symbols will be letters"},
    };
    return table;
}

}  // namespace

std::string_view LoadString(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? std::string_view{} : it->second;
}

std::string FormatString1(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    if (size_t at = out.find("%1"); at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

}  // namespace resources
