#include "demos/testing/alph.h"
#include "fw/i18n.h"
#include "core/palette.h"

#include <cmath>
#include <numbers>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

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

// Shared by all Alpha windows.
DensityPlot g_plot;


float NormalDensity(float x) {
    static const float s = float(std::sqrt(2.0 * std::numbers::pi));
    return float(std::exp(-0.5 * double(x) * double(x)) / double(s));
}

float StudentDensity(float x) {
    static const double k = std::sqrt(0.75) * std::numbers::pi;
    return float(std::pow(double(x) * double(x) / 3.0 + 1.0, -2.0) / k);
}

float ChiSquareDensity(float x) {
    if (x < 0.0001f) return 0.0f;
    return float(0.25 * double(x) * std::exp(-0.5 * double(x)));
}

struct Distribution {
    const char* name;
    const char* title;  // drawn above the curve
    const char* symbol;
    // As the captions and descriptions say them: the picture's classic name and symbol read
    // as "Student's" and "chi", which are not what the curve and the value are.
    const char* spokenName;
    const char* spokenSymbol;
    DensityFn f;
    float centre;
    float oneTailed;
    float twoTailed;  // 0: always drawn one-tailed
};

const Distribution kDistributions[3] = {
    {"Normal", N_("Normal Distribution"), "z", N_("normal"), "z", NormalDensity, 0.0f, 1.645f, 1.96f},
    {N_("Student's (df=3)"), N_("Student's (df=3) Distribution"), "t", N_("Student's t (df = 3)"), "t", StudentDensity,
     0.0f, 2.353f, 3.182f},
    {N_("ChiSquare (df=4)"), N_("ChiSquare (df=4) Distribution"), "chi", N_("chi-square (df = 4)"), N_("chi-square"),
     ChiSquareDensity, 6.0f, 9.49f, 0.0f},
};
constexpr int kChiSquare = 2;

// The chance above x (the upper tail) of the distribution drawn as the given one.
double UpperTail(int distribution, double x) {
    using boost::math::cdf;
    using boost::math::complement;
    switch (distribution) {
        case 1: return cdf(complement(boost::math::students_t(3.0), x));
        case kChiSquare: return cdf(complement(boost::math::chi_squared(4.0), x));
        default: return cdf(complement(boost::math::normal(0.0, 1.0), x));
    }
}


// With the aids, under the title: what the picture shows.
// xgettext:no-c-format
constexpr const char* kCaption = N_("The shaded {p} the 5 % of the {name} distribution where the test rejects");
// Where the drawn range cuts off part of the region: the share drawn, {share} %.
// xgettext:no-c-format
constexpr const char* kCutCaption =
    N_("The shaded {p} {share} % of the {name} distribution, of the 5 % where the test rejects");

}  // namespace

// --- Document ---------------------------------------------------------------------------

void CAlphDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nTails", m_nTails);
    w.Int("m_nDistribution", m_nDistribution);
}

// --- Dialog -----------------------------------------------------------------------------

CAlphDlg::CAlphDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_ALPHA)) {}

void CAlphDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Radio(dx, resources::IDC_ALPHA_NORMAL, m_nDistribution, "m_nDistribution");
    fw::DDX_Radio(dx, resources::IDC_ALPHA_ONE_TAILED, m_nTails, "m_nTails");
}

void CAlphDlg::OnCommand(int id) {
    switch (id) {
        case resources::IDC_ALPHA_NORMAL:
        case resources::IDC_ALPHA_STUDENTS:
            // Normal and Student's may be tested in either direction.
            SetAutoCheck(resources::IDC_ALPHA_ONE_TAILED, true);
            SetAutoCheck(resources::IDC_ALPHA_TWO_TAILED, true);
            CheckDlgButton(resources::IDC_ALPHA_ONE_TAILED, true);
            CheckDlgButton(resources::IDC_ALPHA_TWO_TAILED, false);
            break;
        case resources::IDC_ALPHA_CHISQUARE:
            // ChiSquare has one tail only: the tail buttons stop checking themselves.
            SetAutoCheck(resources::IDC_ALPHA_ONE_TAILED, false);
            SetAutoCheck(resources::IDC_ALPHA_TWO_TAILED, false);
            CheckDlgButton(resources::IDC_ALPHA_ONE_TAILED, true);
            CheckDlgButton(resources::IDC_ALPHA_TWO_TAILED, false);
            break;
        default: fw::Dialog::OnCommand(id); break;
    }
}

// --- View -------------------------------------------------------------------------------

fw::Task<bool> CAlphView::AskParameters() {
    return core::AskSettings<CAlphDlg>(*GetDocument(), [](CAlphDoc& doc, const CAlphDlg& dlg) {
        doc.m_nTails = dlg.m_nTails;
        doc.m_nDistribution = dlg.m_nDistribution;
    });
}

void CAlphView::DrawFigure(gfx::Surface& dc) {
    const CAlphDoc* doc = GetDocument();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int distribution = (doc->m_nDistribution >= 0 && doc->m_nDistribution <= 2) ? doc->m_nDistribution : 0;
    const Distribution& dist = kDistributions[distribution];

    // The font.
    dc.SelectFont(frame.PageFont());
    dc.SetTextColor(core::Colours().ink);
    // The plot's frame.
    int L = 0, T = 30, R = W - 16, B = H - 70;
    const int labelX = 2 * (W - 16) / 3;
    // The values along the x axis.
    float v[7];
    for (int j = -3; j <= 3; ++j) v[j + 3] = dist.centre + 2.0f * float(j);
    const float xmin = v[0], xmax = v[6], ymin = 0.0f, ymax = 0.4f;
    // Title and axis labels.
    dc.TextOut(0, 0, dist.title);
    const bool twoTailed = doc->m_nTails == 1 && distribution != kChiSquare;
    const RejectionShare drawn = CutOffShare(distribution, twoTailed);
    core::CaptionFields fields = core::CaptionWords(dist.spokenName, twoTailed ? N_("tails are") : N_("tail is"));
    fields.share = fw::Format("%.1f", 100.0 * drawn.drawn);
    core::DrawCaption(dc, L + 40, dc.GetTextMetrics().tmHeight, R - L - 40,
                      drawn.cutOff >= 0.0005 ? kCutCaption : kCaption, fields);
    DrawDensityAxisLabels(dc, L, T, R, B, ymin, ymax, v);
    // The curve's frame.
    R = R - 4;
    L = L + 40;
    DensityPlot& p = g_plot;
    p.Start(dc, W, H, gfx::Rect{L, T, R, B}, xmin, xmax, ymin, ymax);
    p.f = dist.f;
    // The curve.
    p.color = core::Colours().overlay;
    const int yEnd = p.PlotDensity();
    // Close the area under the curve.
    const bool chiSquare = distribution == kChiSquare;
    p.MoveTo(R, yEnd);
    p.PixelLineTo(R, B);
    p.PixelLineTo(L, B);
    if (!chiSquare) p.PixelLineTo(L, yEnd);
    // Shade the rejection region.
    dc.SelectBrush(gfx::Brush::Solid(core::Colours().overlay));
    const float cv = twoTailed ? dist.twoTailed : dist.oneTailed;
    const int X = L + p.offX + RoundHalfUp(float((cv - xmin) * p.xscale));
    const int Yc = T + p.baseY - RoundHalfUp(float((dist.f(cv) - ymin) * p.yscale));
    p.MoveTo(X, Yc);
    p.PixelLineTo(X, B);
    dc.FloodFill(X + 5, B - 5, core::Colours().overlay);
    if (twoTailed) {
        const int X2 = L + p.offX + RoundHalfUp(float((-cv - xmin) * p.xscale));
        p.MoveTo(X2, Yc);
        p.PixelLineTo(X2, B);
        dc.FloodFill(X2 - 5, B - 5, core::Colours().overlay);
    }
    // The test's labels.
    dc.TextOut(labelX, (B + T) / 3, twoTailed ? "alpha = 0.05  ...  two-tailed" : N_("alpha = 0.05  ...  one-tailed"));
    // With the aids the value is named as what it is; the classic picture keeps its "chi".
    dc.TextOut(labelX, (B + T) / 2,
               fw::Format("%s = %1.2f", core::TeachingAids() ? fw::Tr(dist.spokenSymbol) : dist.symbol, cv));
    if (core::TeachingAids()) {
        // The part of the rejection region past the drawn range, where it shows only if
        // its share reaches the printed digit.
        const RejectionShare share = CutOffShare(distribution, twoTailed);
        if (share.cutOff >= 0.0005) {
            dc.TextOut(labelX, (B + T) / 2 + 30, fw::Format("drawn: %.1f %% of the 5 %%", 100.0 * share.drawn));
            dc.TextOut(labelX, (B + T) / 2 + 60,
                       twoTailed ? fw::Format("cut off past +-%.1f: %.1f %%", double(xmax), 100.0 * share.cutOff)
                                 : fw::Format("cut off past %.1f: %.1f %%", double(xmax), 100.0 * share.cutOff));
        }
    }
}

RejectionShare CutOffShare(int distribution, bool twoTailed) {
    if (distribution < 0 || distribution > 2) distribution = 0;
    const Distribution& dist = kDistributions[distribution];
    twoTailed = twoTailed && distribution != kChiSquare;
    const double cv = twoTailed ? dist.twoTailed : dist.oneTailed;
    // The figure spans the centre +- 6; the normal and t are symmetric about 0.
    const double xmax = double(dist.centre) + 6.0;
    const double tails = twoTailed ? 2.0 : 1.0;
    const double region = tails * UpperTail(distribution, cv);
    const double cutOff = tails * UpperTail(distribution, xmax);
    return RejectionShare{region - cutOff, cutOff};
}

std::optional<fw::DataTable> CAlphView::Data() const {
    const CAlphDoc& doc = *GetDocument();
    if (!doc.m_bParamsSet) return std::nullopt;
    const int distribution = (doc.m_nDistribution >= 0 && doc.m_nDistribution <= 2) ? doc.m_nDistribution : 0;
    const Distribution& dist = kDistributions[distribution];
    const bool chiSquare = distribution == kChiSquare;
    const bool twoTailed = doc.m_nTails == 1 && !chiSquare;
    const float cv = twoTailed ? dist.twoTailed : dist.oneTailed;
    const float xmin = dist.centre - 6.0f, xmax = dist.centre + 6.0f;
    // The frame DrawFigure plots into.
    const int PW = core::Resources().m_nRefWidth - 60;
    std::vector<DataRegion> regions;
    if (twoTailed) regions.push_back({"left tail", xmin, -cv, dist.f});
    regions.push_back({twoTailed ? "right tail" : "shaded region", cv, xmax, dist.f});
    return DensityTable(xmin, xmax, PW, {{std::string("density, ") + dist.name, dist.f}}, regions);
}

std::string CAlphView::FigureWords() const {
    const CAlphDoc* doc = GetDocument();
    const int distribution = (doc->m_nDistribution >= 0 && doc->m_nDistribution <= 2) ? doc->m_nDistribution : 0;
    const Distribution& dist = kDistributions[distribution];
    const bool twoTailed = doc->m_nTails == 1 && distribution != kChiSquare;
    const std::string head = std::string("The ") + dist.spokenName + " distribution; alpha = 0.05, ";
    std::string text;
    if (twoTailed) {
        text = head + fw::Format("two-tailed: the rejection regions below -%1.2f and above %1.2f are shaded, "
                                 "%s = %1.2f",
                                 dist.twoTailed, dist.twoTailed, dist.spokenSymbol, dist.twoTailed);
    } else {
        text = head + fw::Format("one-tailed: the rejection region above %1.2f is shaded, %s = %1.2f", dist.oneTailed,
                                 dist.spokenSymbol, dist.oneTailed);
    }
    // With the aids, the share of the region the drawn range shows, as the picture prints it.
    const RejectionShare share = CutOffShare(distribution, twoTailed);
    if (core::TeachingAids() && share.cutOff >= 0.0005) {
        const double end = double(dist.centre) + 6.0;
        text += twoTailed
                    ? fw::Format("; the figure shows %.1f %% of the 5 %% and cuts off %.1f %% beyond -%.1f and %.1f",
                                 100.0 * share.drawn, 100.0 * share.cutOff, end, end)
                    : fw::Format("; the figure shows %.1f %% of the 5 %% and cuts off %.1f %% past %.1f",
                                 100.0 * share.drawn, 100.0 * share.cutOff, end);
    }
    return text;
}

}  // namespace demos
