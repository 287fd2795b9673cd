/*
 * Adds the dialog that asks how many pairs of points to interchange to the shared template table.
 */
#include "resources/dialog_sets.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace resources {

void AddCorrelationDialogs(std::map<int, fw::DialogTemplate>& t) {
    using fw::ControlKind;
    using fw::ControlTemplate;
    // The limits 1 - 10 stand in the label alone; the template does not bound the edit. The label
    // runs from x 1 to 74, exactly where the edit begins.
    t[IDD_PAIRS] = fw::DialogTemplate{
        IDD_PAIRS,
        N_("How many pairs?"),
        125,
        0,
        134,
        48,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::DefPushButton, 1, 100, 2, 31, 14, N_("OK"), fw::kGroup | fw::kTabStop},
            ControlTemplate{ControlKind::PushButton, 2, 101, 32, 31, 14, N_("Cancel"), fw::kTabStop},
            ControlTemplate{ControlKind::Static, -1, 1, 8, 73, 31,
                            N_("How many pairs of points do you want to interchange? (1 - 10)"), 0},
            ControlTemplate{ControlKind::Edit, IDC_PAIRS_EDIT, 74, 15, 18, 13, "",
                            fw::kBorder | fw::kAutoHScroll | fw::kTabStop},
        }};
}

}  // namespace resources
