#include "app/catalogue.h"

#include "demos/sampling/central_limit.h"
#include "demos/sampling/students_t.h"
#include "demos/sampling/variance.h"
#include "demos/sampling/zentral_limit.h"
#include "demos/sampling/complete_means.h"
#include "demos/anova/anova.h"
#include "demos/anova/anova2.h"
#include "demos/correlation/correlation.h"
#include "demos/correlation/regression.h"
#include "demos/spinners/binomial.h"
#include "demos/spinners/binomial_spinner.h"
#include "demos/spinners/central_spinner.h"
#include "demos/testing/alpha.h"
#include "demos/testing/power.h"

namespace app {

namespace {

template <typename Doc>
std::function<std::unique_ptr<fw::Document>()> Make() {
    return [] { return std::make_unique<Doc>(); };
}

template <typename View>
std::function<std::unique_ptr<fw::View>()> MakeV() {
    return [] { return std::make_unique<View>(); };
}

std::string TemplateString(const std::string& docName, const std::string& stem, const std::string& ext) {
    // "\nCentral Limit\nCentral Limit Demonstration\nCent Files (*.cnt)\n.cnt\nCent.Document\nCent Document"
    std::string newName = docName == "Variance" ? "Sample Variance Demonstration" : docName + " Demonstration";
    return "\n" + docName + "\n" + newName + "\n" + stem + " Files (*." + ext + ")\n." + ext + "\n" + stem +
           ".Document\n" + stem + " Document";
}

std::vector<CatalogueEntry> BuildCatalogue() {
    return {
        {111, TemplateString("Binomial", "Qui", "qui"), "binomial", true, Make<demos::CQuinDoc>(),
         MakeV<demos::CQuinView>()},
        {116, TemplateString("Binomial Spinner", "Ski", "ski"), "binomial-spinner", true,
         Make<demos::CSkinDoc>(), MakeV<demos::CSkinView>()},
        {110, TemplateString("Complete Means", "All", "all"), "complete-means", true, Make<demos::CAllDoc>(),
         MakeV<demos::CAllView>()},
        {4, TemplateString("Central Limit", "Cent", "cnt"), "central-limit", true, Make<demos::CCentDoc>(),
         MakeV<demos::CCentView>()},
        {121, TemplateString("Zentral Limit", "Zent", "znt"), "zentral-limit", true, Make<demos::CZentDoc>(),
         MakeV<demos::CZentView>()},
        {105, TemplateString("Student's t", "Stut", "stu"), "students-t", true, Make<demos::CStutDoc>(),
         MakeV<demos::CStutView>()},
        {106, TemplateString("Variance", "Vari", "var"), "variance", true, Make<demos::CVariDoc>(),
         MakeV<demos::CVariView>()},
        {124, TemplateString("Alpha", "Alp", "alp"), "alpha", true, Make<demos::CAlphDoc>(),
         MakeV<demos::CAlphView>()},
        {126, TemplateString("Power", "Bet", "bet"), "power", true, Make<demos::CBetaDoc>(),
         MakeV<demos::CBetaView>()},
        {3, TemplateString("Correlation", "Kivo", "kvo"), "correlation", false, Make<demos::CCorrDoc>(),
         MakeV<demos::CCorrView>()},
        {128, TemplateString("Regression", "Regr", "reg"), "regression", false, Make<demos::CRegrDoc>(),
         MakeV<demos::CRegrView>()},
        {112, TemplateString("Anova", "Sco", "sco"), "anova", false, Make<demos::CScorDoc>(),
         MakeV<demos::CScorView>()},
        {120, TemplateString("Anova2", "Sc2", "sc2"), "anova2", false, Make<demos::CScor2Doc>(),
         MakeV<demos::CScor2View>()},
        {114, TemplateString("Central Spinner", "Sli", "sli"), "central-spinner", true,
         Make<demos::CSlimDoc>(), MakeV<demos::CSlimView>()},
    };
}

}  // namespace

const std::vector<CatalogueEntry>& Catalogue() {
    static const std::vector<CatalogueEntry> catalogue = BuildCatalogue();
    return catalogue;
}

std::vector<const CatalogueEntry*> AvailableEntries() {
    std::vector<const CatalogueEntry*> out;
    for (const auto& e : Catalogue()) {
        if (e.makeDocument && e.makeView) out.push_back(&e);
    }
    return out;
}

const CatalogueEntry* FindByRenderName(const std::string& name) {
    for (const auto& e : Catalogue()) {
        if (e.renderName == name) return &e;
    }
    return nullptr;
}

std::unique_ptr<fw::DocTemplate> MakeTemplate(const CatalogueEntry& entry) {
    return std::make_unique<fw::DocTemplate>(entry.resourceId, entry.templateString, entry.makeDocument,
                                             entry.makeView);
}

}  // namespace app
