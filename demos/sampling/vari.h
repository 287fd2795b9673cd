#pragma once
#include <cstdint>
#include <memory>

#include "fw/i18n.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/sampling/sampling.h"

namespace demos {

// The sample variances (divisor n - 1) of samples pile up into a histogram from 0 to
// 4 sigma^2, with the scaled chi-square curve of n - 1 degrees of freedom laid over it.
class CVariDoc : public CSamplingDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int32_t m_lScaleHigh = 10;

protected:
    void InitFields() override { m_lScaleHigh = 10; }
};

class CVariDlg : public CSamplingDlg {
public:
    CVariDlg();
};

class CVariView : public CSamplingView {
protected:
    std::unique_ptr<CSamplingDlg> MakeDialog() const override;
    SamplingAxes ChooseAxes() override;
    void DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) override;
    bool NeedsSumOfSquares() const override { return true; }
    SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const SampleStatistic& s) override;
    std::string LongText(const SampleStatistic& s) override;
    std::vector<OverlayCurve> OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) override;
    const char* StatisticName() const override { return N_("sample variance"); }
    const char* StatisticNames() const override { return N_("sample variances"); }
    const char* Caption() const override {
        return N_("Each bar counts variances of samples of {n} from the {name} population; curve: chi-square");
    }
    std::string OverlayWords() const override;

private:
    // Set at every run paint.
    float n_ = 2.0f;    // n as a real
    double df_ = 1.0;   // n - 1
    float fdf_ = 1.0f;  // its single-precision copy
    double e_ = -0.5;   // df / 2 - 1
    double q_ = 1.0;    // df / sigma^2
};

// The chi-square curve for df degrees of freedom over sigma^2, not normalised.
float ChiSquareCurve(float x, double e, double q);

}  // namespace demos
