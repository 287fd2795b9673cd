/*
 * Turns each sample into a Student's t score and lays the standard normal and t curves over the
 * histogram of those scores. PartA must run before ComputeStatistic and Overlay, because it sets
 * g_df and g_e, which they read. Those two and g_run are file-level, so they hold one run's values
 * at a time.
 */
#include "demos/sampling/students_t.h"

#include <cmath>

#include "core/frame_resources.h"
#include "fw/format.h"

namespace demos {

namespace {

// Shared by all Student's t windows.
core::SamplingRunState g_run;
double g_df = 1.0;   // n - 1
double g_e = -1.0;   // -(df + 1) / 2

// A t score for a sample with no spread: outside the histogram, never counted.
constexpr float kNoSpread = 1000000.0f;

}  // namespace

CStutDlg::CStutDlg() : core::CSamplingDlg(107, 10000, 3, 1, 2, 100) {}

core::SamplingRunState& CStutView::RunState() const { return g_run; }

bool CStutView::AskParameters(core::CSamplingDoc& doc) {
    CStutDlg dlg;
    // Cancelling leaves the document's parameters untouched.
    if (dlg.DoModal() != fw::IDOK) return false;
    doc.m_nSamples = dlg.m_nSamples;
    doc.m_nSampleSize = dlg.m_nSampleSize;
    doc.m_nShape = dlg.m_nShape;
    return true;
}

core::SamplingAxes CStutView::PartA() {
    CStutDoc& doc = StutDoc();
    // 1.
    doc.StoreMoments(g_run);
    // 2.
    g_df = double(g_run.n) - 1.0;
    // For n = 3, g_df is 2 and this exponent is -1.5.
    g_e = -0.5 * (g_df + 1.0);
    // 3.-4.
    core::SamplingAxes axes;
    axes.xmin = -5.0f;
    axes.xmax = 5.0f;
    axes.ymax = float(CountAxisMax(doc.m_nSamples, doc.m_lScaleHigh, doc.m_lScaleMid, 5000));
    return axes;
}

void CStutView::PartB(gfx::Surface& dc, const core::SamplingAxes& axes, int HL, int HT, int HR, int HB) {
    const int D = HR - HL - 64;
    dc.TextOut(HL, 0, "STUDENT'S T DISTRIBUTION");
    dc.TextOut(HL, HT - 5, fw::Format("%.0f", axes.ymax));
    DrawSampleCounts(dc, HL, HT);
    dc.TextOut(HL, (HB + HT - 10) / 2, fw::Format("%.0f", 0.5f * axes.ymax));
    DrawZeroLabel(dc, HL, HB);
    dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", -5.0));
    // The axis has ten unit steps, so label k sits k tenths of D along, with + 5 rounding to the
    // nearest pixel. Zero, k = 5, is centred separately below.
    for (int k = 1; k <= 4; ++k) dc.TextOut((k * D + 5) / 10 + HL + 28, HB + 12, fw::Format("%5.2f", double(k - 5)));
    dc.TextOut((HR + HL + 1) / 2 - 4, HB + 12, fw::Format("%5.2f", 0.0));
    for (int k = 6; k <= 9; ++k) dc.TextOut((k * D + 5) / 10 + HL + 28, HB + 12, fw::Format("%5.2f", double(k - 5)));
    dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", 5.0));
}

core::SampleStatistic CStutView::ComputeStatistic(float sum, float sumOfSquares) {
    const int n = g_run.n;
    // 2. The variance with divisor n, in double precision.
    const float mean = sum / float(n);
    // Dividing v by n - 1 gives the same value as the usual sample variance over n. For 1, 2, 3
    // the sums are 6 and 14, so v = 14/3 - 4 = 0.667, v / 2 = 0.333, and with mu = 1 the score is
    // 1 / 0.577 = 1.73.
    const double v = double(sumOfSquares) / double(n) - double(mean) * double(mean);
    // 3.
    float t = kNoSpread;
    // The threshold also rejects a v that rounding has pushed slightly below zero, which would
    // break the square root.
    if (v > 0.000001) t = float((double(mean) - double(g_run.mu)) / std::sqrt(v / g_df));
    return core::SampleStatistic{t, mean};
}

std::string CStutView::ClosingText(const core::SampleStatistic& s) {
    return fw::Format(")/%hd = %5.2f   t score = %5.2f", g_run.n, s.mean, s.value);
}

std::string CStutView::LongText(const core::SampleStatistic& s) {
    return fw::Format("          t score = %5.2f", s.value);
}

void CStutView::Overlay(gfx::Surface& dc, const core::SamplingAxes& axes, float count, int HL, int HR) {
    const double sqrt2pi = std::sqrt(2.0 * 3.141592653589793);
    // 1. The standard normal.
    PlotExpectedCounts(
        dc, core::kOverlayLight, axes, count,
        [sqrt2pi](float x) { return float(std::exp(-0.5 * double(x) * double(x)) / sqrt2pi); }, HL, HR);
    // 2. Student's t, scaled so that its area over [-5, 5] is the number counted.
    const double df = g_df, e = g_e;
    // The density without its constant factor, so g(0) is 1; the division by the integral below
    // supplies the scale.
    auto g = [df, e](float x) { return float(std::pow(1.0 + double(x) * double(x) / df, e)); };
    const int m = std::min(HR - HL, int(core::MainFrame().m_nRefWidth) - 1);
    const float hw = (10.0f / float(m)) * 0.5f;
    // The curve is symmetric, so half the count is matched to the area over [0, 5]. With df = 1
    // that area is atan(5) = 1.373, and a count of 1000 gives a scale of about 364.
    const float scaled = count * 0.5f / core::Integrate(0.0f, 5.0f, 0.2f * hw, g);
    PlotExpectedCounts(dc, gfx::RGB(192, 0, 0), axes, scaled, g, HL, HR);
}

}  // namespace demos
