#include "app/lesson.h"

#include <algorithm>
#include <memory>

#include "demos/sampling/sampling.h"
#include "demos/sampling/sampling_dlg.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace app {

bool KeepsLessons(const CatalogueEntry& entry) {
    if (!entry.makeDialog) return false;
    const std::vector<std::string> names = entry.makeDialog()->MemberNames();
    return std::find(names.begin(), names.end(), "m_sData") != names.end();
}

std::optional<core::Lesson> LessonOf(const fw::Frame& frame, const CatalogueEntry& entry) {
    const auto* doc = dynamic_cast<const demos::CSamplingDoc*>(&frame.GetDocument());
    if (doc == nullptr || !doc->m_bParamsSet || !KeepsLessons(entry)) return std::nullopt;
    core::Lesson lesson;
    lesson.demonstration = entry.renderName;
    lesson.settings = {
        {"m_nSamples", doc->m_nSamples}, {"m_nSampleSize", doc->m_nSampleSize}, {"m_nShape", doc->m_nShape}};
    if (doc->UsesData()) lesson.data = *doc->m_pData;
    if (doc->UsesShape()) {
        lesson.settings.emplace_back("m_nBars", int64_t(doc->m_pShape->heights.size()));
        lesson.shape = *doc->m_pShape;
    }
    return lesson;
}

fw::Document::Settings LessonSettings(const core::Lesson& lesson, const CatalogueEntry& entry,
                                      const fw::DocTemplate* kind, std::string* error) {
    if (!KeepsLessons(entry)) {
        *error = fw::Format("%s keeps no lessons.", entry.Title().c_str());
        return {};
    }
    std::shared_ptr<fw::Dialog> made(entry.makeDialog());
    auto dlg = std::dynamic_pointer_cast<demos::CSamplingDlg>(made);
    if (dlg == nullptr) {
        *error = fw::Format("%s keeps no lessons.", entry.Title().c_str());
        return {};
    }
    dlg->SetQuiet(true);
    dlg->OnInitDialog();
    for (const auto& [name, value] : lesson.settings) {
        std::string why;
        if (!dlg->SetMember(name, std::to_string(value), &why)) {
            *error = why.empty() ? fw::Format("The lesson's setting %s is not one of %s's.",
                                              fw::Printable(name, 40).c_str(), entry.Title().c_str())
                                 : why;
            return {};
        }
    }
    if (lesson.data) dlg->SetMember("m_sData", demos::DataText(*lesson.data));
    if (dlg->IsDlgButtonChecked(resources::IDC_SHAPE_DATA) && !lesson.data) {
        *error = fw::Format("The lesson draws from its data but holds none.");
        return {};
    }
    if (!dlg->UpdateData(true)) {
        *error = dlg->LastError();
        return {};
    }
    // The data as saved, groups and name included, rather than as read back from the text.
    if (lesson.data && dlg->m_nShape == demos::kDataShape) {
        dlg->m_pData = std::make_shared<const core::DataSet>(*lesson.data);
    }
    if (dlg->m_nShape == demos::kDrawnShape) {
        if (!lesson.shape) {
            *error = fw::Format("The lesson draws from a drawn shape but holds none.");
            return {};
        }
        dlg->m_pShape = std::make_shared<const core::DrawnShape>(*lesson.shape);
        dlg->m_nBars = int16_t(lesson.shape->heights.size());
    }
    return demos::SamplingSettings(dlg, kind, true);
}

}  // namespace app
