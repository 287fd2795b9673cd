/*
 * Keeps the sample mean's theoretical moments and the count-axis scales with the document.
 * InitFields sets the scales for each new document, and StoreMoments copies from a run state whose
 * n, mu and sigma2 must already be set.
 */
#include "demos/sampling/mean_moments_doc.h"

#include <cmath>

namespace demos {

void CMeanMomentsDoc::InitFields() {
    m_lScaleHigh = m_lScaleHighDefault;
    m_lScaleMid = 2;
}

void CMeanMomentsDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nSamples", m_nSamples);
    w.Int("m_nSampleSize", m_nSampleSize);
    w.Int("m_nShape", m_nShape);
    DescribeData(w);
    w.Real("m_fPopMean", m_fPopMean);
    w.Real("m_dTwoVarN", m_dTwoVarN);
    w.Int("m_bDone", m_bDone);
    w.Real("m_fCount", m_fCount);
    w.Real("m_fSdMean", m_fSdMean);
    w.Int("m_lScaleHigh", m_lScaleHigh);
    w.Int("m_lScaleMid", m_lScaleMid);
    DescribeBins(w);
}

void CMeanMomentsDoc::StoreMoments(const SamplingRunState& S) {
    m_fPopMean = S.mu;
    // Once the run is done, a repaint leaves these two as stored. With sigma2 = 4 and n = 16 both
    // are 0.5.
    if (!m_bDone) {
        m_fSdMean = float(std::sqrt(S.sigma2 / double(S.n)));
        m_dTwoVarN = 2.0 * S.sigma2 / double(S.n);
    }
}

int32_t CountAxisMax(int32_t samples, int32_t high, int32_t mid, int32_t midFrom) {
    // Integer division drops the remainder first: 10999 samples give 10 times high.
    if (samples >= 10000) return (samples / 1000) * high;
    if (samples >= midFrom) return (samples / mid) / 100;
    return samples / 100;
}

}  // namespace demos
