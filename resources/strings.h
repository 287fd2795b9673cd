#pragma once
#include <string>
#include <string_view>

// The program's string table: window titles, status-bar texts, command prompts and the
// framework's file messages, keyed by resource number.
namespace resources {

enum StringId : int {
    IDR_MAINFRAME = 2,            // main window title, main menu, toolbar bitmap, icon
    AFX_IDS_APP_TITLE = 57344,    // application title, caption of its message boxes
    AFX_IDS_IDLEMESSAGE = 57345,
    AFX_IDS_HELPMODEMESSAGE = 57346,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    IDS_INTRO_QUESTION = 61440,
    AFX_IDP_FAILED_TO_OPEN_DOC = 61441,
    AFX_IDP_FAILED_ACCESS_WRITE = 61442,
    AFX_IDP_FAILED_DISK_FULL = 61443,
    AFX_IDP_FAILED_IO_ERROR_WRITE = 61444,
    AFX_IDS_OPENFILE = 61445,     // file dialog titles
    AFX_IDS_SAVEFILE = 61446,
    AFX_IDS_ALLFILTER = 61447,
};

// The string of resource number `id`; empty when there is none. A command's string is
// its status-bar prompt.
std::string_view LoadString(int id);

// `pattern` with %1 replaced by `arg` (the framework's one-argument message format).
std::string FormatString1(std::string_view pattern, std::string_view arg);

}  // namespace resources
