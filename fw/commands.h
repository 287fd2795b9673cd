#pragma once

namespace fw {

// The framework's own commands, which every frame understands; a program numbers its
// own below these.
enum FrameworkCommand : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57667,
    ID_CONTEXT_HELP = 57668,
    ID_HELP = 57669,
    ID_DEFAULT_HELP = 57670,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
};

// Help topics: windows and dialogs have theirs by resource number, menu commands and
// toolbar buttons (in click-for-help mode) by command number.
constexpr unsigned kHelpResourceBase = 0x20000, kHelpCommandBase = 0x10000;
constexpr unsigned HelpContextOf(int resource) { return kHelpResourceBase + unsigned(resource); }
constexpr unsigned HelpContextOfCommand(int command) { return kHelpCommandBase + unsigned(command); }

}  // namespace fw
