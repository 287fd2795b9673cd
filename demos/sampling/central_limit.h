#pragma once
#include <cstdint>

#include "core/sampling_dialog.h"
#include "core/sampling_run.h"

namespace demos {

// Sample means of any population pile up into a normal curve centred on the population
// mean, with standard deviation sigma / sqrt(n).
class CCentDoc : public core::CSamplingDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    float m_fPopMean = 0.0f;
    double m_dTwoVarN = 0.0;
    float m_fSdMean = 0.0f;
    int32_t m_lScaleHigh = 4;
    int32_t m_lScaleMid = 2;

protected:
    void InitFields() override;
};

class CCentDlg : public core::CSamplingDlg {
public:
    CCentDlg();
};

class CCentView : public core::CSamplingView {
protected:
    core::SamplingRunState& RunState() const override;
    bool AskParameters(core::CSamplingDoc& doc) override;
    core::SamplingAxes PartA() override;
    void PartB(gfx::Surface& dc, const core::SamplingAxes& axes, int HL, int HT, int HR, int HB) override;
    core::SampleStatistic ComputeStatistic(float sum, float sumOfSquares) override;
    std::string ClosingText(const core::SampleStatistic& s) override;
    std::string LongText(const core::SampleStatistic& s) override;
    void Overlay(gfx::Surface& dc, const core::SamplingAxes& axes, float count, int HL, int HR) override;

private:
    CCentDoc& CentDoc() const { return static_cast<CCentDoc&>(Doc()); }
};

// The count-axis maximum for a number of samples.
int32_t CentralLimitCountMax(int32_t samples, int32_t scaleHigh, int32_t scaleMid);

}  // namespace demos
