#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/plot_view.h"
#include "core/population.h"
#include "core/start_demo.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/sampling/sampling.h"
#include "demos/sampling/interval_math.h"
#include "gfx/geometry.h"

namespace demos {

// The dialog's fifth population: values 0 and 1, a 1 with the chance the dialog sets.
constexpr int16_t kZeroOneShape = 4;

// One interval of a run, as the data's row gives it.
struct IntervalRecord {
    double mean = 0.0, sd = 0.0;
    double lower = 0.0, upper = 0.0;
    bool covers = false;
};

// Confidence Intervals: many samples from one population, each with its interval for the
// population mean, and how many of them cover it against the level they were made for.
class CConfDoc : public CSamplingDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nLevel = 2;   // 80, 90, 95, 99 %
    int16_t m_nMethod = 1;  // an IntervalKind
    double m_dProb = 0.1;   // the chance of a 1 in the population of 0s and 1s
    // The run's intervals in the order drawn, and how many covered the mean.
    std::vector<IntervalRecord> m_intervals;
    int32_t m_lCovered = 0;

    bool ZeroOne() const { return m_nShape == kZeroOneShape; }
    IntervalKind Kind() const { return IntervalKind(m_nMethod); }
    double Level() const { return LevelOf(m_nLevel); }
    double PopMean() const;
    double PopSd() const;

protected:
    void InitFields() override;
};

class CConfDlg : public CSamplingDlg {
public:
    CConfDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nLevel = 2;
    int16_t m_nMethod = 1;
    double m_dProb = 0.1;
};

class CConfView : public core::CStartDemoView<core::CPlotView>, public core::ClassRound {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    bool OnHelp() override;
    std::string KeyHint() const override;
    // One row per interval: its sample's mean and s, its ends, and whether it covers.
    std::optional<fw::DataTable> Data() const override;
    std::string Description() const override;

    // A class session: each student predicts how many of the first intervals will miss.
    std::optional<Axis> ClassAxis() const override;
    bool ClassOneNumber() const override { return true; }
    void TakeClassPredictions(std::vector<core::ClassPrediction> predictions) override;
    std::optional<core::Moments> ClassOutcome() const override;

protected:
    fw::Task<bool> AskParameters() override;

private:
    CConfDoc& Doc() const { return *static_cast<CConfDoc*>(GetDocument()); }
    fw::Task<> RunDemo();
    // Where everything goes on the page, for the document's settings.
    struct Layout {
        gfx::Rect plot;   // the intervals, newest on top
        gfx::Rect panel;  // the population's curve
        double xmin = 0, xmax = 1;
        int rowH = 6, rows = 1;
        int runningY = 0, formulaY = 0;
    };
    Layout MakeLayout(const gfx::Surface& dc) const;
    // The fixed parts: title, population panel, axis, the mean's line, the settings.
    void DrawScreen(gfx::Surface& dc);
    void DrawPopulationPanel(gfx::Surface& dc);
    // The newest intervals, one a row; `erase` draws the rows as they stand in the ground.
    void DrawStack(gfx::Surface& dc, bool erase);
    void DrawInterval(gfx::Surface& dc, int row, const IntervalRecord& r, bool erase);
    void DrawMeanLine(gfx::Surface& dc);
    // "Covered 93 of 100 (93.0 %); the level is 95 %", replacing the one before.
    void DrawRunning(gfx::Surface& dc);
    void DrawClosing(gfx::Surface& dc);
    std::string ClosingText() const;
    int XOf(double v) const;
    // Where a line centred under the intervals starts.
    int CentredX(const gfx::Surface& dc, const std::string& text) const;
    // The sample's values under the population panel, for as long as its formula shows.
    void MarkSample(gfx::Surface& dc, const std::vector<float>& values, core::TransientMarks& marks);
    std::string FormulaText(const IntervalRecord& r, const Interval& i) const;
    fw::Task<> WaitForFormula();
    std::string SettingsWords() const;
    // Predict first (with the teaching aids): how many of the first intervals will miss,
    // typed before the run; -1 when skipped. Compared with the run in the settings' column.
    fw::Task<int> AskMisses(gfx::Surface& dc);
    int PredictionCount() const;
    int MissesInPredicted() const;
    void DrawPredictionResult(gfx::Surface& dc);
    // The class's predictions on a scale of misses in the settings' column, and at the end
    // how they compare.
    core::ClassLayout ClassPlace(const gfx::Surface& dc) const;
    void DrawClassResult(gfx::Surface& dc);
    std::vector<core::ClassPrediction> class_;
    int resultY_ = 0, columnX_ = 0;  // the settings' column, under the population panel
    int predicted_ = -1;
    bool predicting_ = false;

    Layout layout_;
    // The rows on screen, newest first, as they were last drawn.
    int shown_ = 0, shownCount_ = 0;
    std::string runningText_;
    // Run control, as the sampling demonstrations have it.
    int16_t delay_ = 2500;
    bool stepMode_ = false;
    bool helpRequested_ = false;
    bool stoppedForHelp_ = false;
    bool escReleased_ = false;
    bool running_ = false;
    core::NormalSpare spare_;
    std::string formulaText_;
};

}  // namespace demos
