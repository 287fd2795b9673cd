/*
 * Builds the parameter dialogs of the sampling demonstrations and adds them to the shared template
 * table. Four of them come from one common layout, to which each adds its own labels and ranges;
 * the complete means and the confidence intervals have layouts of their own. AddSamplingDialogs
 * calls the builders and stores each result under its resource number. The dialogs reuse control
 * ids such as IDC_SAMPLE_SIZE and IDC_SHAPE_UNIFORM, so a field is identified by dialog and
 * control together.
 */
#include "resources/dialog_sets.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace resources {

namespace {

using fw::ControlKind;
using fw::ControlTemplate;

// One label of a sampling dialog. The braces at the calls fill it by position, with the text first
// and then the box, whereas ControlTemplate takes the box before the text. The text is a pointer
// that is not owned; the calls below pass string literals, which last for the whole run.
struct StaticText {
    const char* text;
    int x, y, w, h;
};

// The layout the four sampling dialogs share; only their static texts differ.
fw::DialogTemplate SamplingDialog(int id, const char* caption, std::initializer_list<StaticText> statics) {
    using fw::kAuto;
    using fw::kAutoHScroll;
    using fw::kBorder;
    using fw::kGroup;
    using fw::kTabStop;
    // Under the four shapes, the class's own: its numbers (a fifth button, and the edit they
    // are pasted into above OK and Cancel) and a shape it draws (a sixth, and its bars).
    fw::DialogTemplate t{id, caption, 0, 0, 204, 180, "MS Sans Serif", 8, {}};
    // The six shapes form one group, from kGroup on IDC_SHAPE_UNIFORM to kGroup on the bars edit.
    // They stand 13 units apart, from y 10 to y 75. The list is not in screen order:
    // IDC_SAMPLE_SIZE comes first although it lies below IDC_SAMPLES (y 32 against y 9). A control
    // added here appears in all four dialogs that share the layout.
    t.controls = {
        ControlTemplate{ControlKind::Edit, IDC_SAMPLE_SIZE, 68, 32, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::Edit, IDC_SAMPLES, 68, 9, 40, 13, "", kBorder | kAutoHScroll | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_UNIFORM, 136, 10, 44, 10, N_("Uniform"), kAuto | kGroup},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_VSHAPED, 136, 23, 44, 10, N_("V-shaped"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_TRIANGULAR, 136, 36, 44, 10, N_("Triangular"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_NORMAL, 136, 49, 44, 10, N_("Normal"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_DATA, 136, 62, 64, 10, N_("Your data…"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_DRAWN, 136, 75, 64, 10, N_("Drawn shape"), kAuto},
        ControlTemplate{ControlKind::Edit, IDC_SHAPE_BARS, 68, 88, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::Edit, IDC_DATA_TEXT, 9, 116, 186, 40, "",
                        kBorder | kTabStop | kGroup | fw::kMultiLine},
        ControlTemplate{ControlKind::PushButton, 2, 120, 161, 50, 14, N_("Cancel"), kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 35, 161, 50, 14, N_("OK"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 9, 90, 56, 8, N_("Bars (10-50)"), 0},
        ControlTemplate{ControlKind::Static, -1, 9, 106, 186, 8, N_("Your data, one number a line:"), 0},
    };
    // The dialog's own labels follow the shared ones. They all get id -1 and no flags, so they
    // open no group and cannot be addressed by id.
    for (const StaticText& s : statics) {
        t.controls.push_back(ControlTemplate{ControlKind::Static, -1, s.x, s.y, s.w, s.h, s.text, 0});
    }
    return t;
}

}  // namespace

// --- Complete Means ------------------------------------------------------------------------

namespace {

// The population size N and the sample size n.
fw::DialogTemplate CompleteMeansDialog() {
    using fw::ControlKind;
    using fw::ControlTemplate;
    using fw::kAutoHScroll;
    using fw::kBorder;
    using fw::kGroup;
    using fw::kTabStop;
    // No radio buttons here, so the order and the single kGroup separate no choices. The buttons
    // stand to the right of the edits, which end at x 105, with OK beside the population size and
    // Cancel beside the sample size.
    fw::DialogTemplate t{IDD_COMPLETE_MEANS, N_("Parameters"), 0, 0, 186, 92, "MS Sans Serif", 8, {}};
    // The ranges 2 - 5 and 1 - 5 are labels and are not enforced by the template. Their leading
    // blank is part of the text.
    t.controls = {
        ControlTemplate{ControlKind::Edit, IDC_COMPLETE_POP_SIZE, 65, 16, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::Edit, IDC_COMPLETE_SAMPLE_SIZE, 65, 62, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop},
        ControlTemplate{ControlKind::DefPushButton, 1, 128, 17, 50, 14, N_("OK"), kTabStop},
        ControlTemplate{ControlKind::PushButton, 2, 128, 59, 50, 14, N_("Cancel"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 9, 18, 49, 8, N_("Population Size"), 0},
        ControlTemplate{ControlKind::Static, -1, 23, 28, 36, 8, " (2 - 5)", 0},
        ControlTemplate{ControlKind::Static, -1, 12, 64, 42, 8, N_("Sample Size"), 0},
        ControlTemplate{ControlKind::Static, -1, 22, 73, 38, 8, " (1 - 5)", 0},
    };
    return t;
}

// Confidence Intervals: the sampling dialog's fields for intervals, with a fifth population
// and its chance of a 1, the level, and the kind of interval (z and t for the four
// populations, Wald and Wilson for the 0s and 1s).
fw::DialogTemplate ConfidenceDialog() {
    using fw::kAuto;
    using fw::kAutoHScroll;
    using fw::kBorder;
    using fw::kGroup;
    using fw::kTabStop;
    // Wider than the sampling dialogs (236 against 204) to make room for the column of levels at x
    // 186, and lower (126 against 180) because it has no data edit and no bars.
    fw::DialogTemplate t{IDD_CONFIDENCE, N_("Choose Parameters"), 0, 0, 236, 126, "MS Sans Serif", 8, {}};
    // IDC_SAMPLES holds the number of intervals here: its label at the same height says so, though
    // the id is the one the sampling dialogs use for samples. The five populations, the four
    // levels and the four kinds of interval are three groups; the kinds stand in two columns (x 40
    // and x 120) but exclude one another, as kGroup is set on IDC_CONF_Z alone, and kGroup on
    // Cancel ends them. The template does not link a kind of interval to a population, so that
    // pairing has to be kept by the code using the dialog.
    t.controls = {
        ControlTemplate{ControlKind::Edit, IDC_SAMPLE_SIZE, 68, 32, 40, 13, "",
                        kBorder | kAutoHScroll | kTabStop | kGroup},
        ControlTemplate{ControlKind::Edit, IDC_SAMPLES, 68, 9, 40, 13, "", kBorder | kAutoHScroll | kTabStop},
        ControlTemplate{ControlKind::Edit, IDC_CONF_PROB, 68, 55, 40, 13, "", kBorder | kAutoHScroll | kTabStop},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_UNIFORM, 120, 10, 56, 10, N_("Uniform"), kAuto | kGroup},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_VSHAPED, 120, 23, 56, 10, N_("V-shaped"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_TRIANGULAR, 120, 36, 56, 10, N_("Triangular"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_SHAPE_NORMAL, 120, 49, 56, 10, N_("Normal"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_ZERO_ONE, 120, 62, 56, 10, N_("0s and 1s"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_LEVEL_80, 186, 10, 44, 10, "80 %", kAuto | kGroup},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_LEVEL_90, 186, 23, 44, 10, "90 %", kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_LEVEL_95, 186, 36, 44, 10, "95 %", kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_LEVEL_99, 186, 49, 44, 10, "99 %", kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_Z, 40, 80, 76, 10, N_("z, σ known"), kAuto | kGroup},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_T, 40, 92, 76, 10, N_("t, s of the sample"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_WALD, 120, 80, 110, 10, N_("Wald (0s and 1s)"), kAuto},
        ControlTemplate{ControlKind::RadioButton, IDC_CONF_WILSON, 120, 92, 110, 10, N_("Wilson (0s and 1s)"), kAuto},
        ControlTemplate{ControlKind::PushButton, 2, 136, 107, 50, 14, N_("Cancel"), kTabStop | kGroup},
        ControlTemplate{ControlKind::DefPushButton, 1, 50, 107, 50, 14, N_("OK"), kTabStop},
        ControlTemplate{ControlKind::Static, -1, 3, 9, 62, 8, N_("Number of Intervals"), 0},
        ControlTemplate{ControlKind::Static, -1, 14, 18, 51, 8, "(20-10000)", 0},
        ControlTemplate{ControlKind::Static, -1, 13, 33, 41, 8, N_("Sample Size"), 0},
        ControlTemplate{ControlKind::Static, -1, 22, 41, 44, 8, "(2-100)", 0},
        ControlTemplate{ControlKind::Static, -1, 3, 56, 62, 8, N_("Chance of a 1"), 0},
        ControlTemplate{ControlKind::Static, -1, 14, 65, 51, 8, "(0.01-0.99)", 0},
        ControlTemplate{ControlKind::Static, -1, 3, 80, 34, 8, N_("Interval"), 0},
    };
    return t;
}

}  // namespace

// N_ stands around the literals at the calls, not inside SamplingDialog, because a tool collecting
// texts for the catalogue can read a literal but not a parameter. Ranges such as (1-100) are left
// unmarked.
void AddSamplingDialogs(std::map<int, fw::DialogTemplate>& t) {
    // Labels have to end before x 68, where the shared edits begin: the widest here starts at 14
    // and is 52 or less in reach, as 14 + 51 = 65 and 22 + 44 = 66.
    t[IDD_CENTRAL_LIMIT] = SamplingDialog(IDD_CENTRAL_LIMIT, N_("Choose Parameters"),
                                          {{N_("Number of Samples"), 3, 9, 62, 8},
                                           {"(1000-50000)", 14, 18, 51, 8},
                                           {N_("Sample Size"), 13, 33, 41, 8},
                                           {"(1-100)", 22, 41, 44, 8}});
    // The sample size starts at 2 here, not 1: Student's t needs the sample's standard deviation,
    // and with one value its divisor n - 1 would be 0.
    t[IDD_STUDENTS_T] = SamplingDialog(IDD_STUDENTS_T, N_("Choose Parameters"),
                                       {{N_("Number of Samples"), 4, 7, 62, 8},
                                        {"(1000-50000)", 16, 16, 50, 8},
                                        {N_("Sample Size"), 15, 31, 39, 8},
                                        {"(2-100)", 22, 39, 45, 8}});
    // The same ranges as IDD_CENTRAL_LIMIT, with the labels listed in another order and shifted by
    // a unit or so. The order has no effect on the layout, as each label brings its own position.
    t[IDD_ZENTRAL_LIMIT] = SamplingDialog(IDD_ZENTRAL_LIMIT, N_("Choose Parameters"),
                                          {{N_("Number of Samples"), 3, 9, 62, 8},
                                           {N_("Sample Size"), 14, 33, 41, 8},
                                           {"(1000-50000)", 15, 17, 52, 8},
                                           {"(1-100)", 23, 41, 42, 8}});
    // The sample size runs from 2 to 50, half the upper limit shown in the other three dialogs of
    // this layout.
    t[IDD_VARIANCE] = SamplingDialog(IDD_VARIANCE, N_("Dialog"),
                                     {{N_("Number of Samples"), 3, 9, 62, 8},
                                      {N_("Sample Size"), 14, 33, 41, 8},
                                      {"(1000-50000)", 15, 17, 51, 8},
                                      {"(2-50)", 23, 41, 43, 8}});
    t[IDD_COMPLETE_MEANS] = CompleteMeansDialog();
    t[IDD_CONFIDENCE] = ConfidenceDialog();
}

}  // namespace resources
