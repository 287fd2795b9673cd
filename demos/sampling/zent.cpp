/*
 * Standardises each sample mean to a z score and compares the histogram with the standard normal
 * curve. ChooseAxes must run first: it sets s_, the divisor of the scores, and Yd_, the top of a
 * vertical axis labelled in density instead of counts. DrawLabels prints Yd_, and CorrectCount
 * rescales it to the number counted.
 */
#include "demos/sampling/zent.h"

#include <cmath>

#include "core/frame_resources.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace demos {

// A sample size of 1 is allowed here, since z needs no spread estimated from the sample and
// nothing divides by n - 1.
CZentDlg::CZentDlg() : CSamplingDlg(resources::IDD_ZENTRAL_LIMIT, 10000, 10, 1, 1, 100) {}

std::unique_ptr<CSamplingDlg> CZentView::MakeDialog() const { return std::make_unique<CZentDlg>(); }

SamplingAxes CZentView::ChooseAxes() {
    CZentDoc& doc = ZentDoc();
    const int W = core::Resources().m_nRefWidth;
    // Population moments kept.
    doc.StoreMoments(RunState());
    // ComputeStatistic divides by this, so it must not be zero when samples are drawn.
    s_ = doc.m_fSdMean;
    // The axes: z from -3 to 3, and the count axis.
    SamplingAxes axes;
    axes.xmin = -3.0f;
    axes.xmax = 3.0f;
    // This top is a count, which the next step turns into a density. If it were 40 with 10000
    // samples and W = 660, Yd_ would be 40 * 600 / (6 * 10000) = 0.40, close to the normal peak of
    // 0.399.
    axes.ymax = float(CountAxisMax(doc.m_nSamples, doc.m_lScaleHigh, doc.m_lScaleMid, 4000));
    // The density axis's top: each of the W - 60 column steps is 6 / (W - 60) wide.
    Yd_ = float(axes.ymax * float(W - 60) / (6.0f * float(doc.m_nSamples)));
    return axes;
}

void CZentView::DrawLabels(gfx::Surface& dc, const SamplingAxes&, const gfx::Rect& frame) {
    const auto [HL, HT, HR, HB] = frame;
    const int D = HR - HL - 64;
    dc.TextOut(HL, 0, "SAMPLE MEAN DISTRIBUTION");
    dc.TextOut(HL, HT - 5, fw::Format("%.2f", Yd_));
    DrawSampleCounts(dc, HL, HT);
    dc.TextOut(HL, (HB + HT - 10) / 2, fw::Format("%.2f", 0.5f * Yd_));
    DrawZeroLabel(dc, HL, HB);
    dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", -3.0));
    // Six unit steps span the axis, so the labels sit at sixths of D, with + 3 rounding to the
    // nearest pixel.
    dc.TextOut((D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", -2.0));
    dc.TextOut((2 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", -1.0));
    dc.TextOut((HR + HL + 1) / 2 - 4, HB + 12, fw::Format("%5.2f", 0.0));
    dc.TextOut((4 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", 1.0));
    dc.TextOut((5 * D + 3) / 6 + HL + 28, HB + 12, fw::Format("%5.2f", 2.0));
    dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", 3.0));
}

SampleStatistic CZentView::ComputeStatistic(float sum, float) {
    const float mean = sum / float(RunState().n);
    // A mean of 5.5 with mu = 5 and s_ = 0.25 scores 2.
    return SampleStatistic{(mean - RunState().mu) / s_, mean};
}

std::string CZentView::ClosingText(const SampleStatistic& s) {
    return fw::Format(")/%hd - %5.2f ) / %5.2f = %5.2f", RunState().n, RunState().mu, s_, s.value);
}

std::string CZentView::LongText(const SampleStatistic& s) { return fw::Format("zscore = %5.2f", s.value); }

// Text is erased by drawing the same string again in the ground colour, so the old labels must be
// painted over before Yd_ changes. Fewer counted samples raise the density: 0.40 for 10000 samples
// becomes 0.50 when a is 8000. The change builds on the current Yd_, so a second call without a
// new ChooseAxes would scale it twice.
void CZentView::CorrectCount(gfx::Surface& dc, const SamplingAxes&, int32_t a, const gfx::Rect& plot) {
    const int32_t samples = ZentDoc().m_nSamples;
    const int midY = (plot.bottom + plot.top - 10) / 2;
    // Erase what DrawLabels drew.
    dc.SetTextColor(core::Colours().ground);
    dc.TextOut(16, plot.top + 40, fw::Format("# of samples=%ld", long(samples)));
    // With nothing counted there is nothing to rescale by: the density labels stay.
    if (a > 0) {
        dc.TextOut(0, plot.top - 5, fw::Format("%.2f", Yd_));
        dc.TextOut(0, midY, fw::Format("%.2f", 0.5f * Yd_));
        // The new density scale.
        Yd_ = Yd_ / float(a) * float(samples);
    }
    // The count drawn, on the new scale.
    dc.SetTextColor(core::Colours().ink);
    dc.TextOut(16, plot.top + 40, fw::Format("# of samples=%ld", long(a)));
    if (a > 0) {
        dc.TextOut(0, plot.top - 5, fw::Format("%.2f", Yd_));
        dc.TextOut(0, midY, fw::Format("%.2f", 0.5f * Yd_));
    }
}

std::vector<OverlayCurve> CZentView::OverlayCurves(const SamplingAxes&, float count, int, int) {
    const double sqrt2pi = std::sqrt(6.283185307179586);
    // The density already has unit area over the whole line, so the count alone scales it.
    return {{"standard normal", core::Colours().overlay, count,
             [sqrt2pi](float x) { return float(std::exp(-0.5 * double(x) * double(x)) / sqrt2pi); }, {}}};
}

std::string CZentView::OverlayWords() const { return "the standard normal curve is drawn over the histogram"; }

}  // namespace demos
