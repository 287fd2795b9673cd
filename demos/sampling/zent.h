#pragma once

#include "fw/i18n.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/sampling/mean_moments_doc.h"

namespace demos {

// The z scores of sample means pile up over the standard normal curve, whatever the
// population and the sample size.
class CZentDoc : public CMeanMomentsDoc {
public:
    CZentDoc() : CMeanMomentsDoc(4) {}
};

class CZentDlg : public CSamplingDlg {
public:
    CZentDlg();
};

class CZentView : public CSamplingView {
protected:
    std::unique_ptr<CSamplingDlg> MakeDialog() const override;
    SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) override;
    const char* FormulaOpening() const override { return "(("; }
    SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const SampleStatistic& s) override;
    std::string LongText(const SampleStatistic& s) override;
    const char* StatisticNames() const override { return N_("z scores"); }
    const char* Caption() const override {
        return N_("Standardised means of samples of {n} from the {name} population; curve: standard normal");
    }
    std::string OverlayWords() const override;
    void CorrectCount(gfx::Surface& dc, const SamplingAxes& axes, int32_t a, const gfx::Rect& plot) override;
    std::vector<OverlayCurve> OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("z score"); }

private:
    CZentDoc& ZentDoc() const { return static_cast<CZentDoc&>(Doc()); }

    // Set at every run paint.
    float s_ = 1.0f;   // the standard deviation of the sample mean
    float Yd_ = 0.0f;  // the density label: Ymax as a relative frequency per unit of z
};

}  // namespace demos
