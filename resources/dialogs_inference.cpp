/*
 * Lays out the parameter dialogs of the bootstrap and the randomization test and puts them into
 * the shared template table. Each builder returns a complete template by value, and
 * AddInferenceDialogs stores it under its resource number. Both dialogs follow one plan: columns
 * of radio groups on top, a multi-line edit for the user's own data across the full width, a count
 * to type in, then OK and Cancel. Texts are stored in source wording, to be translated when a
 * template is requested in another language.
 */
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
// name; under them the class's own numbers, then the number of resamples.
fw::DialogTemplate BootstrapDialog() {
    // The control list is left empty here and filled by the assignment below. The size must
    // enclose it: the columns end at x 140, 238 and 288 within a width of 296, and the buttons end
    // at y 174 within a height of 180.
    fw::DialogTemplate t{IDD_BOOTSTRAP, N_("Choose Parameters"), 0, 0, 296, 180, "MS Sans Serif", 8, {}};
    // List order decides the groups, because a group lasts until the next control with kGroup. The
    // data edit therefore carries the flag to close the five data buttons, IDC_BOOT_LEVEL_90
    // closes the statistics, and the resamples edit closes the levels. Without those flags
    // neighbouring choices would merge into one. The first button of each group is a key in
    // RadioGroupName, so putting another button first loses the group's spoken name unless that
    // table changes too. The headings come last with id -1 and are tied to their columns by
    // position alone.
    t.controls = {
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_SYMMETRIC, 8, 16, 132, 10, N_("Heights (symmetric)"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_SKEWED, 8, 29, 132, 10, N_("Commute (skewed)"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_OUTLIER, 8, 42, 132, 10, N_("Lap times (an outlier)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_ZERO_ONE, 8, 55, 132, 10, N_("Left-handed (0s and 1s)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_DATA_OWN, 8, 68, 132, 10, N_("Your data…"), kAuto},
        ControlTemplate{ControlKind::Edit, IDC_DATA_TEXT, 8, 92, 280, 40, "",
                        kBorder | kTabStop | kGroup | fw::kMultiLine},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_MEAN, 146, 16, 92, 10, N_("Mean"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_MEDIAN, 146, 29, 92, 10, N_("Median"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_SD, 146, 42, 92, 10, N_("Standard deviation"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_PROPORTION, 146, 55, 92, 10, N_("Proportion"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_90, 244, 16, 44, 10, "90 %",
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_95, 244, 29, 44, 10, "95 %", kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_BOOT_LEVEL_99, 244, 42, 44, 10, "99 %", kAuto},
        ControlTemplate{ControlKind::Edit, IDC_BOOT_RESAMPLES, 120, 138, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 74, 160, 50, 14, N_("OK"), kTabStop | kGroup},
        ControlTemplate{ControlKind::PushButton, 2, 172, 160, 50, 14, N_("Cancel"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 8, 4, 132, 8, N_("Data"), 0},
        ControlTemplate{ControlKind::Static, -1, 146, 4, 92, 8, N_("Statistic"), 0},
        ControlTemplate{ControlKind::Static, -1, 244, 4, 44, 8, N_("Level"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 82, 280, 8, N_("Your data, one number a line:"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 140, 108, 8, N_("Number of Resamples"), 0},
        ControlTemplate{ControlKind::Static, -1, 166, 140, 50, 8, "(1-10000)", 0},
    };
    return t;
}

// Randomization Test: the data set, the statistic and the sides, each a group under its
// name; under them the class's own values and groups, then the number of shuffles.
fw::DialogTemplate RandomizationDialog() {
    // The same plan as the bootstrap dialog with two data buttons fewer. At 13 units a row,
    // everything below them sits 26 higher: the data edit at 66 instead of 92, the count at 112
    // instead of 138, the buttons at 134 instead of 160, and the height is 154 instead of 180.
    // Adding a data button means moving all of these down again.
    fw::DialogTemplate t{IDD_RANDOMIZATION, N_("Choose Parameters"), 0, 0, 296, 154, "MS Sans Serif", 8, {}};
    // Three groups again, opened by IDC_RAND_DATA_EFFECT, IDC_RAND_MEANS and IDC_RAND_ONE_SIDED,
    // with the data edit and the shuffles edit closing the first and the last. IDC_DATA_TEXT is
    // the id the bootstrap and sampling dialogs use too; an id has to be unique only within its
    // own dialog. The range (1-10000) is a label and puts no limit on the edit.
    t.controls = {
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_DATA_EFFECT, 8, 16, 132, 10, N_("Plant growth (an effect)"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_DATA_NONE, 8, 29, 132, 10, N_("Reaction time (none)"),
                        kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_DATA_OWN, 8, 42, 132, 10, N_("Your data…"), kAuto},
        ControlTemplate{ControlKind::Edit, IDC_DATA_TEXT, 8, 66, 280, 40, "",
                        kBorder | kTabStop | kGroup | fw::kMultiLine},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_MEANS, 146, 16, 80, 10, N_("Means"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_MEDIANS, 146, 29, 80, 10, N_("Medians"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_ONE_SIDED, 232, 16, 58, 10, N_("One-sided"),
                        kAuto | kGroup | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_RAND_TWO_SIDED, 232, 29, 58, 10, N_("Two-sided"), kAuto},
        ControlTemplate{ControlKind::Edit, IDC_RAND_SHUFFLES, 120, 112, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 74, 134, 50, 14, N_("OK"), kTabStop | kGroup},
        ControlTemplate{ControlKind::PushButton, 2, 172, 134, 50, 14, N_("Cancel"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 8, 4, 132, 8, N_("Data"), 0},
        ControlTemplate{ControlKind::Static, -1, 146, 4, 80, 8, N_("Difference of"), 0},
        ControlTemplate{ControlKind::Static, -1, 232, 4, 58, 8, N_("Test"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 56, 280, 8, N_("Your data, a value and its group a line:"), 0},
        ControlTemplate{ControlKind::Static, -1, 8, 114, 108, 8, N_("Number of Shuffles"), 0},
        ControlTemplate{ControlKind::Static, -1, 166, 114, 50, 8, "(1-10000)", 0},
    };
    return t;
}

}  // namespace

// The key used here must equal the id the builder writes into the template, since lookups go by
// the key while the template carries its own number.
void AddInferenceDialogs(std::map<int, fw::DialogTemplate>& t) {
    t[IDD_BOOTSTRAP] = BootstrapDialog();
    t[IDD_RANDOMIZATION] = RandomizationDialog();
}

}  // namespace resources
