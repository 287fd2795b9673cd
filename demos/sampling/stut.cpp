#include "demos/sampling/stut.h"
#include "fw/i18n.h"

#include <cmath>

#include "core/aids.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace demos {

namespace {

// A t score for a sample with no spread: outside the histogram, never counted.
constexpr float kNoSpread = 1000000.0f;

}  // namespace

CStutDlg::CStutDlg() : CSamplingDlg(resources::IDD_STUDENTS_T, 10000, 3, 1, 2, 100) {}

std::unique_ptr<CSamplingDlg> CStutView::MakeDialog() const { return std::make_unique<CStutDlg>(); }

SamplingAxes CStutView::ChooseAxes() {
    CStutDoc& doc = StutDoc();
    // Population moments kept.
    doc.StoreMoments(RunState());
    // Degrees of freedom.
    df_ = double(RunState().n) - 1.0;
    e_ = -0.5 * (df_ + 1.0);
    // The axes: t from -5 to 5, and the count axis.
    SamplingAxes axes;
    axes.xmin = -5.0f;
    axes.xmax = 5.0f;
    axes.ymax = float(CountAxisMax(doc.m_nSamples, doc.m_lScaleHigh, doc.m_lScaleMid, 5000));
    return axes;
}

void CStutView::DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) {
    const auto [HL, HT, HR, HB] = frame;
    const int D = HR - HL - 64;
    dc.TextOut(HL, 0, "STUDENT'S T DISTRIBUTION");
    dc.TextOut(HL, HT - 5, fw::Format("%.0f", axes.ymax));
    DrawSampleCounts(dc, HL, HT);
    dc.TextOut(HL, (HB + HT - 10) / 2, fw::Format("%.0f", 0.5f * axes.ymax));
    DrawZeroLabel(dc, HL, HB);
    dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", -5.0));
    for (int k = 1; k <= 4; ++k) dc.TextOut((k * D + 5) / 10 + HL + 28, HB + 12, fw::Format("%5.2f", double(k - 5)));
    dc.TextOut((HR + HL + 1) / 2 - 4, HB + 12, fw::Format("%5.2f", 0.0));
    for (int k = 6; k <= 9; ++k) dc.TextOut((k * D + 5) / 10 + HL + 28, HB + 12, fw::Format("%5.2f", double(k - 5)));
    dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", 5.0));
    // The t curve holds for a normal population only, whichever population is sampled; the
    // normal curve is where t goes as n grows, whatever the population.
    if (core::TeachingAids())
        core::AssumptionNote(dc, frame, core::NotePlace::UnderCounts,
                             {N_("The t curve assumes"), N_("a normal population.")});
}

SampleStatistic CStutView::ComputeStatistic(float sum, float sumOfSquares) {
    const int n = RunState().n;
    // The variance with divisor n, in double precision.
    const float mean = sum / float(n);
    const double v = double(sumOfSquares) / double(n) - double(mean) * double(mean);
    // t, unless there is no spread.
    float t = kNoSpread;
    if (v > 0.000001) t = float((double(mean) - double(RunState().mu)) / std::sqrt(v / df_));
    return SampleStatistic{t, mean};
}

std::string CStutView::ClosingText(const SampleStatistic& s) {
    return fw::Format(")/%hd = %5.2f   t score = %5.2f", RunState().n, s.mean, s.value);
}

std::string CStutView::LongText(const SampleStatistic& s) { return fw::Format("          t score = %5.2f", s.value); }

std::vector<OverlayCurve> CStutView::OverlayCurves(const SamplingAxes&, float count, int HL, int HR) {
    const double sqrt2pi = std::sqrt(2.0 * 3.141592653589793);
    // The standard normal.
    OverlayCurve normal{"standard normal",
                        core::Colours().overlay,
                        count,
                        [sqrt2pi](float x) { return float(std::exp(-0.5 * double(x) * double(x)) / sqrt2pi); },
                        {}};
    // Student's t, scaled so that its area over [-5, 5] is the number counted.
    const double df = df_, e = e_;
    auto g = [df, e](float x) { return float(std::pow(1.0 + double(x) * double(x) / df, e)); };
    const int m = std::min(HR - HL, int(core::Resources().m_nRefWidth) - 1);
    const float hw = (10.0f / float(m)) * 0.5f;
    const float scaled = count * 0.5f / core::Integrate(0.0f, 5.0f, 0.2f * hw, g);
    return {std::move(normal), {"t", core::Colours().mark, scaled, g, {}}};
}

void CStutView::CaptionColours(core::CaptionFields& fields) const {
    fields.c1 = core::ColourWord(core::Colours().mark);
}

std::string CStutView::OverlayWords() const {
    return fw::Format(
        "the normal curve (%s) and the t curve with %d degrees of freedom (%s) are drawn over the histogram",
        fw::Tr(core::ColourWord(core::Colours().overlay)), int(df_), fw::Tr(core::ColourWord(core::Colours().mark))) +
           (core::TeachingAids() ? "; the t curve assumes a normal population" : "");
}

}  // namespace demos
