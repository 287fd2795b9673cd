#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/captions.h"
#include "core/class_predictions.h"
#include "core/data_population.h"
#include "core/start_demo.h"
#include "core/palette.h"
#include "core/plot_view.h"
#include "core/population.h"
#include "core/predict.h"
#include "demos/sampling/sampling_dlg.h"
#include "fw/data_table.h"
#include "fw/document.h"
#include "fw/task.h"

namespace core {
class TransientMarks;
}

namespace demos {

// What the four sampling demonstrations' documents share.
class CSamplingDoc : public core::CStartDemoDoc {
public:
    bool OnNewDocument() override;

    int32_t m_nSamples = 0;
    int16_t m_nSampleSize = 0;
    int16_t m_nShape = 0;
    int16_t m_bDone = 0;
    float m_fCount = 0.0f;
    core::HistBins m_pBins;
    // The class's own numbers, drawn from when m_nShape is kDataShape.
    std::shared_ptr<const core::DataSet> m_pData;
    bool UsesData() const { return m_nShape == kDataShape && m_pData != nullptr; }
    // The shape drawn over the population panel, drawn from when m_nShape is kDrawnShape.
    std::shared_ptr<const core::DrawnShape> m_pShape;
    bool UsesShape() const { return m_nShape == kDrawnShape && m_pShape != nullptr; }
    // The shape is drawn: the run starts without waiting for it.
    int16_t m_bShapeDrawn = 0;
    // Why the last run ended: all counted, a full column, Esc or help (core::RunEnd).
    int16_t m_nRunEnd = 0;

protected:
    // The new-document values of a demonstration's own fields.
    virtual void InitFields() {}
    void DescribeBins(fw::FieldWriter& w) const;
    // The data set's name and size, when it is the population.
    void DescribeData(fw::FieldWriter& w) const;
};

// The step that gives a sampling document the settings a dialog took: the demonstration's
// own, for a document of the `kind` given; a drawn shape is taken as drawn or to be drawn.
fw::Document::Settings SamplingSettings(std::shared_ptr<const CSamplingDlg> dlg, const fw::DocTemplate* kind,
                                        bool shapeDrawn);

// The run state of one sampling window.
struct SamplingRunState {
    int16_t helpRequested = 0;
    int16_t stoppedForHelp = 0;  // the last run was abandoned for help; Enter runs again
    int16_t stepMode = 0;
    int16_t delay = 2500;  // ms a formula stays; 0 switches the display off
    int16_t n = 0;
    int displayY = 0;
    int centreWidth = 0;
    std::string formulaText;
    core::PopulationShape shape = core::Uniform;
    core::Sampler sampler = nullptr;
    float mu = 0.0f;
    double sigma2 = 0.0;
    core::NormalSpare spare;
    // The class's own numbers, when they are the population.
    std::shared_ptr<const core::OwnPopulation> data;
    // The statistics drawn so far this run, for the description.
    int32_t drawn = 0;
    double sumValues = 0.0, sumSquares = 0.0;
    int16_t running = 0;
    // With the teaching aids: the sample on show, and the axes it is marked on.
    std::vector<float> values;
    float histXmin = 0.0f, histXmax = 0.0f;
    gfx::Rect histPlot;
};

// The statistic of one sample, as the generator computes it.
struct SampleStatistic {
    float value = 0.0f;  // what goes into the histogram
    float mean = 0.0f;   // the sample mean x-bar
};

// The axes a demonstration chooses for its run.
struct SamplingAxes {
    float xmin = 0, xmax = 0;
    float ymax = 0;  // count-axis maximum
};

// One curve laid over the histogram: the expected count of each column is `count` times
// the integral of `density` over the column.
struct OverlayCurve {
    std::string name;  // "normal": the data's column is "expected count, normal (samples)"
    gfx::Color colour;
    float count = 0.0f;
    core::CurveFunction density;
    // Where the midpoint rule cannot integrate the density (a singularity in a column), the
    // expected count between two values worked out exactly; `count` and `density` are then
    // not used for the columns.
    std::function<double(double lo, double hi)> between;
};

// A sampling demonstration's view: the shared paint, keys, help request and formula
// display, with each demonstration's statistic, axes, texts and curves supplied by it.
class CSamplingView : public core::CStartDemoView<core::CPlotView>, public core::ClassRound {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    bool OnHelp() override;
    std::string KeyHint() const override;
    // Each histogram column of a finished run: its edges, its count and the overlays'
    // expected counts.
    std::optional<fw::DataTable> Data() const override;
    std::string Description() const override;

    // A class session's predictions of the run.
    std::optional<Axis> ClassAxis() const override;
    void TakeClassPredictions(std::vector<core::ClassPrediction> predictions) override;
    std::optional<core::Moments> ClassOutcome() const override;

protected:
    SamplingRunState& RunState() const { return sampling_; }
    // The population's name as the screen shows it: a shape ("V-shaped") or the data set's.
    std::string PopulationName() const;
    // The population panel's x range: -5 to 5 for the shapes, the values' range for data.
    float PopulationLow() const;
    float PopulationHigh() const;
    CSamplingDoc& Doc() const { return *static_cast<CSamplingDoc*>(GetDocument()); }
    // The demonstration's dialog with its defaults.
    virtual std::unique_ptr<CSamplingDlg> MakeDialog() const = 0;

    // Moments, x range and count-axis maximum.
    virtual SamplingAxes ChooseAxes() = 0;
    // The demonstration's texts, in black, around `frame` (left 0, right W - 16; the plot
    // inside it is narrower). The shared ones come from DrawSampleCounts and DrawZeroLabel,
    // in the order the demonstration draws them.
    virtual void DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) = 0;
    // The statistic generator's own steps.
    virtual const char* FormulaOpening() const { return "("; }
    virtual bool NeedsSumOfSquares() const { return false; }
    virtual SampleStatistic ComputeStatistic(float sum, float sumOfSquares) = 0;
    virtual std::string ClosingText(const SampleStatistic& s) = 0;  // n < 11
    virtual std::string LongText(const SampleStatistic& s) = 0;     // n >= 11
    // The overlay curves, for `count` samples, drawn in their order.
    virtual std::vector<OverlayCurve> OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) = 0;
    // What the histogram counts, for the data's column heads: "sample mean".
    virtual const char* StatisticName() const = 0;
    // For the description: what the histogram counts ("sample means"), and the curves the
    // overlay draws over it.
    virtual const char* StatisticNames() const = 0;
    virtual std::string OverlayWords() const = 0;
    // With the aids, the caption under the title: its pattern, {n} the sample size and
    // {name} the population.
    virtual const char* Caption() const = 0;
    // The caption's colour blanks, {c1} to {c3}, from the palette the run draws with.
    virtual void CaptionColours(core::CaptionFields&) const {}
    // When the run counted fewer samples (a) than asked for: by default "# of samples="
    // is rewritten with a.
    virtual void CorrectCount(gfx::Surface& dc, const SamplingAxes& axes, int32_t a, const gfx::Rect& plot);

    void DrawSampleCounts(gfx::Surface& dc, int HL, int HT);
    void DrawZeroLabel(gfx::Surface& dc, int HL, int HB);
    // Dots of the expected count per column for `count` samples under `density`, by the
    // overlay scale shared by the demonstrations.
    void PlotExpectedCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes, float count,
                            const core::CurveFunction& density, int HL, int HR);
    // The same dots from an overlay's exact count between two values.
    void PlotExactCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes,
                         const std::function<double(double, double)>& between, int HL, int HR);

private:
    // Opens the dialog; on OK takes the three fields into the document and returns true.
    fw::Task<bool> AskParameters() override;
    // The paint that performs the run, drawn step by step by the window's run.
    fw::Task<> RunDemo();
    // The fixed parts of the screen; returns the axes, and the histogram's rectangle in *plot.
    SamplingAxes DrawRunScreen(gfx::Surface& dc, gfx::Rect* plot);
    // With aids on, the caption under the title.
    void DrawRunCaption(gfx::Surface& dc, const gfx::Rect& labels);
    // The result, once the histogram is complete or the run abandoned.
    void FinishRunScreen(gfx::Surface& dc, const SamplingAxes& axes, float count, const gfx::Rect& plot);
    void DrawPopulationPanel(gfx::Surface& dc);
    // The panel of the class's numbers: their histogram, range, mean and SD.
    void DrawDataPanel(gfx::Surface& dc);
    // The population panel's curve area: its x axis runs from -5 to 5 along the bottom.
    static gfx::Rect PopulationPlot();
    // With the aids: the shown sample's values under the population panel's axis, and its
    // statistic under the histogram's, where the histogram counts it.
    void MarkSample(gfx::Surface& dc, float statistic, core::TransientMarks& marks);
    fw::Task<float> NextStatistic();
    // Before a run from a drawn shape: the shape drawn over the panel, by dragging across
    // its bars or with the arrow keys, until Enter.
    fw::Task<> DrawShape(gfx::Surface& dc);
    void RedrawShapePanel(gfx::Surface& dc, int selected);
    fw::Task<> WaitForFormula();

    // Predict first: where the prompt, the marks and the result go.
    core::PredictionLayout PredictionPlace(const SamplingAxes& axes, const gfx::Rect& plot) const;
    void DrawPredictionResult(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& plot);
    core::ClassLayout ClassPlace(const SamplingAxes& axes, const gfx::Rect& plot) const;

    mutable SamplingRunState sampling_;
    // The last run's prediction and the statistics its histogram counted.
    core::Prediction prediction_;
    core::PredictionLayout predictionLayout_;
    core::Moments counted_;
    bool predicting_ = false;
    // A class session's predictions, and where the waiting run drew its screen.
    std::vector<core::ClassPrediction> class_;
    std::optional<std::pair<SamplingAxes, gfx::Rect>> waitingScreen_;

    bool drawing_ = false;
    // The axes and overlays of the last finished run, for its data.
    struct Finished {
        SamplingAxes axes;
        float count = 0.0f;
        int HL = 0, HR = 0;
        std::vector<OverlayCurve> curves;
    };
    std::optional<Finished> finished_;
    // The statistics the last run drew, counted or not, and the one that ended it on a
    // full column: what the description says was left out.
    int32_t drawnInRun_ = 0;
};

// Why a sampling run ended, for the status bar: a fixed text a translator can find.
const char* RunEndHint(core::RunEnd end);
// With the aids, the words after the count of a run that counted fewer samples than asked.
const char* RunEndLine(core::RunEnd end);

}  // namespace demos
