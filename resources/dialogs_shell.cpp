/*
 * Fills in the layout of one dialog, the list from which a document type is chosen, in a map that
 * the caller owns and passes in by reference.
 */
#include "resources/dialog_sets.h"
#include "fw/i18n.h"
#include "resources/dialogs.h"

namespace resources {

// Map key and first field are the same number, so change both together; assigning through
// operator[] replaces an entry already stored under it.
void AddShellDialogs(std::map<int, fw::DialogTemplate>& t) {
    using fw::ControlKind;
    using fw::ControlTemplate;
    using fw::kGroup;
    using fw::kTabStop;
    // The framework's "New" list of document types.
    t[IDD_NEWTYPEDLG] = fw::DialogTemplate{
        IDD_NEWTYPEDLG,
        N_("New"),
        9,
        26,
        183,
        70,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Static, -1, 6, 5, 123, 8, N_("&New "), 0},
            ControlTemplate{ControlKind::ListBox, IDC_NEWTYPE_LIST, 6, 15, 125, 49, "", fw::kBorder | kTabStop},
            ControlTemplate{ControlKind::DefPushButton, 1, 137, 6, 40, 14, N_("OK"), kGroup | kTabStop},
            ControlTemplate{ControlKind::PushButton, 2, 137, 23, 40, 14, N_("Cancel"), kTabStop},
            ControlTemplate{ControlKind::PushButton, IDC_NEWTYPE_HELP, 137, 43, 40, 14, N_("&Help"), kTabStop},
        }};
}

}  // namespace resources
