#pragma once
#include <cstdint>

#include "fw/dialog.h"

namespace demos {

// The parameter dialog the four sampling demonstrations share: number of samples,
// sample size and population shape, each demonstration with its own template,
// defaults and sample-size range.
class CSamplingDlg : public fw::Dialog {
public:
    CSamplingDlg(int resourceId, int32_t samples, int16_t sampleSize, int16_t shape, int16_t sizeMin,
                 int16_t sizeMax);
    void DoDataExchange(fw::DataExchange& dx) override;

    int32_t m_nSamples;
    int16_t m_nSampleSize;
    int16_t m_nShape;

private:
    int16_t m_nSizeMin, m_nSizeMax;
};

}  // namespace demos
