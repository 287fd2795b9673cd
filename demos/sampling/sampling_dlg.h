#pragma once
#include <cstdint>

#include "fw/dialog.h"

namespace demos {

// The parameter dialog the sampling demonstrations share: number of samples, sample size
// and population shape, each demonstration with its own template, defaults, sample-size
// range and (Confidence Intervals counts intervals, not histogram samples) samples range.
class CSamplingDlg : public fw::Dialog {
public:
    CSamplingDlg(int resourceId, int32_t samples, int16_t sampleSize, int16_t shape, int16_t sizeMin, int16_t sizeMax,
                 int32_t samplesMin = 1000, int32_t samplesMax = 50000);
    void DoDataExchange(fw::DataExchange& dx) override;

    int32_t m_nSamples;
    int16_t m_nSampleSize;
    int16_t m_nShape;

private:
    int16_t m_nSizeMin, m_nSizeMax;
    int32_t m_lSamplesMin, m_lSamplesMax;
};

}  // namespace demos
