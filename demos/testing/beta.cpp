/*
 * Draws three normal curves for the mean of a sample, with true means 0, +1 and -1, and hatches
 * the tails beyond the one-sided 5 % critical value. The sample size is the one setting; accepting
 * the dialog makes a prediction due, and the next OnDraw either starts AskPower as a run or lets
 * the base view draw. AskPower calls DrawFigure twice: with predicting_ set, which hides the
 * power, and again with it cleared, which shows the power. predicting_, prediction_ and class_
 * also decide what the description and the answers to the class round say. The plot and the
 * density parameters are shared between windows, so DrawFigure sets them before each plot, while
 * Data and the texts recompute from their own document.
 */
#include "demos/testing/beta.h"
#include "core/palette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include <boost/math/distributions/normal.hpp>

#include "core/aids.h"
#include "core/captions.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "demos/testing/density_plot.h"
#include "core/palette.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "gfx/saved_state.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

namespace {

// The chance that the mean of n values with sd 1 lies above the critical value when the
// true mean is 1.
double PowerAgainstOne(float n, float cv) {
    // The complement asks for the upper tail directly instead of subtracting from 1. For n = 4 the
    // sd is 0.5 and the critical value 0.8225, which lies 0.355 sd below the mean of 1, so the
    // power is about 0.639.
    const boost::math::normal sampleMean(1.0, 1.0 / std::sqrt(double(n)));
    return boost::math::cdf(boost::math::complement(sampleMean, double(cv)));
}

// Shared by all Power windows, apart from the Alpha demonstration's own.
DensityPlot g_plot;
// The densities' parameters for the figure being drawn.
float g_twoVar = 2.0f;
// g_twoVar is twice the variance and g_s the square root of 2 pi times the sd. The densities read
// both at each call, so a plot made before DrawFigure sets them would take the shape of whichever
// window drew last.
float g_s = 1.0f;


float NullDensity(float x) { return float(std::exp(-(double(x) * double(x)) / double(g_twoVar)) / double(g_s)); }

// The null curve moved one to the right. DrawFigure also calls it at the critical value to find
// the height where both tail lines start.
float PlusOneDensity(float x) {
    const double d = double(x) - 1.0;
    return float(std::exp(-(d * d) / double(g_twoVar)) / double(g_s));
}

float MinusOneDensity(float x) {
    const double d = double(x) + 1.0;
    return float(std::exp(-(d * d) / double(g_twoVar)) / double(g_s));
}


// The status bar's hint while the figure waits for the prediction.
constexpr const char* kPowerHint = N_("Click the power you expect on the scale; Enter skips");

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_(
    "The curves of the mean of a sample of {p} if the true mean is 0 ({c1}), +1 ({c2}) or -1 ({c3}); hatched: power");

// The caption's sample size and the words of the curves' colours, as the palette draws them.
core::CaptionFields BetaCaptionFields(float sampleSize) {
    // The three colours must keep the order of the curves array in DrawFigure (mean 0, +1, -1), or
    // the caption names the wrong curve. %g prints a whole sample size without decimals: 4, but
    // 2.5.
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
    // The check reads the member that the line above has just filled, so it has to come second.
    // The lower limit of 1 keeps the later 1 / sqrt(n) finite and at most 1. At the upper limit of
    // 20 the x axis still reaches about 2.01, some 4.5 sd past the mean of the +1 curve.
    fw::DDV_MinMaxFloat(dx, m_fSampleSize, 1.0, 20.0);
}

// --- View -------------------------------------------------------------------------------

fw::Task<bool> CBetaView::AskParameters() {
    const bool ok = co_await core::AskSettings<CBetaDlg>(
        *GetDocument(), [](CBetaDoc& doc, const CBetaDlg& dlg) { doc.m_fSampleSize = dlg.m_fSampleSize; });
    // A new figure: a new prediction.
    if (ok) {
        // Only an accepted dialog gets here; after a cancel the old figure keeps its prediction.
        predictionDue_ = true;
        prediction_.reset();
    }
    co_return ok;
}

void CBetaView::OnDraw(gfx::Surface& dc) {
    const CBetaDoc& doc = *GetDocument();
    // The flag is cleared before the run starts, so a repaint during the run does not start a
    // second one. It is also cleared when no question is asked, so switching predictions on later
    // does not question a figure already on show.
    if (predictionDue_ && doc.m_bParamsSet && !doc.m_bShowPrompt && core::PredictFirst()) {
        predictionDue_ = false;
        StartRun([this](gfx::Surface& runDc) { return AskPower(runDc); });
        return;
    }
    predictionDue_ = false;
    CFigureView::OnDraw(dc);
}

std::string CBetaView::KeyHint() const { return predicting_ ? kPowerHint : CFigureView::KeyHint(); }

fw::Task<> CBetaView::AskPower(gfx::Surface& dc) {
    const core::Palette& c = core::Colours();
    auto ground = [&] {
        dc.SetBkColor(c.ground);
        dc.SetBkMode(gfx::BkMode::Transparent);
        core::FillBackground(dc, c.ground);
    };
    ground();
    // Set before the first DrawFigure, which then leaves out power and beta and draws the scale
    // without the answer.
    predicting_ = true;
    DrawFigure(dc);
    const int W = core::Resources().m_nRefWidth, H = core::Resources().m_nRefHeight;
    const std::string prompt = fw::Format("Predict first: click on the scale the power you expect at n = %g; Enter skips.",
                                          double(GetDocument()->m_fSampleSize));
    dc.SetTextColor(c.ink);
    dc.TextOut(std::max(0, (W - dc.GetTextExtent(prompt).cx) / 2), H - 40, prompt);
    Announce(prompt);
    const core::AxisScale s = ScalePlace().prediction.scale;
    // Enter leaves the loop with prediction_ still empty, as AskParameters left it. A click left
    // or right of the scale is ignored and the wait goes on; its height is not checked, so a click
    // anywhere above or below the scale counts.
    while (true) {
        const fw::Msg m = co_await fw::NextMessage([](const fw::Msg& msg) {
            return msg.type == fw::MsgType::LButtonDown ||
                   (msg.type == fw::MsgType::KeyDown && msg.key == fw::Key::Enter);
        });
        if (m.type == fw::MsgType::KeyDown) break;
        const int x = DPtoLP(m.pt).x;
        if (x < s.left || x > s.right) continue;
        prediction_ = std::clamp(s.ValueAt(x), 0.0, 1.0);
        break;
    }
    // Cleared before the redraw, or the second DrawFigure would hide the power again. The ground
    // is painted first because the result lines take the place of the prompt at H - 40.
    predicting_ = false;
    // The whole figure, with the power and how the prediction compares.
    ground();
    DrawFigure(dc);
    AnnounceDescription();
}

core::ClassLayout CBetaView::ScalePlace() const {
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    // Under the test's labels, whose column starts at 13/16 of the width; five rows for
    // the class's marks above the scale.
    const int y0 = (H - 70 + 30) / 5;
    // y0 equals (B + T) / 5 in DrawFigure, with B = H - 70 and T = 30, and the left end equals its
    // labelX. Change them together, or the scale runs into the labels. With H = 480, y0 is 88, the
    // last label starts at 208 and the class band at 234.
    core::ClassLayout l;
    core::AxisScale& s = l.prediction.scale;
    s.left = s.x0 = 13 * (W - 16) / 16;
    s.right = W - 12;
    s.v0 = 0.0;
    // The scale covers 0 to 1. With W = 640 it runs from 507 to 628, so one pixel is worth 1/121,
    // about 0.008. The max keeps the divisor above zero on a very narrow surface.
    s.perPixel = 1.0 / double(std::max(1, s.right - s.left));
    l.bandTop = y0 + 146;
    l.bandBottom = l.bandTop + 15;
    l.prediction.markTop = l.bandBottom + 1;
    l.prediction.markBottom = l.bandBottom + 14;
    l.prediction.spreadY = l.prediction.markTop + 4;
    const core::Palette& c = core::Colours();
    l.prediction.markColour = c.mark;
    l.studentColour = c.sample;
    l.classColour = c.overlay;
    l.textColour = c.ink;
    l.resultTop = H - 40;
    return l;
}

// Up to two sentences, one for the window's own prediction and one for the class's. Description
// cuts the last character and lowers the first, so each line must be non-empty and end in a single
// full stop.
std::vector<std::string> CBetaView::ResultLines(double power) const {
    const double n = double(GetDocument()->m_fSampleSize);
    std::vector<std::string> lines;
    if (prediction_) {
        lines.push_back(fw::Format("You predicted a power of %.2f; at n = %g it is %.3f.", *prediction_, n, power));
    }
    if (!class_.empty()) {
        const core::ClassSummary sum = core::Summarise(class_);
        lines.push_back(fw::Format("The class predicted %.2f on average (n = %d); at n = %g the power is %.3f.",
                                   sum.centre, sum.n, n, power));
    }
    return lines;
}

void CBetaView::DrawPowerScale(gfx::Surface& dc, double power) {
    const core::ClassLayout l = ScalePlace();
    const core::Palette& c = core::Colours();
    const int line = l.prediction.markBottom;
    core::DrawNumberScale(dc, l.prediction.scale, line, 1, c.ink);
    if (!class_.empty()) core::DrawClassPredictions(dc, l, class_);
    if (prediction_) {
        // The window's own mark uses a copy of the layout with its top raised to the class band,
        // so it runs through the band while the class's marks keep their places.
        core::PredictionLayout mine = l.prediction;
        mine.markTop = l.bandTop;
        core::Prediction p;
        p.centreSet = true;
        p.centre = *prediction_;
        core::DrawPredictionMarks(dc, mine, p);
    }
    // Everything below gives the answer away, so the question phase ends here with only the scale
    // and the predictions made so far.
    if (predicting_) return;
    // The figure's power as a tick in ink on the scale, and the lines that compare.
    const int x = l.prediction.scale.XOf(power);
    {
        const gfx::SavedState saved(dc);
        dc.SelectPen(core::Palette::PenOf(c.ink));
        // Three strokes side by side form a pointed tick: the middle one starts 8 pixels above the
        // line, its neighbours 5.
        for (int dx : {-1, 0, 1}) {
            dc.MoveTo(x + dx, line - 8 + std::abs(dx) * 3);
            dc.LineTo(x + dx, line);
        }
    }
    const int W = core::Resources().m_nRefWidth;
    const gfx::Color old = dc.SetTextColor(c.ink);
    int y = l.resultTop;
    for (const std::string& text : ResultLines(power)) {
        dc.TextOut(std::max(0, (W - dc.GetTextExtent(text).cx) / 2), y, text);
        y += 20;
    }
    dc.SetTextColor(old);
}

// The class is asked only while this window's own question is open; at other times there is no
// axis to answer on. The sample size goes along as the given value.
std::optional<core::ClassRound::Axis> CBetaView::ClassAxis() const {
    if (!predicting_) return std::nullopt;
    Axis a;
    a.lo = 0.0;
    a.hi = 1.0;
    a.oneNumber = true;
    a.given = double(GetDocument()->m_fSampleSize);
    return a;
}

void CBetaView::TakeClassPredictions(std::vector<core::ClassPrediction> predictions) {
    class_ = std::move(predictions);
    if (!predicting_) {
        // A figure drawn already draws them again; one still to come, when it is drawn.
        if (GetDocument()->m_bParamsSet) Invalidate(false);
        return;
    }
    // AskPower is waiting at this point, so the marks are drawn straight onto the run's surface.
    // class_ is already stored, so the redraw that follows the posted Enter shows them again along
    // with the power.
    core::DrawClassPredictions(RunSurface(), ScalePlace(), class_);
    MarkChanged();
    // The figure goes on as if Enter skipped the window's own prediction.
    fw::Msg enter;
    enter.type = fw::MsgType::KeyDown;
    enter.window = Id();
    enter.key = fw::Key::Enter;
    fw::App::Get().Post(enter);
}

// No outcome while a question is open or still due, since it would reveal the power. The single
// value uses the same float rounding of the critical value as DrawFigure, so it agrees with the
// printed power.
std::optional<core::Moments> CBetaView::ClassOutcome() const {
    const CBetaDoc& doc = *GetDocument();
    if (!doc.m_bParamsSet || predicting_ || predictionDue_) return std::nullopt;
    const float se = float(1.0 / std::sqrt(double(doc.m_fSampleSize)));
    core::Moments m;
    m.Add(PowerAgainstOne(doc.m_fSampleSize, 1.645f * se));
    return m;
}

void CBetaView::DrawFigure(gfx::Surface& dc) {
    const CBetaDoc* doc = GetDocument();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;

    // The quantities of the figure.
    const float n = doc->m_fSampleSize;
    const float se = float(1.0 / std::sqrt(double(n)));
    const double sqrt2pi = std::sqrt(2.0 * std::numbers::pi);
    // For n = 4, se is 0.5, g_twoVar 0.5 and g_s about 1.253. The peak of each curve is 1 / g_s,
    // about 0.798, and ymax is set to just that, so the curves fill the height whatever the sample
    // size.
    g_twoVar = 2.0f * se * se;
    g_s = float(sqrt2pi * double(se));
    const float ymax = float(1.0 / (sqrt2pi * double(se)));
    const float ymin = 0.0f;
    const float cv = 1.645f * se;
    const float spacing = 3.0f * se;
    float v[7];
    // The seven axis values are built outwards from 0 in steps of 3 se, giving -4.5 to 4.5 for n =
    // 4. Data repeats the same additions to get the same rounded ends.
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
    // The frame is now W - 60 wide: 40 for the labels on the left, 16 + 4 on the right. Data uses
    // that width as PW, so a change here belongs there too.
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
    // One height serves both tails: the curves for +1 and -1 mirror each other about 0, so the
    // density at -cv under one equals that at cv under the other.
    const int Yc = T + p.baseY - RoundHalfUp(float((PlusOneDensity(cv) - ymin) * p.yscale));
    p.color = core::Colours().accent;
    // The vertical line and the stretch of base line close the tail in the curve's own colour, the
    // colour handed to FloodFill. The fill starts 5 pixels in from both lines, so it begins inside
    // the tail and not on its outline.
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
    // The one-sided test at the drawn critical value, against a true mean of 1.
    const double power = PowerAgainstOne(n, cv);
    // While the prediction is asked the power stays hidden.
    if (core::TeachingAids() && !predicting_) {
        dc.TextOut(labelX, y0 + 90, fw::Format("power = %1.3f", power));
        dc.TextOut(labelX, y0 + 120, fw::Format("beta = %1.3f", 1.0 - power));
    }
    // Without a question, a prediction or class predictions the scale is left out. It comes last
    // so that its marks lie on top of the figure.
    if (predicting_ || prediction_ || !class_.empty()) DrawPowerScale(dc, power);
}

std::string CBetaView::Description() const {
    if (predicting_) {
        return fw::Format("Before the figure's power: waiting for your prediction of the power at n = %g; Enter skips",
                          double(GetDocument()->m_fSampleSize));
    }
    std::string text = CFigureView::Description();
    if (text.empty() || !GetDocument()->m_bParamsSet || (!prediction_ && class_.empty())) return text;
    const float n = GetDocument()->m_fSampleSize;
    const float se = float(1.0 / std::sqrt(double(n)));
    // Each sentence is turned into a clause on its own copy: "You predicted a power of 0.50; at n
    // = 4 it is 0.639." is added as "; you predicted a power of 0.50; at n = 4 it is 0.639".
    for (std::string line : ResultLines(PowerAgainstOne(n, 1.645f * se))) {
        line[0] = char(std::tolower(static_cast<unsigned char>(line[0])));
        line.pop_back();  // the full stop
        text += "; " + line;
    }
    return text;
}

std::optional<fw::DataTable> CBetaView::Data() const {
    const CBetaDoc& doc = *GetDocument();
    if (!doc.m_bParamsSet) return std::nullopt;
    // The figure's quantities for this window, not the shared ones of the last figure drawn.
    const float se = float(1.0 / std::sqrt(double(doc.m_fSampleSize)));
    const float twoVar = 2.0f * se * se;
    const float s = float(std::sqrt(2.0 * std::numbers::pi) * double(se));
    // The parameters are captured by value, so each function stays tied to this window's sample
    // size even if another window draws in between.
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
    // The two regions are the hatched tails cut at the ends of the axis; for n = 4 they run from
    // 0.8225 to 4.5 and from -4.5 to -0.8225.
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
    // One power stands for both tails because they are mirror images. It comes from erfc but is
    // the same normal tail as PowerAgainstOne: for n = 4 the sentence says 0.64, and with the aids
    // 0.639 and beta 0.361 follow.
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
