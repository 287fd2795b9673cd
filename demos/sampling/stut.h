#pragma once

#include "fw/i18n.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/sampling/mean_moments_doc.h"

namespace demos {

// The t scores of samples pile up into a histogram, with the standard normal and the
// t curve of n - 1 degrees of freedom laid over it.
class CStutDoc : public CMeanMomentsDoc {
public:
    CStutDoc() : CMeanMomentsDoc(6) {}
};

class CStutDlg : public CSamplingDlg {
public:
    CStutDlg();
};

class CStutView : public CSamplingView {
protected:
    std::unique_ptr<CSamplingDlg> MakeDialog() const override;
    SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) override;
    bool NeedsSumOfSquares() const override { return true; }
    SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const SampleStatistic& s) override;
    std::string LongText(const SampleStatistic& s) override;
    std::vector<OverlayCurve> OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("t score"); }
    const char* StatisticNames() const override { return N_("t scores"); }
    const char* Caption() const override {
        return N_("Each bar counts t of a sample of {n} from the {name} population; {c1}: the t curve");
    }
    void CaptionColours(core::CaptionFields& fields) const override;
    std::string OverlayWords() const override;

private:
    CStutDoc& StutDoc() const { return static_cast<CStutDoc&>(Doc()); }

    // Set at every run paint.
    double df_ = 1.0;  // n - 1
    double e_ = -1.0;  // -(df + 1) / 2
};

}  // namespace demos
