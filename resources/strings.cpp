/*
 * Keeps the program's texts in one table keyed by resource number and hands them out translated.
 * The table stores the source-language text, and translation happens at each lookup, not when the
 * table is built. A message with a variable part is fetched by LoadString and then completed by
 * FormatString1.
 */
#include "resources/strings.h"

#include <map>

#include "fw/i18n.h"

namespace resources {

namespace {

// Built on the first call and shared from then on, so a lookup does not depend on the order in
// which other static objects are initialised.
const std::map<int, std::string_view>& Table() {
    // Numbers from several enums meet here as plain ints, so they must differ from one another:
    // the map keeps one entry for a number, and a second would be dropped.
    static const std::map<int, std::string_view> table = {
        {IDR_MAINFRAME, N_("Kivo")},
        {AFX_IDS_APP_TITLE, N_("Kivo")},
        {AFX_IDS_IDLEMESSAGE, N_("For Help, press F1")},
        {AFX_IDS_HELPMODEMESSAGE, N_("Select an object on which to get Help")},
        {ID_INDICATOR_CAPS, N_("CAP")},
        {ID_INDICATOR_NUM, N_("NUM")},
        {ID_INDICATOR_SCRL, N_("SCRL")},
        {IDS_INTRO_QUESTION, N_("Have you read the Introduction in the Index of the Help menu?")},
        {AFX_IDP_FAILED_TO_OPEN_DOC, N_("Failed to open document.")},
        {AFX_IDP_FAILED_ACCESS_WRITE, N_("Unable to write to %1, it is read-only or opened by someone else.")},
        {AFX_IDP_FAILED_DISK_FULL, N_("Destination disk drive is full.")},
        {AFX_IDP_FAILED_IO_ERROR_WRITE, N_("An unexpected error occurred while writing %1.")},
        {AFX_IDS_OPENFILE, N_("File Open")},
        {AFX_IDS_SAVEFILE, N_("File Save As")},
        {AFX_IDS_ALLFILTER, N_("All Files (*)")},
        // Status-bar prompts, keyed by command number.
        {ID_FILE_NEW, N_("Create a new document")},
        {ID_FILE_OPEN, N_("Open an existing document")},
        {ID_FILE_CLOSE, N_("Close the active document")},
        {ID_FILE_SAVE, N_("Save the active document")},
        {ID_APP_EXIT, N_("Quit the application; prompts to save documents")},
        {ID_HELP_INDEX, N_("List Help topics")},
        {ID_HELP_USING, N_("Display instructions about how to use help")},
        {ID_WINDOW_CASCADE, N_("Arrange windows so they overlap")},
        {ID_WINDOW_TILE_HORZ, N_("Arrange windows as non-overlapping tiles")},
        {ID_VIEW_TOOLBAR, N_("Show or hide the toolbar")},
        {ID_VIEW_STATUS_BAR, N_("Show or hide the status bar")},
        {ID_VIEW_HIGH_CONTRAST, N_("Draw with strong, colour-blind-safe colours that a projector shows; remembered")},
        {ID_VIEW_TEACHING_AIDS, N_("Show the numbers and words a lesson needs beside each picture; remembered")},
        {ID_VIEW_FIXED_SCALE,
         N_("With the teaching aids: draw the next Central Limit runs on one x axis for every sample size; remembered")},
        {ID_VIEW_RANDOM_CLASSIC,
         N_("Draw the next runs from the classic random numbers, as the classic pictures are; remembered")},
        {ID_VIEW_RANDOM_MODERN,
         N_("Draw the next runs from a modern random generator, free of the classic one's patterns; remembered")},
        {ID_VIEW_FULL_SCREEN,
         N_("Fill the screen with the main window and the active demonstration (F11 again to leave)")},
        {ID_START_DEMO, N_("Start the demonstration!")},
        {ID_RUN_AGAIN, N_("Open the demonstration again with the same settings and a fresh run, beside this one")},
        {ID_EDIT_COPY, N_("Copy the picture and the data of the active demonstration to the clipboard")},
        {ID_SAVE_PICTURE, N_("Save the active demonstration's picture as a PNG file")},
        {ID_EXPORT_DATA, N_("Save the active demonstration's data as a CSV file for a spreadsheet")},
        {ID_FILE_PRINT, N_("Print the active demonstration's picture")},
        {ID_FILE_PRINT_PREVIEW, N_("Show the printed page of the active demonstration")},
        {ID_OPTIONS_CIRCLES, N_("The mapping symbols will be circles")},
        {ID_OPTIONS_LETTERS, N_("The mapping symbols will be letters")},
    };
    return table;
}

}  // namespace

// An unknown number is not an error: the caller gets an empty view and has to cope with it.
std::string_view LoadString(int id) {
    auto it = Table().find(id);
    // Comparing with the end of a second Table() call is valid because both calls return the same
    // map. The end test must come before the entry is read.
    return it == Table().end() ? std::string_view{} : fw::Tr(it->second);
}

// With the argument "a.csv", "Unable to write to %1, it is..." becomes "Unable to write to a.csv,
// it is...".
std::string FormatString1(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    // Replaces the first %1 alone and does not scan the result again, so a %1 inside the argument
    // stays as it is. A pattern without the marker comes back unchanged.
    if (size_t at = out.find("%1"); at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

}  // namespace resources
