/*
 * Holds the one table of demonstrations and the lookups over it. Each row ties a resource id,
 * names and a file extension to factories for the document, the view and, where there is one, the
 * settings dialog. The table is built at the first call of Catalogue and stays unchanged, so the
 * finders can hand out plain pointers into it. MakeTemplate turns a row into the framework's
 * document template, and that is where the names are translated; the rows themselves keep the
 * source text.
 */
#include "app/catalogue.h"

#include <type_traits>

#include "demos/anova/scor.h"
#include "demos/anova/scor2.h"
#include "demos/correlation/corr.h"
#include "demos/correlation/regr.h"
#include "demos/inference/boot.h"
#include "demos/inference/rand.h"
#include "demos/sampling/cent.h"
#include "demos/sampling/conf.h"
#include "demos/sampling/all.h"
#include "demos/sampling/stut.h"
#include "demos/sampling/vari.h"
#include "demos/sampling/zent.h"
#include "demos/spinners/quin.h"
#include "demos/spinners/skin.h"
#include "demos/spinners/slim.h"
#include "demos/testing/alph.h"
#include "demos/testing/beta.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace app {

namespace {

using namespace resources;

// A demonstration that asks for no settings.
struct NoDialog {};

// One line of the table below.
template <typename Doc, typename View, typename Dlg = NoDialog>
CatalogueEntry Demo(int resourceId, const std::string& docName, const std::string& newName, const std::string& stem,
                    const std::string& ext, const std::string& renderName, DemoMenu menu) {
    // Stays empty for NoDialog, and an empty std::function tests false: SettingsOf in
    // file_names.cpp relies on that to report no settings.
    std::function<std::unique_ptr<fw::Dialog>()> makeDialog;
    // The constexpr test keeps make_unique<NoDialog> from being instantiated; NoDialog is no
    // fw::Dialog, so its pointer could not be converted to the factory's return type.
    if constexpr (!std::is_same_v<Dlg, NoDialog>) makeDialog = [] { return std::make_unique<Dlg>(); };
    // Filled by position, so the order must follow the fields of CatalogueEntry. Five strings
    // stand side by side, and two of them swapped would still compile. Each factory call makes a
    // new object that the caller owns.
    return CatalogueEntry{resourceId,
                          docName,
                          newName,
                          stem,
                          ext,
                          renderName,
                          menu,
                          HelpContextOf(resourceId),
                          [] { return std::make_unique<Doc>(); },
                          [] { return std::make_unique<View>(); },
                          std::move(makeDialog)};
}

std::vector<CatalogueEntry> BuildCatalogue() {
    using enum DemoMenu;
    using namespace demos;
    // The order matters: the templates are made in this order, and the New list's selection is
    // used as an index into them. The first row is also the type given to a file whose extension
    // matches none. Resource ids, extensions and render names must stay unique, as the searches
    // stop at the first match. A lesson file names its demonstration by the render name, so
    // changing one makes lessons saved under the old name unopenable.
    return {
        Demo<CQuinDoc, CQuinView, CLeftProbDlg>(IDR_BINOMIAL, N_("Binomial"), N_("Binomial Demonstration"), "Qui",
                                                "qui", "binomial", StartDemo),
        Demo<CSkinDoc, CSkinView, CChooseProbDlg>(IDR_BINOMIAL_SPINNER, N_("Binomial Spinner"),
                                                  N_("Binomial Spinner Demonstration"), "Ski", "ski",
                                                  "binomial-spinner", StartDemo),
        Demo<CAllDoc, CAllView, CAllDlg>(IDR_COMPLETE_MEANS, N_("Complete Means"), N_("Complete Means Demonstration"),
                                         "All", "all", "complete-means", StartDemo),
        Demo<CCentDoc, CCentView, CCentDlg>(IDR_CENTRAL_LIMIT, N_("Central Limit"), N_("Central Limit Demonstration"),
                                            "Cent", "cnt", "central-limit", StartDemo),
        Demo<CZentDoc, CZentView, CZentDlg>(IDR_ZENTRAL_LIMIT, N_("Zentral Limit"), N_("Zentral Limit Demonstration"),
                                            "Zent", "znt", "zentral-limit", StartDemo),
        Demo<CStutDoc, CStutView, CStutDlg>(IDR_STUDENTS_T, N_("Student's t"), N_("Student's t Demonstration"), "Stut",
                                            "stu", "students-t", StartDemo),
        Demo<CVariDoc, CVariView, CVariDlg>(IDR_VARIANCE, N_("Variance"), N_("Sample Variance Demonstration"), "Vari",
                                            "var", "variance", StartDemo),
        Demo<CAlphDoc, CAlphView, CAlphDlg>(IDR_ALPHA, N_("Alpha"), N_("Alpha Demonstration"), "Alp", "alp", "alpha",
                                            StartDemo),
        Demo<CBetaDoc, CBetaView, CBetaDlg>(IDR_POWER, N_("Power"), N_("Power Demonstration"), "Bet", "bet", "power",
                                            StartDemo),
        Demo<CCorrDoc, CCorrView, CPairsDlg>(IDR_CORRELATION, N_("Correlation"), N_("Correlation Demonstration"),
                                             "Kivo", "kvo", "correlation", MarkerOptions),
        Demo<CRegrDoc, CRegrView>(IDR_REGRESSION, N_("Regression"), N_("Regression Demonstration"), "Regr", "reg",
                                  "regression", Plain),
        Demo<CScorDoc, CScorView>(IDR_ANOVA, N_("Anova"), N_("Anova Demonstration"), "Sco", "sco", "anova", Plain),
        Demo<CScor2Doc, CScor2View>(IDR_ANOVA2, N_("Anova2"), N_("Anova2 Demonstration"), "Sc2", "sc2", "anova2",
                                    Plain),
        Demo<CSlimDoc, CSlimView, CSlimDlg>(IDR_CENTRAL_SPINNER, N_("Central Spinner"),
                                            N_("Central Spinner Demonstration"), "Sli", "sli", "central-spinner",
                                            StartDemo),
        Demo<CConfDoc, CConfView, CConfDlg>(IDR_CONFIDENCE, N_("Confidence Intervals"),
                                            N_("Confidence Intervals Demonstration"), "Conf", "cfi", "confidence",
                                            StartDemo),
        Demo<CBootDoc, CBootView, CBootDlg>(IDR_BOOTSTRAP, N_("Bootstrap"), N_("Bootstrap Demonstration"), "Boot",
                                            "bts", "bootstrap", StartDemo),
        Demo<CRandDoc, CRandView, CRandDlg>(IDR_RANDOMIZATION, N_("Randomization Test"),
                                            N_("Randomization Test Demonstration"), "Rand", "rnd", "randomization",
                                            StartDemo),
    };
}

}  // namespace

// Works on the untranslated name, because the suffix it cuts off is English. "Sample Variance
// Demonstration" has 29 characters and the suffix 14 with its blank, which leaves the 15 of
// "Sample Variance".
std::string CatalogueEntry::Title() const {
    static const std::string suffix = " Demonstration";
    // Strictly longer, so a name that is nothing but the suffix is returned whole and not as an
    // empty title.
    if (newName.size() > suffix.size() && newName.ends_with(suffix)) {
        return newName.substr(0, newName.size() - suffix.size());
    }
    return newName;
}

const std::vector<CatalogueEntry>& Catalogue() {
    // Built once, on first use, and const from then on, so pointers and references to its entries
    // hold until the program's statics are destroyed.
    static const std::vector<CatalogueEntry> catalogue = BuildCatalogue();
    return catalogue;
}

// Exact match, case included. Null means an unknown name, which callers must handle:
// OpenDocumentFile refuses such a lesson with a message.
const CatalogueEntry* FindByRenderName(const std::string& name) {
    for (const auto& e : Catalogue()) {
        if (e.renderName == name) return &e;
    }
    return nullptr;
}

// Leads from a window back to its row, through the resource id its template carries. Null when no
// row has the id; SuggestedFileName then falls back on the document's title.
const CatalogueEntry* FindByResource(int resourceId) {
    for (const auto& e : Catalogue()) {
        if (e.resourceId == resourceId) return &e;
    }
    return nullptr;
}

// Makes a new template at each call, owned by the caller. Its texts are fixed in the language in
// force at that moment, so the language must be chosen before.
std::unique_ptr<fw::DocTemplate> MakeTemplate(const CatalogueEntry& entry) {
    // The names a user reads (the New list, window titles, the file type) in the program's language:
    // "\nCentral Limit\nCentral Limit Demonstration\nCent Files (*.cnt)\n.cnt\nCent.Document\nCent Document".
    const std::string& stem = entry.fileTypeStem;
    // GetDocString picks the parts out by position, so their number and order must stay, the empty
    // first one included. The extension gets its dot here, since TemplateForPath compares this
    // part with a path's extension, dot and all: "cnt" in the table becomes ".cnt".
    const std::string translated = "\n" + std::string(fw::Tr(entry.docName)) + "\n" +
                                   std::string(fw::Tr(entry.newName)) + "\n" +
                                   fw::Format("%s Files (*.%s)", stem.c_str(), entry.extension.c_str()) + "\n." +
                                   entry.extension + "\n" + stem + ".Document\n" + stem + " Document";
    return std::make_unique<fw::DocTemplate>(entry.resourceId, translated, entry.makeDocument, entry.makeView);
}

}  // namespace app
