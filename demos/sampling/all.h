#pragma once
#include <cstdint>
#include <optional>

#include "core/aids.h"
#include "core/start_demo.h"
#include "core/plot_view.h"
#include "core/predict.h"
#include "resources/ids.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"

namespace demos {

// The exact sampling distribution of the mean: every ordered sample of n values from the
// population 1, 2, ..., N, in odometer order, with the normal approximation laid over it.
class CAllDoc : public core::CStartDemoDoc {
public:
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_bDone = 0;
    int16_t m_nSampleSize = 1;  // n, 1 to 5
    int16_t m_nPopSize = 2;     // N, 2 to 5
    float m_fCount = 0.0f;      // means counted, or ABORT_VALUE
    core::HistBins m_pBins;
    // The plot size of the run that made m_pBins. Kept with the bins, not once for all
    // windows, so a redraw rescales by its own run and never by another window's.
    int16_t m_nRunWidth = 0;
    int16_t m_nRunHeight = 0;
};

class CAllDlg : public fw::Dialog {
public:
    CAllDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nSampleSize = 1;
    int16_t m_nPopSize = 2;
};

class CAllView : public core::CStartDemoView<core::CPlotView> {
public:
    CAllDoc* GetDocument() const { return static_cast<CAllDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    bool OnHelp() override;
    std::string KeyHint() const override;
    // Each possible mean with its count and its exact probability.
    std::optional<fw::DataTable> Data() const override;
    std::string Description() const override;

private:
    static constexpr int kMaxSampleSize = 5;
    // The run state of this window.
    struct RunState {
        int16_t abortFlag = 0;
        int16_t showFlag = 0;
        int16_t speedDigit = 2;  // half seconds a shown sample stays
        int16_t n = 1, N = 2;
        int16_t d[kMaxSampleSize] = {};  // the odometer
        int16_t colX = 0;
        int16_t y[kMaxSampleSize + 3] = {};  // sample rows
        int16_t popY = 0;                    // the population's row, with the aids
        int16_t th = 0, tw = 0;
        float mu = 0.0f;
        double twoVar = 0.0;
        float normDiv = 0.0f;
        float hw = 0.0f;
        float step = 0.0f;
        float se = 0.0f;
        float ymax = 0.0f;
        int32_t count = 0;
        // The means drawn so far, for the description.
        int16_t running = 0;
        int32_t drawn = 0;
        double sum = 0.0, sumSquares = 0.0;
    };

    // The parameter dialog; on OK n and N go into the document.
    fw::Task<bool> AskParameters() override;
    // The paint that performs the run, drawn step by step by the window's run.
    fw::Task<> RunDemo();
    // The layout; false when the window is too small to hold the plot.
    bool DrawLayout(gfx::Surface& dc);
    // The result, once the histogram is complete or abandoned.
    void FinishDistribution(gfx::Surface& dc);
    void RedrawStoredBins(gfx::Surface& dc, const CAllDoc& doc);
    void DrawSample(gfx::Surface& dc, const gfx::Pen& pen, int total, float mean);
    // With the teaching aids: the population's values in a row under the sample, and the
    // shown sample marked among them and its mean under the histogram's axis.
    void DrawPopulationRow(gfx::Surface& dc);
    void MarkSample(gfx::Surface& dc, float mean, core::TransientMarks& marks);
    int PopulationValueX(int v) const;
    fw::Task<float> NextSample();
    float ExpectedBinCount(float count, float x) const;

    // Predict first: the prompt and the result on the left half, the marks on the plot.
    core::PredictionLayout PredictionPlace() const;
    void DrawPredictionResult(gfx::Surface& dc);

    RunState means_;
    // The last run's prediction and the means its histogram counted.
    core::Prediction prediction_;
    core::Moments counted_;
    bool predicting_ = false;
};

}  // namespace demos
