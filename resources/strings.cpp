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
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        // Status-bar prompts, keyed by command number.
        {57600, "Create a new document"},
        {57601, "Open an existing document"},
        {57602, "Close the active document"},
        {57603, "Save the active document"},
        {57665, "Quit the application; prompts to save documents"},
        {57666, "List Help topics"},
        {57667, "Display instructions about how to use help"},
        {57650, "Arrange windows so they overlap"},
        {57651, "Arrange windows as non-overlapping tiles"},
        {59392, "Show or hide the toolbar"},
        {59393, "Show or hide the status bar"},
        {32775, "Start the demonstration!"},
        {32773, "The mapping symbols will be circles"},
        {32774, "The mapping symbols will be letters"},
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
