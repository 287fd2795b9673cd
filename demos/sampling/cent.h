#pragma once
#include <cstdint>
#include <memory>

#include "fw/i18n.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/sampling/sampling.h"
#include "demos/sampling/mean_moments_doc.h"

namespace demos {

// Sample means of any population pile up into a normal curve centred on the population
// mean, with standard deviation sigma / sqrt(n).
class CCentDoc : public CMeanMomentsDoc {
public:
    CCentDoc() : CMeanMomentsDoc(4) {}
    void DescribeState(fw::FieldWriter& w) const override;

    // The run was drawn on the population's range (View > Fixed Scale, with the aids), so
    // its stored columns are redrawn on that axis whatever the choice is now.
    bool m_bFixedScale = false;

protected:
    void InitFields() override;
};

class CCentDlg : public CSamplingDlg {
public:
    CCentDlg();
};

class CCentView : public CSamplingView {
protected:
    std::unique_ptr<CSamplingDlg> MakeDialog() const override;
    SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) override;
    SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const SampleStatistic& s) override;
    std::string LongText(const SampleStatistic& s) override;
    std::vector<OverlayCurve> OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("sample mean"); }
    const char* StatisticNames() const override { return N_("sample means"); }
    const char* Caption() const override {
        return N_("Each bar counts means of samples of {n} from the {name} population; the curve is normal");
    }
    std::string OverlayWords() const override;

private:
    // The x labels of a run drawn on the population's range.
    void DrawFixedScaleLabels(gfx::Surface& dc, const gfx::Rect& frame);
    CCentDoc& CentDoc() const { return static_cast<CCentDoc&>(Doc()); }
};

}  // namespace demos
