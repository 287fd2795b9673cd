#include "demos/sampling/vari.h"
#include "fw/i18n.h"
#include "core/aids.h"
#include "core/palette.h"

#include <cmath>

#include "core/frame_resources.h"
#include "fw/format.h"
#include "resources/ids.h"

namespace demos {

namespace {}  // namespace

void CVariDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bDone", m_bDone);
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nSamples", m_nSamples);
    w.Int("m_nSampleSize", m_nSampleSize);
    w.Int("m_nShape", m_nShape);
    DescribeData(w);
    w.Real("m_fCount", m_fCount);
    w.Int("m_lScaleHigh", m_lScaleHigh);
    DescribeBins(w);
}

CVariDlg::CVariDlg() : CSamplingDlg(resources::IDD_VARIANCE, 10000, 10, 1, 2, 50) {}

std::unique_ptr<CSamplingDlg> CVariView::MakeDialog() const { return std::make_unique<CVariDlg>(); }

float ChiSquareCurve(float x, double e, double q) {
    // Nothing near zero.
    if (x < 0.0001f) return 0.0f;
    // The density's logarithm.
    const double u = q * double(x);
    const double L = std::log(u) * e - 0.5 * u;
    // Capped against overflow.
    if (L < -10.0) return 0.0f;
    if (L > 86.0) return 2.235e37f;
    return float(std::exp(L));
}

SamplingAxes CVariView::ChooseAxes() {
    const CVariDoc& doc = static_cast<const CVariDoc&>(Doc());
    // Degrees of freedom and scale.
    n_ = float(RunState().n);
    df_ = double(RunState().n) - 1.0;
    fdf_ = float(df_);
    e_ = 0.5 * df_ - 1.0;
    q_ = df_ / RunState().sigma2;
    // The axes: 0 to four times the population's variance, and the count axis.
    SamplingAxes axes;
    axes.xmin = 0.0f;
    axes.xmax = float(4.0 * RunState().sigma2);
    axes.ymax = float((doc.m_nSamples / 1000) * doc.m_lScaleHigh);
    return axes;
}

void CVariView::DrawLabels(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& frame) {
    const auto [HL, HT, HR, HB] = frame;
    const float sigma2 = float(RunState().sigma2);
    const int M = (HR + HL - 3) / 2;
    dc.TextOut(HL, 0, "SAMPLE VARIANCE DISTRIBUTION");
    dc.TextOut(HL, HT - 5, fw::Format("%.0f", axes.ymax));
    DrawSampleCounts(dc, HL, HT);
    dc.TextOut(HL, (HB + HT - 10) / 2, fw::Format("%.0f", 0.5f * axes.ymax));
    DrawZeroLabel(dc, HL, HB);
    dc.TextOut(HL + 32, HB + 12, fw::Format("%4.1f", 0.0));
    dc.SetTextColor(core::Colours().mark);
    dc.TextOut((M + HL + 29) / 2, HB + 12, fw::Format("%5.2f", sigma2));
    dc.SetTextColor(core::Colours().ink);
    dc.TextOut(M, HB + 12, fw::Format("%5.2f", 2.0f * sigma2));
    dc.TextOut(HR - 32, HB + 12, fw::Format("%4.1f", 4.0f * sigma2));
    // The chi-square curve holds for a normal population only, whichever population is sampled.
    if (core::TeachingAids())
        core::AssumptionNote(dc, frame, core::NotePlace::UnderPopulation,
                             {N_("The curve assumes a normal population.")});
}

SampleStatistic CVariView::ComputeStatistic(float sum, float sumOfSquares) {
    // The variance.
    const float mean = sum / n_;
    const float s2 = (sumOfSquares - mean * sum) / fdf_;
    return SampleStatistic{s2, mean};
}

std::string CVariView::ClosingText(const SampleStatistic& s) {
    return fw::Format(")/%hd = %5.2f  variance = %5.2f", RunState().n, s.mean, s.value);
}

std::string CVariView::LongText(const SampleStatistic& s) { return fw::Format("       variance = %5.2f", s.value); }

std::vector<OverlayCurve> CVariView::OverlayCurves(const SamplingAxes& axes, float count, int HL, int HR) {
    const double e = e_, q = q_;
    auto f = [e, q](float x) { return ChiSquareCurve(x, e, q); };
    const int m = std::min(HR - HL, int(core::Resources().m_nRefWidth) - 1);
    const float hw = (axes.xmax / float(m)) * 0.5f;
    // The curve's area over [0, 4 sigma^2] is the number counted.
    const float scaled = count / core::Integrate(0.0f, axes.xmax, 0.2f * hw, f);
    OverlayCurve curve{"chi-square", core::Colours().overlay, scaled, f, {}};
    // With one degree of freedom the density grows without bound at 0, where the midpoint
    // rule misses most of the first column: there the distribution function, erf(sqrt(u / 2))
    // of u = q x, gives each column's share exactly.
    if (df_ == 1.0) {
        const double total = std::erf(std::sqrt(q * double(axes.xmax) / 2.0));
        const double all = double(count);
        curve.between = [q, total, all](double lo, double hi) {
            auto F = [q](double x) { return x <= 0.0 ? 0.0 : std::erf(std::sqrt(q * x / 2.0)); };
            return total > 0.0 ? all * (F(hi) - F(lo)) / total : 0.0;
        };
    }
    return {std::move(curve)};
}

std::string CVariView::OverlayWords() const {
    return std::string("the chi-square curve of the sample variance is drawn over the histogram") +
           (core::TeachingAids() ? "; the curve assumes a normal population" : "");
}

}  // namespace demos
