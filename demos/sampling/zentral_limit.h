#pragma once

#include "fw/i18n.h"
#include "core/sampling_dialog.h"
#include "demos/sampling/mean_moments.h"

namespace demos {

// The z scores of sample means pile up over the standard normal curve, whatever the
// population and the sample size.
class CZentDoc : public CMeanMomentsDoc {
public:
    CZentDoc() : CMeanMomentsDoc(4) {}
};

class CZentDlg : public core::CSamplingDlg {
public:
    CZentDlg();
};

class CZentView : public core::CSamplingView {
protected:
    std::unique_ptr<core::CSamplingDlg> MakeDialog() const override;
    core::SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const core::SamplingAxes& axes, const gfx::Rect& frame) override;
    const char* FormulaOpening() const override { return "(("; }
    core::SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const core::SampleStatistic& s) override;
    std::string LongText(const core::SampleStatistic& s) override;
    const char* StatisticNames() const override { return N_("z scores"); }
    std::string OverlayWords() const override;
    void CorrectCount(gfx::Surface& dc, const core::SamplingAxes& axes, int32_t a, const gfx::Rect& plot) override;
    std::vector<core::OverlayCurve> OverlayCurves(const core::SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("z score"); }

private:
    CZentDoc& ZentDoc() const { return static_cast<CZentDoc&>(Doc()); }

    // Set at every run paint.
    float s_ = 1.0f;   // the standard deviation of the sample mean
    float Yd_ = 0.0f;   // the density label: Ymax as a relative frequency per unit of z
};

}  // namespace demos
