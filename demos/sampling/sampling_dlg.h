#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/data_set.h"
#include "core/drawn_shape.h"
#include "fw/dialog.h"

namespace demos {

// The parameter dialog the sampling demonstrations share: number of samples, sample size
// and population shape, each demonstration with its own template, defaults, sample-size
// range and (Confidence Intervals counts intervals, not histogram samples) samples range.
// The population indices of "Your data..." and "Drawn shape", after the four shapes.
inline constexpr int16_t kDataShape = 4;
inline constexpr int16_t kDrawnShape = 5;

class CSamplingDlg : public fw::Dialog {
public:
    CSamplingDlg(int resourceId, int32_t samples, int16_t sampleSize, int16_t shape, int16_t sizeMin, int16_t sizeMax,
                 int32_t samplesMin = 1000, int32_t samplesMax = 50000);
    void DoDataExchange(fw::DataExchange& dx) override;

    int32_t m_nSamples;
    int16_t m_nSampleSize;
    int16_t m_nShape;
    // With "Your data...": the numbers typed or pasted, and the data set read from them (or
    // given to the dialog, shown as its text).
    std::string m_sData;
    std::shared_ptr<const core::DataSet> m_pData;
    // With "Drawn shape": its number of bars, and the shape drawn so far (none: flat).
    int16_t m_nBars;
    std::shared_ptr<const core::DrawnShape> m_pShape;

private:
    void ExchangeData(fw::DataExchange& dx);
    int16_t m_nSizeMin, m_nSizeMax;
    int32_t m_lSamplesMin, m_lSamplesMax;
};

// A data set as the dialog's text shows it: its name, then one value a line.
std::string DataText(const core::DataSet& data);

}  // namespace demos
