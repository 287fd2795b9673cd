#pragma once
#include <cstdint>
#include <memory>

#include "fw/i18n.h"
#include "core/sampling_dialog.h"
#include "core/sampling_run.h"
#include "demos/sampling/mean_moments.h"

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

class CCentDlg : public core::CSamplingDlg {
public:
    CCentDlg();
};

class CCentView : public core::CSamplingView {
protected:
    std::unique_ptr<core::CSamplingDlg> MakeDialog() const override;
    core::SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const core::SamplingAxes& axes, const gfx::Rect& frame) override;
    core::SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const core::SampleStatistic& s) override;
    std::string LongText(const core::SampleStatistic& s) override;
    std::vector<core::OverlayCurve> OverlayCurves(const core::SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("sample mean"); }
    const char* StatisticNames() const override { return N_("sample means"); }
    std::string OverlayWords() const override;

private:
    // The x labels of a run drawn on the population's range.
    void DrawFixedScaleLabels(gfx::Surface& dc, const gfx::Rect& frame);
    CCentDoc& CentDoc() const { return static_cast<CCentDoc&>(Doc()); }
};

}  // namespace demos
