/*
 * Turns a demonstration window's document into a lesson and a lesson back into document settings.
 * LessonOf reads the parameters a document already holds, with its own data or drawn shape.
 * LessonSettings goes the other way: it replays the saved values through the demonstration's own
 * dialog, so they pass the dialog's checks, and returns a function that hands the answer to a
 * document later. The two meet in the setting names, which are the dialog's member names and must
 * stay the same on both sides.
 */
#include "app/lesson.h"

#include <algorithm>
#include <memory>

#include "demos/inference/boot.h"
#include "demos/inference/data_sets.h"
#include "demos/inference/rand.h"
#include "demos/sampling/sampling.h"
#include "demos/sampling/sampling_dlg.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace app {

// Decided by the dialog rather than by a list of demonstrations: one with a member m_sData can
// take a lesson's data. Each call builds a dialog just to ask for its names.
bool KeepsLessons(const CatalogueEntry& entry) {
    if (!entry.makeDialog) return false;
    const std::vector<std::string> names = entry.makeDialog()->MemberNames();
    return std::find(names.begin(), names.end(), "m_sData") != names.end();
}

namespace {

// The settings step of Bootstrap or the Randomization Test: the dialog's answer taken as OK
// takes it, by a window of `kind` only.
template <typename Doc, typename Dlg>
fw::Document::Settings InferenceSettings(std::shared_ptr<const Dlg> dlg, const fw::DocTemplate* kind,
                                         void (*take)(Doc&, const Dlg&)) {
    // The function may run long after LessonSettings has returned, so it shares ownership of the
    // dialog it reads from.
    return [dlg = std::move(dlg), kind, take](fw::Document& to) {
        auto* same = dynamic_cast<Doc*>(&to);
        // The class alone does not settle it: a document of the same class but another template is
        // left untouched.
        if (same == nullptr || same->GetDocTemplate() != kind) return;
        // LessonOf gives no lesson for a document without this flag.
        same->m_bParamsSet = 1;
        same->m_bShowPrompt = 0;
        take(*same, *dlg);
    };
}

bool IsRandomization(const CatalogueEntry& entry) { return entry.renderName == "randomization"; }

}  // namespace

// The text is meant for the dialog's m_sData; the randomization dialog gets the grouped form.
std::string LessonDataText(const CatalogueEntry& entry, const core::DataSet& data) {
    return IsRandomization(entry) ? demos::GroupedDataText(data) : demos::DataText(data);
}

// Gives nullopt when the demonstration keeps no lessons, the document is of none of the three
// classes, or its parameters are not set yet.
std::optional<core::Lesson> LessonOf(const fw::Frame& frame, const CatalogueEntry& entry) {
    if (!KeepsLessons(entry)) return std::nullopt;
    core::Lesson lesson;
    lesson.demonstration = entry.renderName;
    if (const auto* boot = dynamic_cast<const demos::CBootDoc*>(&frame.GetDocument())) {
        if (!boot->m_bParamsSet) return std::nullopt;
        // LessonSettings passes these names to SetMember, so they follow the dialog, not the
        // document: m_lCount is saved as m_lResamples here and as m_lShuffles below.
        lesson.settings = {{"m_nDataSet", boot->m_nDataSet},
                           {"m_nStatistic", boot->m_nStatistic},
                           {"m_lResamples", boot->m_lCount},
                           {"m_nLevel", boot->m_nLevel}};
        // Without own data, the m_nDataSet number alone records which data was used.
        if (boot->OwnData()) lesson.data = boot->m_data;
        return lesson;
    }
    if (const auto* rand = dynamic_cast<const demos::CRandDoc*>(&frame.GetDocument())) {
        if (!rand->m_bParamsSet) return std::nullopt;
        lesson.settings = {{"m_nDataSet", rand->m_nDataSet},
                           {"m_nStatistic", rand->m_nStatistic},
                           {"m_nTails", rand->m_nTails},
                           {"m_lShuffles", rand->m_lCount}};
        if (rand->OwnData()) lesson.data = rand->m_data;
        return lesson;
    }
    const auto* doc = dynamic_cast<const demos::CSamplingDoc*>(&frame.GetDocument());
    if (doc == nullptr || !doc->m_bParamsSet) return std::nullopt;
    lesson.settings = {
        {"m_nSamples", doc->m_nSamples}, {"m_nSampleSize", doc->m_nSampleSize}, {"m_nShape", doc->m_nShape}};
    if (doc->UsesData()) lesson.data = *doc->m_pData;
    if (doc->UsesShape()) {
        // Derived from the shape, so the two agree: a shape of 12 heights is saved with m_nBars
        // 12.
        lesson.settings.emplace_back("m_nBars", int64_t(doc->m_pShape->heights.size()));
        lesson.shape = *doc->m_pShape;
    }
    return lesson;
}

// On refusal, sets `error` and returns an empty function. No document is changed here; that is
// left to the returned function.
fw::Document::Settings LessonSettings(const core::Lesson& lesson, const CatalogueEntry& entry,
                                      const fw::DocTemplate* kind, std::string* error) {
    // Stays null for a demonstration that keeps no lessons; all three casts then give null and the
    // one test below refuses it.
    std::shared_ptr<fw::Dialog> made(KeepsLessons(entry) ? entry.makeDialog() : nullptr);
    auto boot = std::dynamic_pointer_cast<demos::CBootDlg>(made);
    auto rand = std::dynamic_pointer_cast<demos::CRandDlg>(made);
    auto dlg = std::dynamic_pointer_cast<demos::CSamplingDlg>(made);
    if (dlg == nullptr && boot == nullptr && rand == nullptr) {
        *error = fw::Format("%s keeps no lessons.", entry.Title().c_str());
        return {};
    }
    made->SetQuiet(true);
    // Comes before the lesson's values, so that they are put over the dialog's starting state and
    // not the reverse.
    made->OnInitDialog();
    for (const auto& [name, value] : lesson.settings) {
        std::string why;
        // An empty `why` is taken to mean that the dialog has no such member; otherwise its own
        // reason is passed on.
        if (!made->SetMember(name, std::to_string(value), &why)) {
            *error = why.empty() ? fw::Format("The lesson's setting %s is not one of %s's.",
                                              fw::Printable(name, 40).c_str(), entry.Title().c_str())
                                 : why;
            return {};
        }
    }
    if (lesson.data) made->SetMember("m_sData", LessonDataText(entry, *lesson.data));
    const int ownButton = boot   ? resources::IDC_BOOT_DATA_OWN
                          : rand ? resources::IDC_RAND_DATA_OWN
                                 : resources::IDC_SHAPE_DATA;
    // Tested after the settings are in, since they decide which button is checked.
    if (made->IsDlgButtonChecked(ownButton) && !lesson.data) {
        *error = fw::Format("The lesson draws from its data but holds none.");
        return {};
    }
    if (!made->UpdateData(true)) {
        *error = made->LastError();
        return {};
    }
    // The data as saved, groups and name included, rather than as read back from the text.
    if (boot) {
        // A lesson may carry data while its settings choose another set; the data is then not
        // attached.
        if (lesson.data && boot->m_nDataSet == demos::kBootOwnData)
            boot->m_own.m_pData = std::make_shared<const core::DataSet>(*lesson.data);
        return InferenceSettings<demos::CBootDoc, demos::CBootDlg>(boot, kind, demos::TakeBootSettings);
    }
    if (rand) {
        if (lesson.data && rand->m_nDataSet == demos::kRandOwnData)
            rand->m_own.m_pData = std::make_shared<const core::DataSet>(*lesson.data);
        return InferenceSettings<demos::CRandDoc, demos::CRandDlg>(rand, kind, demos::TakeRandSettings);
    }
    if (lesson.data && dlg->m_nShape == demos::kDataShape) {
        dlg->m_pData = std::make_shared<const core::DataSet>(*lesson.data);
    }
    if (dlg->m_nShape == demos::kDrawnShape) {
        if (!lesson.shape) {
            *error = fw::Format("The lesson draws from a drawn shape but holds none.");
            return {};
        }
        dlg->m_pShape = std::make_shared<const core::DrawnShape>(*lesson.shape);
        // The heights decide the number of bars, even over a saved m_nBars: with 10 in the
        // settings and 12 heights, the dialog ends with 12.
        dlg->m_nBars = int16_t(lesson.shape->heights.size());
    }
    return demos::SamplingSettings(dlg, kind, true);
}

}  // namespace app
