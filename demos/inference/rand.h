#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demos/inference/data_sets.h"
#include "demos/inference/dot_plot.h"
#include "demos/inference/inference.h"
#include "demos/inference/inference_math.h"
#include "fw/dialog.h"

namespace demos {

// Randomization Test: two groups' values, their labels dealt again at random, and the
// difference each shuffle gives piled into the distribution chance alone makes; the share of
// shuffles as extreme as the observed difference is the p-value.
class CRandDoc : public CInferenceDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nStatistic = 0;  // a GroupStatistic
    int16_t m_nTails = 1;      // 0 one-sided (the second group larger), 1 two-sided
    int32_t m_lExtreme = 0;    // shuffles as extreme as the observed difference

    GroupStatistic Statistic() const { return GroupStatistic(m_nStatistic); }
    bool TwoSided() const { return m_nTails != 0; }
    // Each value's group, 1 for the second.
    std::vector<uint8_t> Second() const { return GroupIndices(m_data); }
    std::vector<std::string> Labels() const;
    double Observed() const { return GroupDifference(Statistic(), m_data.values, Second()); }
    double P() const { return m_results.empty() ? 0.0 : double(m_lExtreme) / double(m_results.size()); }
    // Every split, where that is cheap; worked out once.
    const std::optional<ExactResult>& Exact() const;

protected:
    void InitFields() override;
    void TakeBuiltInData() override;
    void DataChanged() override { exact_.reset(); }

private:
    mutable std::optional<std::optional<ExactResult>> exact_;
};

// "Your data...", after the two built-in data sets.
inline constexpr int16_t kRandOwnData = 2;

class CRandDlg : public fw::Dialog {
public:
    CRandDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nDataSet = 0;
    OwnDataField m_own;
    int16_t m_nStatistic = 0;
    int16_t m_nTails = 1;
    int32_t m_lShuffles = 1000;
};

// The dialog's answer into a window's document: what OK gives and what a lesson gives.
void TakeRandSettings(CRandDoc& doc, const CRandDlg& dlg);

class CRandView : public CInferenceView {
public:
    // One row per data value with its group, then one per shuffle with its difference.
    std::optional<fw::DataTable> Data() const override;
    std::string Description() const override;

protected:
    fw::Task<bool> AskParameters() override;
    fw::Task<> RunDemo() override;
    void DrawFinished(gfx::Surface& dc) override;
    const char* StepHint() const override;
    const char* PaceHint() const override;

private:
    CRandDoc& Doc() const { return *static_cast<CRandDoc*>(GetDocument()); }
    struct Layout {
        ValueAxis dataAxis, nullAxis;
        int labelY[2] = {0, 0};  // each group's line over its dots
        int base[2] = {0, 0};    // where each group's dots stand
        int rows = 1;            // the most a column of a group stacks
        int distTitleY = 0;
        gfx::Rect dist;
    };
    Layout MakeLayout(const gfx::Surface& dc) const;
    void DrawScreen(gfx::Surface& dc);
    // The groups as the labels are dealt: `second` marks the second group's values; a value
    // whose group differs from its own is lit.
    void DrawGroups(gfx::Surface& dc, const std::vector<uint8_t>& second, bool erase);
    void DrawObservedLines(gfx::Surface& dc);
    void DrawScaleNote(gfx::Surface& dc);
    void DrawRunning(gfx::Surface& dc);
    void DrawResults(gfx::Surface& dc);
    std::string ValueText(double v) const;
    std::string GroupLine(int group, const std::vector<uint8_t>& second) const;
    std::string CountText() const;
    std::string ResultText() const;
    std::string SummaryWords() const;

    Layout layout_;
    GrowingDots dist_;
    std::string runningText_, scaleText_;
    std::string groupText_[2];
};

}  // namespace demos
