#pragma once
#include <cstdint>

#include "demos/sampling/sampling.h"

namespace demos {

// The documents of Central Limit, Student's t and Zentral Limit: the shared fields plus
// the moments of the sample mean and two count-axis scale values.
class CMeanMomentsDoc : public CSamplingDoc {
public:
    explicit CMeanMomentsDoc(int32_t scaleHigh) : m_lScaleHighDefault(scaleHigh) {}
    void DescribeState(fw::FieldWriter& w) const override;

    float m_fPopMean = 0.0f;
    double m_dTwoVarN = 0.0;
    float m_fSdMean = 0.0f;
    int32_t m_lScaleHigh = 0;
    int32_t m_lScaleMid = 2;

    // Part A's first step: mu always; s and 2 sigma^2 / n on the first run paint only.
    void StoreMoments(const SamplingRunState& S);

protected:
    void InitFields() override;

private:
    int32_t m_lScaleHighDefault;
};

// The count-axis maximum: (samples div 1000) x high from 10000 samples, (samples div mid)
// div 100 from `midFrom`, samples div 100 below.
int32_t CountAxisMax(int32_t samples, int32_t high, int32_t mid, int32_t midFrom);

}  // namespace demos
