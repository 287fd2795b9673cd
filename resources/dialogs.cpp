/*
 * Keeps the dialog templates in one table keyed by resource number and hands them out in the
 * language in use. The first request builds the table from the dialogs written here and from what
 * the Add functions put in; after that it is read-only. A request in English reads that table
 * directly, while another language gets a translated copy, made on first use and kept. The names
 * of radio groups sit in a second table, keyed by dialog and first button, and are translated at
 * each call.
 */
#include "resources/dialogs.h"

#include <map>

#include "resources/dialog_sets.h"
#include "resources/ids.h"
#include "fw/i18n.h"

namespace resources {

namespace {

using fw::ControlKind;
using fw::ControlTemplate;
using fw::DialogTemplate;
using fw::kAuto;
using fw::kAutoHScroll;
using fw::kBorder;
using fw::kGroup;
using fw::kLeftText;
using fw::kTabStop;

// Texts go in with their source wording: N_ marks a literal for the catalogue, and the lookup
// itself is fw::Tr, run later on a copy.
std::map<int, DialogTemplate> BuildTemplates() {
    std::map<int, DialogTemplate> t;

    // The name and version lines have ids of their own, so code can address them; the other labels
    // share -1, which cannot single one out. Ids 1 and 2 are the usual Windows numbers for OK and
    // Cancel.
    t[IDD_ABOUTBOX] = DialogTemplate{
        IDD_ABOUTBOX,
        N_("About Kivo"),
        34,
        22,
        217,
        77,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Icon, -1, 11, 17, 18, 20, "", 0},
            ControlTemplate{ControlKind::Static, IDC_ABOUT_NAME, 40, 10, 128, 8, N_("Kivo: statistics demonstrations"),
                            0},
            ControlTemplate{ControlKind::Static, IDC_ABOUT_VERSION, 40, 25, 128, 8, N_("Version"), 0},
            // A copyright line is not translated.
            ControlTemplate{ControlKind::Static, -1, 40, 45, 170, 8, "Copyright (C) 2026-2027 The Kivo developers", 0},
            ControlTemplate{ControlKind::Static, -1, 40, 58, 170, 8, N_("Licence: GNU GPL, version 3 or later"), 0},
            ControlTemplate{ControlKind::DefPushButton, 1, 176, 6, 32, 14, N_("OK"), kGroup | kTabStop},
        }};

    // kGroup starts a group that runs to the next control with kGroup. Normal, Student's and
    // ChiSquare exclude one another, One-tailed and Two-tailed form a second choice, and the flag
    // on OK ends it. The first buttons, IDC_ALPHA_NORMAL and IDC_ALPHA_ONE_TAILED, are also keys
    // in RadioGroupName, so a change of order here must be made there too.
    t[IDD_ALPHA] = DialogTemplate{
        IDD_ALPHA,
        N_("Choose Parameters"),
        0,
        0,
        168,
        93,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::RadioButton, IDC_ALPHA_NORMAL, 17, 9, 43, 10, N_("Normal"),
                            kAuto | kGroup | kLeftText | kTabStop},
            ControlTemplate{ControlKind::RadioButton, IDC_ALPHA_STUDENTS, 17, 25, 43, 10, N_("Student's"),
                            kAuto | kLeftText},
            ControlTemplate{ControlKind::RadioButton, IDC_ALPHA_CHISQUARE, 17, 41, 43, 10, N_("ChiSquare"),
                            kAuto | kLeftText},
            ControlTemplate{ControlKind::RadioButton, IDC_ALPHA_ONE_TAILED, 107, 15, 43, 10, N_("One-tailed"),
                            kAuto | kGroup | kLeftText | kTabStop},
            ControlTemplate{ControlKind::RadioButton, IDC_ALPHA_TWO_TAILED, 107, 32, 44, 10, N_("Two-tailed"),
                            kAuto | kLeftText},
            ControlTemplate{ControlKind::DefPushButton, 1, 16, 70, 50, 14, N_("OK"), kGroup | kTabStop},
            ControlTemplate{ControlKind::PushButton, 2, 103, 70, 50, 14, N_("Cancel"), kTabStop},
        }};

    // The range (1-20) is a label; the template itself sets no limit on what the edit accepts.
    t[IDD_POWER] = DialogTemplate{
        IDD_POWER,
        N_("Enter Sample Size"),
        0,
        0,
        186,
        92,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Edit, IDC_POWER_SAMPLE_SIZE, 94, 27, 40, 13, "",
                            kBorder | kAutoHScroll | kTabStop},
            ControlTemplate{ControlKind::DefPushButton, 1, 24, 68, 50, 14, N_("OK"), kTabStop},
            ControlTemplate{ControlKind::PushButton, 2, 110, 68, 50, 14, N_("Cancel"), kTabStop},
            ControlTemplate{ControlKind::Static, -1, 50, 29, 40, 8, N_("Sample Size"), 0},
            ControlTemplate{ControlKind::Static, -1, 62, 37, 30, 8, "(1-20)", 0},
        }};
    // Each set writes into the same map. One that assigns through t[id], as the sampling and
    // inference sets do, replaces an earlier entry of the same number without notice, so resource
    // numbers must be distinct across the sets.
    AddSamplingDialogs(t);
    AddCorrelationDialogs(t);
    AddSpinnerDialogs(t);
    AddAnovaDialogs(t);
    AddShellDialogs(t);
    AddInferenceDialogs(t);
    return t;
}

const std::map<int, DialogTemplate>& Templates() {
    // Built at the first call rather than at program start; the language sets that initialisation
    // to happen once, even with several threads. The references handed out stay valid because the
    // map is const from then on.
    static const std::map<int, DialogTemplate> templates = BuildTemplates();
    return templates;
}

// The templates in the program's language, built once per language: caption and control texts
// through the catalogue, the layout as it is.
const std::map<int, DialogTemplate>& TranslatedTemplates() {
    // std::less<> lets find() compare the string_view with the stored strings without making a
    // std::string. Nodes of a std::map stay where they are, so a template fetched in one language
    // remains valid after another language is added.
    static std::map<std::string, std::map<int, DialogTemplate>, std::less<>> byLanguage;
    const std::string_view language = fw::Language();
    if (auto it = byLanguage.find(language); it != byLanguage.end()) return it->second;
    // The copy starts from the source texts, not from another language's result, because the
    // source text is what fw::Tr looks up. Going from German to French thus translates the English
    // wording again.
    std::map<int, DialogTemplate> t = Templates();
    for (auto& [id, tmpl] : t) {
        tmpl.caption = fw::Tr(tmpl.caption);
        for (fw::ControlTemplate& c : tmpl.controls) c.text = fw::Tr(c.text);
    }
    return byLanguage.emplace(std::string(language), std::move(t)).first->second;
}

}  // namespace

// Returns a reference into a static table, so the caller must not expect it to change with the
// language: after a switch it has to ask again.
const fw::DialogTemplate& GetDialogTemplate(int resourceId) {
    // Static because it is returned by reference and must outlive the call.
    static const DialogTemplate empty{};
    const std::map<int, DialogTemplate>& templates = fw::Language() == "en" ? Templates() : TranslatedTemplates();
    auto it = templates.find(resourceId);
    return it == templates.end() ? empty : it->second;
}

std::vector<int> DialogResourceIds() {
    std::vector<int> ids;
    // The untranslated table is enough, as translation leaves the keys alone; the map's order
    // makes the result ascending.
    for (const auto& [id, tmpl] : Templates()) ids.push_back(id);
    return ids;
}

// The key needs both numbers, since IDC_SHAPE_UNIFORM starts a group in several dialogs. Just the
// first button of a group finds it: IDD_ALPHA with IDC_ALPHA_ONE_TAILED gives "Tails", with
// IDC_ALPHA_TWO_TAILED an empty view.
std::string_view RadioGroupName(int resourceId, int firstButtonId) {
    // The templates give no group a label of its own: what the buttons choose.
    static const std::map<std::pair<int, int>, std::string_view> names = {
        {{IDD_CENTRAL_LIMIT, IDC_SHAPE_UNIFORM}, N_("Population")},
        {{IDD_STUDENTS_T, IDC_SHAPE_UNIFORM}, N_("Population")},
        {{IDD_ZENTRAL_LIMIT, IDC_SHAPE_UNIFORM}, N_("Population")},
        {{IDD_VARIANCE, IDC_SHAPE_UNIFORM}, N_("Population")},
        {{IDD_SLIM, IDC_SLIM_UNIFORM}, N_("Population")},
        {{IDD_CHOOSEPROB, IDC_PROB_HALF}, N_("Left Probability")},
        {{IDD_ALPHA, IDC_ALPHA_NORMAL}, N_("Distribution")},
        {{IDD_ALPHA, IDC_ALPHA_ONE_TAILED}, N_("Tails")},
        {{IDD_CONFIDENCE, IDC_SHAPE_UNIFORM}, N_("Population")},
        {{IDD_CONFIDENCE, IDC_CONF_LEVEL_80}, N_("Level")},
        {{IDD_CONFIDENCE, IDC_CONF_Z}, N_("Interval")},
        {{IDD_BOOTSTRAP, IDC_BOOT_DATA_SYMMETRIC}, N_("Data")},
        {{IDD_BOOTSTRAP, IDC_BOOT_MEAN}, N_("Statistic")},
        {{IDD_BOOTSTRAP, IDC_BOOT_LEVEL_90}, N_("Level")},
        {{IDD_RANDOMIZATION, IDC_RAND_DATA_EFFECT}, N_("Data")},
        {{IDD_RANDOMIZATION, IDC_RAND_MEANS}, N_("Difference of")},
        {{IDD_RANDOMIZATION, IDC_RAND_ONE_SIDED}, N_("Test")},
    };
    auto it = names.find({resourceId, firstButtonId});
    // Translated here and not in the table, which is built once and would otherwise keep the
    // language of the first call.
    return it == names.end() ? std::string_view{} : fw::Tr(it->second);
}

}  // namespace resources
