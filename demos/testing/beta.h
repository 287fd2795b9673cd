#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/class_predictions.h"
#include "core/predict.h"

#include "demos/testing/figure.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// How the power of a one-tailed z test on a sample mean grows with the sample size.
class CBetaDoc : public CFigureDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    float m_fSampleSize = 1.0f;  // n, 1 to 20, fractions allowed
};

class CBetaDlg : public fw::Dialog {
public:
    CBetaDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    float m_fSampleSize = 1.0f;
};

// With the teaching aids, the figure first asks the power it will show: a click on a scale
// of 0 to 1 under the test's labels (Enter skips), with the power and beta left out until
// then; the end compares. A class session asks its students the same.
class CBetaView : public CFigureView, public core::ClassRound {
public:
    CBetaDoc* GetDocument() const { return static_cast<CBetaDoc*>(fw::View::GetDocument()); }

    void OnDraw(gfx::Surface& dc) override;
    std::string KeyHint() const override;
    std::string Description() const override;
    // The curve and the shaded region's bounds and area, once the figure is drawn.
    std::optional<fw::DataTable> Data() const override;

    std::optional<Axis> ClassAxis() const override;
    bool ClassOneNumber() const override { return true; }
    void TakeClassPredictions(std::vector<core::ClassPrediction> predictions) override;
    std::optional<core::Moments> ClassOutcome() const override;

protected:
    fw::Task<bool> AskParameters() override;
    void DrawFigure(gfx::Surface& dc) override;
    std::string FigureWords() const override;

private:
    // The wait for the prediction, over the figure without its power.
    fw::Task<> AskPower(gfx::Surface& dc);
    // The scale of 0 to 1 and where the marks go on it; the result's two lines.
    core::ClassLayout ScalePlace() const;
    void DrawPowerScale(gfx::Surface& dc, double power);
    std::vector<std::string> ResultLines(double power) const;

    bool predictionDue_ = false;  // settings just taken: the next figure asks first
    bool predicting_ = false;
    std::optional<double> prediction_;
    std::vector<core::ClassPrediction> class_;
};

}  // namespace demos
