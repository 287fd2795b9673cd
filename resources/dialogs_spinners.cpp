#include "demos/spinners/spinner_dialogs.h"
#include "resources/dialog_sets.h"

namespace resources {

void AddSpinnerDialogs(std::map<int, fw::DialogTemplate>& t) {
    using fw::ControlKind;
    using fw::ControlTemplate;
    using fw::kAutoHScroll;
    using fw::kBorder;
    using fw::kGroup;
    using fw::kTabStop;

    t[demos::IDD_LEFTPROB] = fw::DialogTemplate{
        demos::IDD_LEFTPROB, "Choose Probability of Left", 0, 0, 186, 47, "MS Sans Serif", 8,
        {
            ControlTemplate{ControlKind::Static, -1, 7, 18, 53, 8, "Probability of left", 0},
            ControlTemplate{ControlKind::Edit, demos::IDC_PROBLEFT, 65, 16, 28, 13, "",
                            kBorder | kAutoHScroll | kTabStop | kGroup},
            ControlTemplate{ControlKind::DefPushButton, 1, 130, 6, 50, 14, "OK", kTabStop | kGroup},
            ControlTemplate{ControlKind::PushButton, 2, 130, 23, 50, 14, "Cancel", kTabStop},
        }};
}

}  // namespace resources
