/*
 * Describes three small parameter dialogs as plain data and stores them in the caller's map under
 * their resource numbers. One asks for a typed probability, one for a sample count and a
 * population, and one offers two fixed probabilities. Nothing is shown or read back here; a window
 * has to be built from the stored template.
 */
#include "resources/dialog_sets.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace resources {

// Control numbers are unique within a dialog but not across them: IDC_PROBLEFT and
// IDC_SLIM_SAMPLES are both 1002, so look a control up in its own dialog. In both radio pairs the
// first button carries kGroup and kTabStop and the second neither, which makes the two one group;
// the kGroup on OK starts the next.
void AddSpinnerDialogs(std::map<int, fw::DialogTemplate>& t) {
    using fw::ControlKind;
    using fw::ControlTemplate;
    using fw::kAutoHScroll;
    using fw::kBorder;
    using fw::kGroup;
    using fw::kTabStop;

    // Positions are relative to the dialog, so a wider button or text has to be checked against
    // its size: the buttons start at 130 and are 50 wide, ending at 180 of 186.
    t[IDD_LEFTPROB] = fw::DialogTemplate{
        IDD_LEFTPROB,
        N_("Choose Probability of Left"),
        0,
        0,
        186,
        47,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Static, -1, 7, 18, 53, 8, N_("Probability of left"), 0},
            ControlTemplate{ControlKind::Edit, IDC_PROBLEFT, 65, 16, 28, 13, "",
                            kBorder | kAutoHScroll | kTabStop | kGroup},
            ControlTemplate{ControlKind::DefPushButton, 1, 130, 6, 50, 14, N_("OK"), kTabStop | kGroup},
            ControlTemplate{ControlKind::PushButton, 2, 130, 23, 50, 14, N_("Cancel"), kTabStop},
        }};

    // Central Spinner.
    t[IDD_SLIM] = fw::DialogTemplate{
        IDD_SLIM,
        N_("Choose Parameters"),
        0,
        0,
        170,
        82,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Static, -1, 2, 9, 62, 8, N_("Number of Samples"), 0},
            ControlTemplate{ControlKind::Static, -1, 5, 20, 53, 8, N_("(< 10 suggested)"), 0},
            ControlTemplate{ControlKind::Edit, IDC_SLIM_SAMPLES, 69, 12, 22, 13, "",
                            kBorder | kAutoHScroll | kTabStop | kGroup},
            ControlTemplate{ControlKind::RadioButton, IDC_SLIM_UNIFORM, 14, 44, 76, 10, N_("Uniform Population"),
                            fw::kAuto | kGroup | fw::kLeftText | kTabStop},
            ControlTemplate{ControlKind::RadioButton, IDC_SLIM_VSHAPED, 14, 64, 76, 10, N_("V-shaped Population"),
                            fw::kAuto | fw::kLeftText},
            ControlTemplate{ControlKind::DefPushButton, 1, 121, 16, 39, 14, N_("OK"), kTabStop | kGroup},
            ControlTemplate{ControlKind::PushButton, 2, 121, 51, 39, 14, N_("Cancel"), kTabStop},
        }};

    // Binomial Spinner.
    t[IDD_CHOOSEPROB] = fw::DialogTemplate{
        IDD_CHOOSEPROB,
        N_("Choose Probability"),
        0,
        0,
        156,
        54,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::RadioButton, IDC_PROB_HALF, 4, 13, 83, 10, N_("Left Probability = 1/2"),
                            fw::kAuto | kGroup | fw::kLeftText | kTabStop},
            ControlTemplate{ControlKind::RadioButton, IDC_PROB_THREEQUARTERS, 4, 29, 83, 10,
                            N_("Left Probability = 3/4"), fw::kAuto | fw::kLeftText},
            ControlTemplate{ControlKind::DefPushButton, 1, 116, 7, 33, 14, N_("OK"), kTabStop | kGroup},
            ControlTemplate{ControlKind::PushButton, 2, 116, 29, 33, 14, N_("Cancel"), kTabStop},
        }};
}

}  // namespace resources
