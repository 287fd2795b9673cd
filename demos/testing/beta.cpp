#include "demos/testing/beta.h"
#include "core/palette.h"

#include <cmath>
#include <numbers>

#include <boost/math/distributions/normal.hpp>

#include "core/aids.h"
#include "core/captions.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "demos/testing/density_plot.h"
#include "fw/format.h"
#include "fw/run.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

namespace {

// The chance that the mean of n values with sd 1 lies above the critical value when the
// true mean is 1.
double PowerAgainstOne(float n, float cv) {
    const boost::math::normal sampleMean(1.0, 1.0 / std::sqrt(double(n)));
    return boost::math::cdf(boost::math::complement(sampleMean, double(cv)));
}

// Shared by all Power windows, apart from the Alpha demonstration's own.
DensityPlot g_plot;
// The densities' parameters for the figure being drawn.
float g_twoVar = 2.0f;
float g_s = 1.0f;


float NullDensity(float x) { return float(std::exp(-(double(x) * double(x)) / double(g_twoVar)) / double(g_s)); }

float PlusOneDensity(float x) {
    const double d = double(x) - 1.0;
    return float(std::exp(-(d * d) / double(g_twoVar)) / double(g_s));
}

float MinusOneDensity(float x) {
    const double d = double(x) + 1.0;
    return float(std::exp(-(d * d) / double(g_twoVar)) / double(g_s));
}


// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_(
    "The curves of the mean of a sample of {p} if the true mean is 0 ({c1}), +1 ({c2}) or -1 ({c3}); hatched: power");

// The caption's sample size and the words of the curves' colours, as the palette draws them.
core::CaptionFields BetaCaptionFields(float sampleSize) {
    core::CaptionFields fields = core::CaptionWords({}, fw::Format("%g", double(sampleSize)));
    const core::Palette& c = core::Colours();
    fields.c1 = core::ColourWord(c.overlay);
    fields.c2 = core::ColourWord(c.board);
    fields.c3 = core::ColourWord(c.accent);
    return fields;
}

}  // namespace

// --- Document ---------------------------------------------------------------------------

void CBetaDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Real("m_fSampleSize", m_fSampleSize);
}

// --- Dialog -----------------------------------------------------------------------------

CBetaDlg::CBetaDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_POWER)) {}

void CBetaDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_POWER_SAMPLE_SIZE, m_fSampleSize, "m_fSampleSize");
    fw::DDV_MinMaxFloat(dx, m_fSampleSize, 1.0, 20.0);
}

// --- View -------------------------------------------------------------------------------

fw::Task<bool> CBetaView::AskParameters() {
    return core::AskSettings<CBetaDlg>(
        *GetDocument(), [](CBetaDoc& doc, const CBetaDlg& dlg) { doc.m_fSampleSize = dlg.m_fSampleSize; });
}

void CBetaView::DrawFigure(gfx::Surface& dc) {
    const CBetaDoc* doc = GetDocument();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;

    // The quantities of the figure.
    const float n = doc->m_fSampleSize;
    const float se = float(1.0 / std::sqrt(double(n)));
    const double sqrt2pi = std::sqrt(2.0 * std::numbers::pi);
    g_twoVar = 2.0f * se * se;
    g_s = float(sqrt2pi * double(se));
    const float ymax = float(1.0 / (sqrt2pi * double(se)));
    const float ymin = 0.0f;
    const float cv = 1.645f * se;
    const float spacing = 3.0f * se;
    float v[7];
    v[3] = 0.0f;
    for (int j = 1; j <= 3; ++j) {
        v[3 + j] = v[3 + j - 1] + spacing;
        v[3 - j] = v[3 - j + 1] - spacing;
    }
    const float xmin = v[0], xmax = v[6];

    // The font.
    dc.SelectFont(frame.PageFont());
    dc.SetTextColor(core::Colours().ink);
    // The plot's frame.
    int L = 0, T = 30, R = W - 16, B = H - 70;
    const int labelX = 13 * (W - 16) / 16;
    // Title and axis labels.
    dc.TextOut(0, 0, "Normal Distribution");
    core::DrawCaption(dc, L + 40, dc.GetTextMetrics().tmHeight, R - L - 40, kCaption,
                      BetaCaptionFields(doc->m_fSampleSize));
    DrawDensityAxisLabels(dc, L, T, R, B, ymin, ymax, v);
    // The curve's frame.
    R = R - 4;
    L = L + 40;
    DensityPlot& p = g_plot;
    p.Start(dc, W, H, gfx::Rect{L, T, R, B}, xmin, xmax, ymin, ymax);
    // The three curves; where they cross, the later one wins.
    const struct {
        DensityFn f;
        gfx::Color colour;
    } curves[] = {{NullDensity, core::Colours().overlay},
                  {PlusOneDensity, core::Colours().board},
                  {MinusOneDensity, core::Colours().accent}};
    for (const auto& c : curves) {
        p.f = c.f;
        p.color = c.colour;
        p.PlotDensity();
    }
    // Blue tail: the power of the test against a mean of -1.
    dc.SelectBrush(gfx::Brush::Hatched(gfx::Brush::Hatch::BackwardDiagonal, core::Colours().accent));
    const int Xb = L + p.offX + RoundHalfUp(float((-cv - xmin) * p.xscale));
    const int Yc = T + p.baseY - RoundHalfUp(float((PlusOneDensity(cv) - ymin) * p.yscale));
    p.color = core::Colours().accent;
    p.MoveTo(Xb, Yc);
    p.PixelLineTo(Xb, B);
    p.PixelLineTo(L, B);
    dc.FloodFill(Xb - 5, B - 5, core::Colours().accent);
    // Green tail: the power against a mean of +1.
    dc.SelectBrush(gfx::Brush::Hatched(gfx::Brush::Hatch::ForwardDiagonal, core::Colours().board));
    const int Xg = L + p.offX + RoundHalfUp(float((cv - xmin) * p.xscale));
    p.color = core::Colours().board;
    p.MoveTo(Xg, Yc);
    p.PixelLineTo(Xg, B);
    p.PixelLineTo(R, B);
    dc.FloodFill(Xg + 5, B - 5, core::Colours().board);
    // The test's labels.
    const int y0 = (B + T) / 5;
    dc.TextOut(labelX, y0, fw::Format("sd = %1.2f", se));
    dc.TextOut(labelX, y0 + 30, "alpha = 0.05");
    dc.TextOut(labelX, y0 + 60, fw::Format("crit. value = %1.2f", cv));
    if (core::TeachingAids()) {
        // The one-sided test at the drawn critical value, against a true mean of 1.
        const double power = PowerAgainstOne(n, cv);
        dc.TextOut(labelX, y0 + 90, fw::Format("power = %1.3f", power));
        dc.TextOut(labelX, y0 + 120, fw::Format("beta = %1.3f", 1.0 - power));
    }
}

std::optional<fw::DataTable> CBetaView::Data() const {
    const CBetaDoc& doc = *GetDocument();
    if (!doc.m_bParamsSet) return std::nullopt;
    // The figure's quantities for this window, not the shared ones of the last figure drawn.
    const float se = float(1.0 / std::sqrt(double(doc.m_fSampleSize)));
    const float twoVar = 2.0f * se * se;
    const float s = float(std::sqrt(2.0 * std::numbers::pi) * double(se));
    auto density = [twoVar, s](double mean) {
        return [twoVar, s, mean](float x) {
            const double d = double(x) - mean;
            return float(std::exp(-(d * d) / double(twoVar)) / double(s));
        };
    };
    const float cv = 1.645f * se;
    const float spacing = 3.0f * se;
    float xmax = 0.0f, xmin = 0.0f;
    for (int j = 1; j <= 3; ++j) {
        xmax = xmax + spacing;
        xmin = xmin - spacing;
    }
    const int PW = core::Resources().m_nRefWidth - 60;
    return DensityTable(
        xmin, xmax, PW,
        {{"density, mean 0", density(0.0)}, {"density, mean +1", density(1.0)}, {"density, mean -1", density(-1.0)}},
        {{"power against mean +1 (x above critical value)", cv, xmax, density(1.0)},
         {"power against mean -1 (x below minus critical value)", xmin, -cv, density(-1.0)}});
}

std::string CBetaView::FigureWords() const {
    const float n = GetDocument()->m_fSampleSize;
    const float se = float(1.0 / std::sqrt(double(n)));
    const float cv = 1.645f * se;
    // The chance that a sample mean falls beyond the critical value when the mean is 1.
    const double power = 0.5 * std::erfc(-(1.0 - double(cv)) / (double(se) * std::sqrt(2.0)));
    const core::Palette& c = core::Colours();
    const char* null = fw::Tr(core::ColourWord(c.overlay));
    const char* plus = fw::Tr(core::ColourWord(c.board));
    const char* minus = fw::Tr(core::ColourWord(c.accent));
    return fw::Format("Three normal curves of the mean of a sample of %g, sd = %1.2f: the one in %s under the null "
                      "hypothesis (mean 0), the one in %s for a mean of +1 and the one in %s for a mean of -1; "
                      "alpha = 0.05, crit. value = %1.2f; the tail in %s above %1.2f and the tail in %s below "
                      "-%1.2f are hatched: the power against a mean of 1 or -1 is %.2f",
                      double(n), se, null, plus, minus, cv, plus, cv, minus, cv, power) +
           // With the aids, the numbers the picture adds: the one-sided test's power and beta.
           (core::TeachingAids() ? fw::Format("; power = %1.3f, beta = %1.3f", PowerAgainstOne(n, cv),
                                              1.0 - PowerAgainstOne(n, cv))
                                 : std::string());
}

}  // namespace demos
