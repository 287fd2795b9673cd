#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demos/inference/dot_plot.h"
#include "demos/inference/inference.h"
#include "demos/inference/inference_math.h"
#include "fw/dialog.h"

namespace demos {

// Bootstrap: resamples of one data set, drawn with replacement, each giving its mean,
// median, standard deviation or proportion to a distribution that grows below the data;
// at the end its standard error and percentile interval.
class CBootDoc : public CInferenceDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nStatistic = 0;  // a BootStatistic
    int16_t m_nLevel = 1;      // 90, 95, 99 %

    BootStatistic Statistic() const { return BootStatistic(m_nStatistic); }
    double Level() const { return BootLevelOf(m_nLevel); }
    double Observed() const { return StatisticOf(Statistic(), m_data.values); }
    // The standard deviation of the resampled statistics (divisor B - 1).
    double StandardError() const { return SdOf(m_results); }
    Ends Percentile() const { return PercentileInterval(m_results, Level()); }
    // The t interval belongs to a mean: the data's mean, or its share of ones.
    bool HasTInterval() const;

protected:
    void InitFields() override;
    void TakeBuiltInData() override;
};

// "Your data...", after the four built-in data sets.
inline constexpr int16_t kBootOwnData = 4;

class CBootDlg : public fw::Dialog {
public:
    CBootDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nDataSet = 0;
    OwnDataField m_own;
    int16_t m_nStatistic = 0;
    int32_t m_lResamples = 1000;
    int16_t m_nLevel = 1;
};

// The dialog's answer into a window's document: what OK gives and what a lesson gives.
void TakeBootSettings(CBootDoc& doc, const CBootDlg& dlg);

class CBootView : public CInferenceView {
public:
    // One row per data value, then one per resample with its statistic.
    std::optional<fw::DataTable> Data() const override;
    std::string Description() const override;

protected:
    fw::Task<bool> AskParameters() override;
    fw::Task<> RunDemo() override;
    void DrawFinished(gfx::Surface& dc) override;
    const char* StepHint() const override;
    const char* PaceHint() const override;

private:
    CBootDoc& Doc() const { return *static_cast<CBootDoc*>(GetDocument()); }
    struct Layout {
        ValueAxis dataAxis, distAxis;
        int dataBase = 0;              // where the data's dots stand
        int distTitleY = 0;            // the distribution's title line
        gfx::Rect dist;                // the distribution's dots
        int bracketY = 0;              // the interval's mark, over the dots
        std::vector<gfx::Point> dots;  // each data value's dot
    };
    Layout MakeLayout(const gfx::Surface& dc) const;
    void DrawScreen(gfx::Surface& dc);
    void DrawDataDots(gfx::Surface& dc, const std::vector<int>* picks);
    // "one dot: up to 5 resamples", replacing the one before.
    void DrawScaleNote(gfx::Surface& dc);
    void DrawRunning(gfx::Surface& dc);
    void DrawResults(gfx::Surface& dc);
    std::string ValueText(double v) const;
    std::string StatisticWord() const;
    std::string ResultText() const;
    std::string SummaryWords() const;

    Layout layout_;
    GrowingDots dist_;
    std::string runningText_, scaleText_;
};

}  // namespace demos
