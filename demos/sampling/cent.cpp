#include "demos/sampling/cent.h"

#include <algorithm>
#include <cmath>

#include "core/aids.h"
#include "core/frame_resources.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace demos {

void CCentDoc::InitFields() {
    CMeanMomentsDoc::InitFields();
    m_bFixedScale = false;
}

void CCentDoc::DescribeState(fw::FieldWriter& w) const {
    CMeanMomentsDoc::DescribeState(w);
    if (m_bFixedScale) w.Int("fixedScale", 1);
}

// --- Dialog ---------------------------------------------------------------------------

CCentDlg::CCentDlg() : CSamplingDlg(resources::IDD_CENTRAL_LIMIT, 10000, 10, 1, 1, 100) {}

// --- View ---------------------------------------------------------------------------------

std::unique_ptr<CSamplingDlg> CCentView::MakeDialog() const { return std::make_unique<CCentDlg>(); }

SamplingAxes CCentView::ChooseAxes() {
    CCentDoc& doc = CentDoc();
    // Population moments kept, and the mean's standard error.
    doc.StoreMoments(RunState());
    const float mu = doc.m_fPopMean, s = doc.m_fSdMean;
    // The axes: three standard errors either side of the mean, and the count axis.
    SamplingAxes axes;
    axes.xmin = mu - 3.0f * s;
    axes.xmax = mu + 3.0f * s;
    axes.ymax = float(CountAxisMax(doc.m_nSamples, doc.m_lScaleHigh, doc.m_lScaleMid, 4000));
    if (!doc.m_bDone) doc.m_bFixedScale = core::FixedScale();
    if (doc.m_bFixedScale) {
        // Columns that span more of x hold more means: the count axis grows with them, so
        // the tallest column stands as high as on the usual axis (an even number, for the
        // middle label).
        // The fixed scale: the population's range, the same for every sample size.
        const float widen = (PopulationHigh() - PopulationLow()) / (axes.xmax - axes.xmin);
        axes.ymax = std::max(2.0f, 2.0f * std::ceil(axes.ymax * widen / 2.0f));
        axes.xmin = PopulationLow();
        axes.xmax = PopulationHigh();
    }
    return axes;
}

void CCentView::DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) {
    const auto [HL, HT, HR, HB] = frame;
    const float mu = CentDoc().m_fPopMean, s = CentDoc().m_fSdMean;
    const int D = HR - HL - 64;
    dc.TextOut(HL, 0, "SAMPLE MEAN DISTRIBUTION");
    dc.TextOut(HL, HT - 5, fw::Format("%.0f", axes.ymax));
    DrawSampleCounts(dc, HL, HT);
    dc.TextOut(HL, (HB + HT - 10) / 2, fw::Format("%.0f", 0.5f * axes.ymax));
    DrawZeroLabel(dc, HL, HB);
    if (CentDoc().m_bFixedScale) {
        DrawFixedScaleLabels(dc, frame);
    } else {
        dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", mu - 3.0f * s));
        dc.TextOut((D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", mu - 2.0f * s));
        dc.TextOut((2 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", mu - s));
        dc.TextOut((HR + HL + 1) / 2 - 4, HB + 12, fw::Format("%5.2f", mu));
        dc.TextOut((4 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", mu + s));
        dc.TextOut((5 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", mu + 2.0f * s));
        dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", mu + 3.0f * s));
    }
}

void CCentView::DrawFixedScaleLabels(gfx::Surface& dc, const gfx::Rect& frame) {
    const auto [HL, HT, HR, HB] = frame;
    const int D = HR - HL - 64;
    // Whole numbers across the population's range, placed as Student's t places its.
    const double low = PopulationLow(), step = (double(PopulationHigh()) - low) / 10.0;
    dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", low));
    for (int k = 1; k <= 9; ++k) {
        const int x = k == 5 ? (HR + HL + 1) / 2 - 4 : (k * D + 5) / 10 + HL + 28;
        dc.TextOut(x, HB + 12, fw::Format("%5.2f", low + double(k) * step));
    }
    dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", double(PopulationHigh())));
}

SampleStatistic CCentView::ComputeStatistic(float sum, float) {
    const float mean = sum / float(RunState().n);
    return SampleStatistic{mean, mean};
}

std::string CCentView::ClosingText(const SampleStatistic& s) {
    return fw::Format(") / %1hd = %5.2f", RunState().n, s.mean);
}

std::string CCentView::LongText(const SampleStatistic& s) { return fw::Format("mean = %5.2f", s.mean); }

std::vector<OverlayCurve> CCentView::OverlayCurves(const SamplingAxes&, float count, int, int) {
    const float mu = CentDoc().m_fPopMean, s = CentDoc().m_fSdMean;
    const double twoVarN = CentDoc().m_dTwoVarN;
    const double sqrt2pi = std::sqrt(6.283185307179586);
    // The density of the sample mean.
    auto phi = [mu, s, twoVarN, sqrt2pi](float x) {
        const double d = double(x) - double(mu);
        return float(std::exp(-d * d / twoVarN) / (sqrt2pi * double(s)));
    };
    return {{"normal", core::Colours().overlay, count, phi, {}}};
}

std::string CCentView::OverlayWords() const { return "the normal curve is drawn over the histogram"; }

}  // namespace demos
