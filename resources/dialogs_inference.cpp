#include "fw/i18n.h"
#include "resources/dialog_sets.h"
#include "resources/ids.h"

namespace resources {

namespace {

using fw::ControlKind;
using fw::ControlTemplate;
using fw::kAuto;
using fw::kAutoHScroll;
using fw::kBorder;
using fw::kGroup;
using fw::kTabStop;

// Bootstrap: the data set, the statistic and the level side by side, each a group under its
// name, and the number of resamples under them.
fw::DialogTemplate BootstrapDialog() {
    fw::DialogTemplate t{IDD_BOOTSTRAP, N_("Choose Parameters"), 0, 0, 262, 114, "MS Sans Serif", 8, {}};
    t.controls = {
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_SYMMETRIC, 8, 16, 104, 10, N_("Heights (symmetric)"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_SKEWED, 8, 29, 104, 10, N_("Commute (skewed)"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_OUTLIER, 8, 42, 104, 10, N_("Lap times (an outlier)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_ZERO_ONE, 8, 55, 104, 10, N_("Left-handed (0s and 1s)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_MEAN, 120, 16, 84, 10, N_("Mean"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_MEDIAN, 120, 29, 84, 10, N_("Median"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_SD, 120, 42, 84, 10, N_("Standard deviation"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_PROPORTION, 120, 55, 84, 10, N_("Proportion"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_90, 212, 16, 44, 10, "90 %",
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_95, 212, 29, 44, 10, "95 %", kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_99, 212, 42, 44, 10, "99 %", kAuto},
        ControlTemplate{ControlKind::Edit, IDC_BOOT_RESAMPLES, 96, 72, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 60, 94, 50, 14, N_("OK"), kTabStop | kGroup},
        ControlTemplate{ControlKind::PushButton, 2, 152, 94, 50, 14, N_("Cancel"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 8, 4, 100, 8, N_("Data"), 0},
        ControlTemplate{ControlKind::Static, -1, 120, 4, 84, 8, N_("Statistic"), 0},
        ControlTemplate{ControlKind::Static, -1, 212, 4, 44, 8, N_("Level"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 74, 86, 8, N_("Number of Resamples"), 0},
        ControlTemplate{ControlKind::Static, -1, 142, 74, 50, 8, "(1-10000)", 0},
    };
    return t;
}

// Randomization Test: the data set, the statistic and the sides, each a group under its
// name, and the number of shuffles under them.
fw::DialogTemplate RandomizationDialog() {
    fw::DialogTemplate t{IDD_RANDOMIZATION, N_("Choose Parameters"), 0, 0, 262, 88, "MS Sans Serif", 8, {}};
    t.controls = {
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_DATA_EFFECT, 8, 16, 104, 10, N_("Plant growth (an effect)"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_DATA_NONE, 8, 29, 104, 10, N_("Reaction time (none)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_MEANS, 120, 16, 70, 10, N_("Means"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_MEDIANS, 120, 29, 70, 10, N_("Medians"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_ONE_SIDED, 196, 16, 60, 10, N_("One-sided"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_TWO_SIDED, 196, 29, 60, 10, N_("Two-sided"), kAuto},
        ControlTemplate{ControlKind::Edit, IDC_RAND_SHUFFLES, 96, 46, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 60, 68, 50, 14, N_("OK"), kTabStop | kGroup},
        ControlTemplate{ControlKind::PushButton, 2, 152, 68, 50, 14, N_("Cancel"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 8, 4, 100, 8, N_("Data"), 0},
        ControlTemplate{ControlKind::Static, -1, 120, 4, 70, 8, N_("Difference of"), 0},
        ControlTemplate{ControlKind::Static, -1, 196, 4, 60, 8, N_("Test"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 48, 86, 8, N_("Number of Shuffles"), 0},
        ControlTemplate{ControlKind::Static, -1, 142, 48, 50, 8, "(1-10000)", 0},
    };
    return t;
}

}  // namespace

void AddInferenceDialogs(std::map<int, fw::DialogTemplate>& t) {
    t[IDD_BOOTSTRAP] = BootstrapDialog();
    t[IDD_RANDOMIZATION] = RandomizationDialog();
}

}  // namespace resources
