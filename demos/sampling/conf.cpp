#include "demos/sampling/conf.h"

#include <algorithm>
#include <cmath>

#include "core/aids.h"
#include "core/captions.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "fw/field_writer.h"
#include "gfx/saved_state.h"
#include "resources/ids.h"

namespace demos {

namespace {

// The x axis spans this many standard errors of the mean on each side of the population
// mean: a z interval and its sample mean fit, and a t interval of a small sample runs off.
constexpr double kHalfRange = 7.0;
constexpr int kRowHeight = 6;

// With the teaching aids, under the title.
// xgettext:no-c-format
constexpr const char* kCaption = N_("Each line is a {p} interval from a sample of {n} of the {name} population");

int LevelPercent(int index) { return int(std::lround(LevelOf(index) * 100.0)); }

const char* KindName(IntervalKind kind) {
    switch (kind) {
        case IntervalKind::Z: return N_("z intervals");
        case IntervalKind::T: return N_("t intervals");
        case IntervalKind::Wald: return N_("Wald intervals");
        default: return N_("Wilson intervals");
    }
}

// A text's width as it is drawn, in a window scaled from the page too.
int DrawnWidth(const gfx::Surface& dc, const std::string& text) {
    return std::max(dc.GetTextExtent(text).cx, dc.GetDrawnTextWidth(text));
}

const char* PopulationName(int shape) {
    return shape == kZeroOneShape ? N_("0s and 1s") : core::ShapeName(core::ShapeFromIndex(shape));
}

// Pause shares Num Lock's scan code on a PC keyboard, and steps as in the sampling windows.
bool StepKey(fw::Key key) { return key == fw::Key::NumLock || key == fw::Key::Pause || key == fw::Key::Space; }

// A draw of the population of 0s and 1s: a 1 when the 15-bit draw falls below p's share of
// its 32768 values.
float DrawZeroOne(int threshold) { return core::NextRandom() < threshold ? 1.0f : 0.0f; }

}  // namespace

// --- Document -------------------------------------------------------------------------

void CConfDoc::InitFields() {
    m_nLevel = 2;
    m_nMethod = 1;
    m_dProb = 0.1;
    m_intervals.clear();
    m_lCovered = 0;
}

double CConfDoc::PopMean() const {
    if (ZeroOne()) return m_dProb;
    return double(core::PopulationMean(core::ShapeFromIndex(m_nShape)));
}

double CConfDoc::PopSd() const {
    if (ZeroOne()) return std::sqrt(m_dProb * (1.0 - m_dProb));
    return std::sqrt(core::PopulationVariance(core::ShapeFromIndex(m_nShape)));
}

void CConfDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nSamples", m_nSamples);
    w.Int("m_nSampleSize", m_nSampleSize);
    w.Int("m_nShape", m_nShape);
    w.Int("m_nLevel", m_nLevel);
    w.Int("m_nMethod", m_nMethod);
    w.Real("m_dProb", m_dProb);
    w.Int("m_bDone", m_bDone);
    w.Int("m_lCovered", m_lCovered);
    std::vector<double> lower, upper;
    for (const IntervalRecord& r : m_intervals) {
        lower.push_back(r.lower);
        upper.push_back(r.upper);
    }
    w.RealArray("lower", lower);
    w.RealArray("upper", upper);
}

// --- Dialog ---------------------------------------------------------------------------

CConfDlg::CConfDlg() : CSamplingDlg(resources::IDD_CONFIDENCE, 100, 10, 3, 2, 100, 20, 10000) {}

void CConfDlg::DoDataExchange(fw::DataExchange& dx) {
    CSamplingDlg::DoDataExchange(dx);
    fw::DDX_Text(dx, resources::IDC_CONF_PROB, m_dProb, "m_dProb");
    fw::DDV_MinMaxFloat(dx, m_dProb, 0.01, 0.99);
    fw::DDX_Radio(dx, resources::IDC_CONF_LEVEL_80, m_nLevel, "m_nLevel");
    fw::DDX_Radio(dx, resources::IDC_CONF_Z, m_nMethod, "m_nMethod");
    if (!dx.Saving() || dx.Failed()) return;
    // z and t need a population with a standard deviation of its own; Wald and Wilson are
    // intervals for a share of ones.
    const bool zeroOne = m_nShape == kZeroOneShape;
    const bool forShares = m_nMethod == int16_t(IntervalKind::Wald) || m_nMethod == int16_t(IntervalKind::Wilson);
    if (zeroOne && !forShares) {
        dx.Fail(resources::IDC_CONF_WALD,
                _("For the population of 0s and 1s, choose the Wald or the Wilson interval."));
    } else if (!zeroOne && forShares) {
        dx.Fail(resources::IDC_CONF_Z,
                _("The Wald and Wilson intervals are for the population of 0s and 1s: choose z or t."));
    }
}

// --- View: menu, keys, help ------------------------------------------------------------

void CConfView::OnInitialUpdate() {
    SetScaleToFitSize(core::Resources().Page());
    helpRequested_ = false;
}

void CConfView::OnKeyUp(fw::Key key, unsigned mods) {
    CStartDemoView::OnKeyUp(key, mods);
    // The digits of a prediction set no speed.
    if (predicting_) return;
    // The keypad's digits count as the main keyboard's.
    const int d = fw::DigitOf(key);
    if (key == fw::Key::Escape) {
        escReleased_ = true;
    } else if (StepKey(key)) {
        stepMode_ = true;
    } else if (d >= 0) {
        delay_ = int16_t(d * d * 100);
        // A listener cannot see the pace change: it is said, as the sampling windows say it.
        if (RunInProgress()) {
            Announce(d == 0 ? fw::Format("speed 0: full speed, no formulas")
                            : fw::Format("speed %d: each formula for %.1f seconds", d, delay_ / 1000.0));
        }
    } else if (key == fw::Key::Enter && stoppedForHelp_ && !RunInProgress()) {
        stoppedForHelp_ = false;
        Invalidate(false);
    }
}

std::string CConfView::KeyHint() const {
    if (stoppedForHelp_ && !RunInProgress()) return N_("Enter: run the demonstration again");
    if (predicting_) return N_("Type how many will miss, then Enter; Enter alone skips");
    if (!RunInProgress() || !Doc().m_bParamsSet) return "";
    if (stepMode_) return N_("Space or Num Lock: next interval, any other key: back to the timed pace");
    return N_("1-9 speed, 0 full speed, Space or Num Lock one interval at a time, Esc stop");
}

bool CConfView::OnHelp() {
    helpRequested_ = true;
    return false;  // the frame opens the demonstration's topic
}

fw::Task<bool> CConfView::AskParameters() {
    return core::AskSettings<CConfDlg>(Doc(), [](CConfDoc& doc, const CConfDlg& dlg) {
        doc.m_nSamples = dlg.m_nSamples;
        doc.m_nSampleSize = dlg.m_nSampleSize;
        doc.m_nShape = dlg.m_nShape;
        doc.m_nLevel = dlg.m_nLevel;
        doc.m_nMethod = dlg.m_nMethod;
        doc.m_dProb = dlg.m_dProb;
    });
}

// --- Paint ----------------------------------------------------------------------------

void CConfView::OnDraw(gfx::Surface& dc) {
    CConfDoc& doc = Doc();
    // A run draws its whole screen itself.
    if (doc.m_bParamsSet && !doc.m_bDone && !stoppedForHelp_) {
        StartRun(RunDemo());
        return;
    }
    core::ClearScreen(dc);
    if (doc.m_bShowPrompt) {
        dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
        return;
    }
    if (!doc.m_bParamsSet) {
        StartRun(core::AskForParameters(*this, AskParameters(), &doc.m_bShowPrompt));
        return;
    }
    dc.SelectFont(core::Resources().PageFont());
    if (stoppedForHelp_) {
        dc.SetTextColor(core::Colours().ink);
        layout_ = MakeLayout(dc);
        dc.TextOut(CentredX(dc, core::kStoppedForHelp), layout_.formulaY, core::kStoppedForHelp);
        return;
    }
    // A finished window: its stored result.
    DrawScreen(dc);
    shown_ = 0;
    runningText_.clear();
    DrawStack(dc, false);
    DrawRunning(dc);
    DrawClosing(dc);
    DrawPredictionResult(dc);
    DrawClassResult(dc);
}

CConfView::Layout CConfView::MakeLayout(const gfx::Surface& dc) const {
    const CConfDoc& doc = Doc();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    // Lines of text one under the other by the font's height: a window smaller than the page
    // draws with a larger font on it.
    const int th = dc.GetTextMetrics().tmHeight;
    Layout l;
    // The population panel where the sampling demonstrations have it.
    l.panel = gfx::Rect{(3 * W) / 4 + 64, 30 + 10, W - 16, (H - 1) / 2 - 80};
    // The formula on the sampling demonstrations' line, the running count above it, the axis
    // above that, and the intervals left of the panel, under the title, its caption and the
    // mean's label.
    l.formulaY = H - 30;
    l.runningY = l.formulaY - th - 4;
    const int top = std::max(56, th + (3 * th) / 4 + th + 8);
    l.plot = gfx::Rect{40, top, (3 * W) / 4 + 16, std::max(top + 1, l.runningY - th - 12)};
    l.rowH = kRowHeight;
    l.rows = std::max(1, l.plot.Height() / l.rowH);
    const double se = doc.PopSd() / std::sqrt(double(std::max<int16_t>(1, doc.m_nSampleSize)));
    l.xmin = doc.PopMean() - kHalfRange * se;
    l.xmax = doc.PopMean() + kHalfRange * se;
    return l;
}

int CConfView::CentredX(const gfx::Surface& dc, const std::string& text) const {
    // Under the intervals, but whole on the page when it is wider than they are (a larger
    // font in a small window).
    const int width = DrawnWidth(dc, text);
    const int x = (layout_.plot.left + layout_.plot.right - width) / 2;
    return std::max(0, std::min(x, int(core::Resources().m_nRefWidth) - width));
}

int CConfView::XOf(double v) const {
    const Layout& l = layout_;
    const double t = (v - l.xmin) / (l.xmax - l.xmin);
    const double x = double(l.plot.left) + t * double(l.plot.Width());
    return int(std::lround(std::clamp(x, double(l.plot.left), double(l.plot.right))));
}

void CConfView::DrawScreen(gfx::Surface& dc) {
    CConfDoc& doc = Doc();
    layout_ = MakeLayout(dc);
    const Layout& l = layout_;
    const core::Palette& c = core::Colours();
    // The population in the accent colour, as the sampling demonstrations draw it.
    dc.SetTextColor(c.accent);
    DrawPopulationPanel(dc);
    dc.SetTextColor(c.ink);
    dc.TextOut(0, 0, "CONFIDENCE INTERVALS");
    if (core::TeachingAids()) {
        core::CaptionFields fields = core::CaptionWords(fw::Lowercase(PopulationName(doc.m_nShape)),
                                                        fw::Format("%d %%", LevelPercent(doc.m_nLevel)));
        fields.n = doc.m_nSampleSize;
        // "V-shaped" keeps its capital, as its panel writes it.
        if (doc.m_nShape == 1) fields.name = PopulationName(doc.m_nShape);
        core::DrawCaption(dc, 40, dc.GetTextMetrics().tmHeight, l.panel.left - 32 - 40, kCaption, fields);
    }
    // The settings, under the population panel; a line too long for a small page moves left
    // towards the intervals' axis, which ends below them.
    const int W = core::Resources().m_nRefWidth;
    const int step = dc.GetTextMetrics().tmHeight + 4;
    int sy = l.panel.bottom + 12 + step + 8;
    const std::string lines[] = {
        fw::Format("# of intervals=%ld", long(doc.m_nSamples)), fw::Format("sample size=%hd", doc.m_nSampleSize),
        fw::Format("level=%d %%", LevelPercent(doc.m_nLevel)), std::string(KindName(doc.Kind()))};
    columnX_ = l.panel.left - 28;
    for (const std::string& line : lines) columnX_ = std::min(columnX_, W - 4 - DrawnWidth(dc, line));
    for (const std::string& line : lines) {
        dc.TextOut(columnX_, sy, line);
        sy += step;
    }
    resultY_ = sy + step / 2;
    // The axis under the intervals, in standard errors from the mean.
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(c.ink));
    dc.MoveTo(l.plot.left, l.plot.bottom + 2);
    dc.LineTo(l.plot.right + 1, l.plot.bottom + 2);
    const double mu = doc.PopMean();
    for (int k = -6; k <= 6; k += 2) {
        const double v = mu + double(k) / kHalfRange * (l.xmax - mu);
        const int x = XOf(v);
        dc.MoveTo(x, l.plot.bottom + 2);
        dc.LineTo(x, l.plot.bottom + 7);
        const std::string label = fw::Format("%.2f", v);
        dc.TextOut(x - dc.GetTextExtent(label).cx / 2, l.plot.bottom + 10, label);
    }
    DrawMeanLine(dc);
    // The mean's value over its line.
    dc.SetTextColor(c.accent);
    const std::string label = fw::Format("mean=%.2f", mu);
    dc.TextOut(XOf(mu) - dc.GetTextExtent(label).cx / 2, l.plot.top - dc.GetTextMetrics().tmHeight - 4, label);
    dc.SetTextColor(c.ink);
}

void CConfView::DrawMeanLine(gfx::Surface& dc) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(core::Colours().accent));
    const int x = XOf(Doc().PopMean());
    dc.MoveTo(x, layout_.plot.top - 2);
    dc.LineTo(x, layout_.plot.bottom + 2);
}

void CConfView::DrawPopulationPanel(gfx::Surface& dc) {
    const CConfDoc& doc = Doc();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth;
    const gfx::Rect curve = layout_.panel;
    const int PL = curve.left, PR = curve.right, PT = curve.top - 10, PB = curve.bottom;
    const std::string title(fw::Tr(doc.m_nShape == kZeroOneShape
                                       ? N_("0s and 1s\nPopulation")
                                       : core::PanelTitle(core::ShapeFromIndex(doc.m_nShape))));
    const size_t cut = std::min(title.find('\n'), title.size());
    const std::string name = title.substr(0, cut), second = cut < title.size() ? title.substr(cut + 1) : "";
    // Centred by its letters, not its bytes.
    const int len = int(std::count_if(name.begin(), name.end(),
                                      [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
    const int i = len < 10 ? (10 - len) * 8 / 2 : 0;
    dc.TextOutAsIs(PL + 12 + i, 0, name);
    dc.TextOutAsIs(PL + 12, 17, second);
    const bool zeroOne = doc.ZeroOne();
    // The 0s and 1s as two bars: 0 over -3, 1 over +3, their heights the chances on 0 to 1.
    dc.TextOut(PL - 28, PT - 5, zeroOne ? fw::Format("%3.1f", 1.0) : fw::Format("%2.0f", 10.0));
    dc.TextOut(PL - 28, (PB + PT - 10) / 2, zeroOne ? fw::Format("%3.1f", 0.5) : fw::Format("%2.0f", 5.0));
    dc.TextOut(PL - 28, PB - 5, zeroOne ? fw::Format("%3.1f", 0.0) : fw::Format("%2.0f", 0.0));
    if (zeroOne) {
        dc.TextOut(PL + (PR - PL) / 5 - 4, PB + 12, "0");
        dc.TextOut(PR - (PR - PL) / 5 - 4, PB + 12, "1");
    } else {
        dc.TextOut(PL - 8, PB + 12, fw::Format("%.0f", -5.0));
        dc.TextOut((PR + PL) / 2 - 4, PB + 12, "0");
        dc.TextOut(PR - 4, PB + 12, fw::Format("%.0f", 5.0));
    }
    SetPlotRect(curve);
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(core::Colours().accent));
    if (zeroOne) {
        const float p = float(doc.m_dProb);
        PlotCurve(
            dc, core::Colours().ink, W, frame.m_nRefHeight, -5.0f, 5.0f, 0.0f, 10.0f,
            [p](float x) {
                if (x >= -4.0f && x <= -2.0f) return 10.0f * (1.0f - p);
                if (x >= 2.0f && x <= 4.0f) return 10.0f * p;
                return -1.0f;
            },
            true);
    } else {
        const core::PopulationShape shape = core::ShapeFromIndex(doc.m_nShape);
        PlotCurve(
            dc, core::Colours().ink, W, frame.m_nRefHeight, -5.0f, 5.0f, 0.0f, 10.0f,
            [shape](float x) { return core::PopulationCurve(shape, x); }, true);
    }
    // The mean, on the panel's own axis, in the ink that shows over the fill.
    const double mean = zeroOne ? -3.0 + 6.0 * doc.m_dProb : doc.PopMean();
    const int x = PL + int(std::lround((mean + 5.0) / 10.0 * double(PR - PL)));
    dc.SelectPen(core::Palette::PenOf(core::Colours().ink));
    dc.MoveTo(x, curve.top);
    dc.LineTo(x, PB + 1);
}

void CConfView::DrawInterval(gfx::Surface& dc, int row, const IntervalRecord& r, bool erase) {
    const Layout& l = layout_;
    const core::Palette& p = core::Colours();
    const gfx::Color c = erase ? p.ground : (r.covers ? p.ink : p.miss);
    const int y = l.plot.top + row * l.rowH + l.rowH / 2;
    const int xl = XOf(r.lower), xu = XOf(r.upper);
    const bool openLeft = r.lower<l.xmin, openRight = r.upper> l.xmax;
    if (r.covers) {
        // Solid, with solid end ticks.
        for (int x = xl; x <= xu; ++x) dc.SetPixel(x, y, c);
        for (int dy = -2; dy <= 2; ++dy) {
            if (!openLeft) dc.SetPixel(xl, y + dy, c);
            if (!openRight) dc.SetPixel(xu, y + dy, c);
        }
    } else {
        // A miss is dashed with hollow ends, so that it shows without its colour. An end
        // next to the mean's line keeps a pixel's gap from it: the two colours are told
        // apart by the ground between them.
        const int xmu = XOf(Doc().PopMean());
        auto put = [&](int x, int py) {
            if (std::abs(x - xmu) > 1) dc.SetPixel(x, py, c);
        };
        const int from = openLeft ? xl : xl + 3, to = openRight ? xu : xu - 3;
        for (int x = from; x <= to; ++x) {
            if ((x - xl) % 4 < 2) put(x, y);
        }
        for (int end : {openLeft ? -1 : xl, openRight ? -1 : xu}) {
            if (end < 0) continue;
            for (int d = -2; d <= 2; ++d) {
                put(end + d, y - 2);
                put(end + d, y + 2);
                put(end - 2, y + d);
                put(end + 2, y + d);
            }
        }
    }
    // The sample mean.
    const int xm = XOf(r.mean);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) dc.SetPixel(xm + dx, y + dy, c);
    }
}

void CConfView::DrawStack(gfx::Surface& dc, bool erase) {
    const std::vector<IntervalRecord>& all = Doc().m_intervals;
    if (erase) {
        // The rows as they were drawn: the newest then was the last of shownCount_.
        for (int row = 0; row < shown_; ++row) DrawInterval(dc, row, all[size_t(shownCount_ - 1 - row)], true);
        DrawMeanLine(dc);
        return;
    }
    shownCount_ = int(all.size());
    shown_ = std::min(layout_.rows, shownCount_);
    for (int row = 0; row < shown_; ++row) DrawInterval(dc, row, all[size_t(shownCount_ - 1 - row)], false);
}

void CConfView::DrawRunning(gfx::Surface& dc) {
    const CConfDoc& doc = Doc();
    const gfx::Color colour = dc.SetTextColor(core::Colours().ground);
    if (!runningText_.empty()) dc.TextOut(layout_.plot.left, layout_.runningY, runningText_);
    const long made = long(doc.m_intervals.size());
    runningText_.clear();
    if (made > 0) {
        runningText_ = fw::Format("Covered %ld of %ld (%.1f %%); the level is %d %%", long(doc.m_lCovered), made,
                                  100.0 * double(doc.m_lCovered) / double(made), LevelPercent(doc.m_nLevel));
        dc.SetTextColor(core::Colours().ink);
        dc.TextOut(layout_.plot.left, layout_.runningY, runningText_);
    }
    dc.SetTextColor(colour);
}

std::string CConfView::ClosingText() const {
    const CConfDoc& doc = Doc();
    const int64_t made = int64_t(doc.m_intervals.size());
    if (made == 0) return {};
    std::string text = fw::Format("%.1f %% of %ld intervals, \xC2\xB1 %.1f %%",
                                  100.0 * double(doc.m_lCovered) / double(made), long(made),
                                  100.0 * CoverageMargin(doc.m_lCovered, made));
    if (core::TeachingAids()) {
        const std::optional<double> exact = ExactCoverage(doc.Kind(), doc.Level(), doc.m_nSampleSize,
                                                          doc.m_nShape == int16_t(core::Normal), doc.m_dProb);
        if (exact) text += fw::Format("; theory: %.1f %%", 100.0 * *exact);
    }
    return text;
}

void CConfView::DrawClosing(gfx::Surface& dc) {
    const std::string text = ClosingText();
    if (text.empty()) return;
    const gfx::Color colour = dc.SetTextColor(core::Colours().ink);
    dc.TextOut(CentredX(dc, text), layout_.formulaY, text);
    dc.SetTextColor(colour);
}

void CConfView::MarkSample(gfx::Surface& dc, const std::vector<float>& values, core::TransientMarks& marks) {
    const gfx::Rect& panel = layout_.panel;
    const int W = core::Resources().m_nRefWidth;
    if (panel.Width() <= 0 || W < 2) return;
    const gfx::Color c = core::Colours().sample;
    const int top = panel.bottom + 2, bottom = panel.bottom + 8;
    if (Doc().ZeroOne()) {
        // Each bar's values side by side across it: as many ticks as the sample has of each.
        const int ones = int(std::count(values.begin(), values.end(), 1.0f));
        const int counts[2] = {int(values.size()) - ones, ones};
        for (int v = 0; v < 2; ++v) {
            const double left = v == 0 ? 1.0 : 7.0;  // the bar from -4 (or +2) on the 0 to 10 axis
            for (int k = 0; k < counts[v]; ++k) {
                const double at = left + 2.0 * (double(k) + 0.5) / double(counts[v]);
                marks.Tick(dc, panel.left + int(at / 10.0 * double(panel.Width())), top, bottom, c);
            }
        }
        return;
    }
    // Columns as the curve plotter lays them, one a value.
    const int steps = std::min(panel.Width(), W - 1);
    const int stepW = panel.Width() / steps, x0 = (panel.Width() - stepW * steps) / 2;
    for (float v : values) {
        const int k = core::AxisStep(v, -5.0f, 5.0f, steps);
        if (k >= 0) marks.Tick(dc, panel.left + x0 + k * stepW, top, bottom, c);
    }
}

std::string CConfView::FormulaText(const IntervalRecord& r, const Interval& i) const {
    const CConfDoc& doc = Doc();
    const int n = doc.m_nSampleSize;
    std::string text;
    switch (doc.Kind()) {
        case IntervalKind::Z:
            text = fw::Format("%.2f \xC2\xB1 %.3f \xC2\xB7 %.2f/\xE2\x88\x9A%d", r.mean, i.multiplier, doc.PopSd(), n);
            break;
        case IntervalKind::T:
            text = fw::Format("%.2f \xC2\xB1 %.3f \xC2\xB7 %.2f/\xE2\x88\x9A%d", r.mean, i.multiplier, r.sd, n);
            break;
        case IntervalKind::Wald:
            text = fw::Format("%d of %d: %.2f \xC2\xB1 %.3f \xC2\xB7 %.3f", int(std::lround(r.mean * n)), n, r.mean,
                              i.multiplier, i.se);
            break;
        case IntervalKind::Wilson:
            text = fw::Format("%d of %d: %.3f \xC2\xB1 %.3f \xC2\xB7 %.3f", int(std::lround(r.mean * n)), n, i.centre,
                              i.multiplier, i.se);
            break;
    }
    // Whether it covers, in the words a screen reader hears of the line too.
    if (r.covers) text += fw::Format(" = [%.2f, %.2f] covers %.2f", r.lower, r.upper, doc.PopMean());
    else text += fw::Format(" = [%.2f, %.2f] misses %.2f", r.lower, r.upper, doc.PopMean());
    return text;
}

fw::Task<> CConfView::WaitForFormula() {
    if (stepMode_) {
        // Until a key is pressed; Space or Num Lock keeps stepping, any other key ends it.
        const fw::Msg press = co_await NextStep();
        if (!StepKey(press.key)) stepMode_ = false;
        co_return;
    }
    co_await ShowSample(uint32_t(delay_));
}

fw::Task<> CConfView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CConfDoc& doc = Doc();
    core::ClearScreen(dc);
    dc.SetTextColor(core::Colours().ground);
    dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
    // Each run draws from a generator of its own.
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    delay_ = 2500;
    stepMode_ = false;
    helpRequested_ = false;
    escReleased_ = false;
    ForgetEsc();
    dc.SelectFont(core::Resources().PageFont());
    doc.m_intervals.clear();
    doc.m_lCovered = 0;
    shown_ = shownCount_ = 0;
    runningText_.clear();
    DrawScreen(dc);
    predicted_ = -1;
    if (core::PredictFirst()) predicted_ = co_await AskMisses(dc);

    const int n = doc.m_nSampleSize;
    const double mu = doc.PopMean(), sigma = doc.PopSd(), level = doc.Level();
    const IntervalKind kind = doc.Kind();
    const double multiplier = Multiplier(kind, level, n);
    const bool zeroOne = doc.ZeroOne();
    const int threshold = int(std::lround(doc.m_dProb * 32768.0));
    const core::Sampler sampler = zeroOne ? nullptr : core::SamplerFor(core::ShapeFromIndex(doc.m_nShape));
    running_ = true;
    AnnounceDescription();
    std::vector<float> values;
    bool abandoned = false;
    int32_t drawnAt = 0;  // the intervals made when the stack was last drawn
    doc.m_intervals.reserve(size_t(doc.m_nSamples));
    for (int32_t made = 0; made < doc.m_nSamples; ++made) {
        // The sample, its mean and its standard deviation, in double precision.
        values.clear();
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const float x = zeroOne ? DrawZeroOne(threshold) : sampler(spare_);
            values.push_back(x);
            sum += double(x);
        }
        SampleSums s;
        s.n = n;
        s.mean = sum / double(n);
        double squares = 0.0;
        for (float x : values) squares += (double(x) - s.mean) * (double(x) - s.mean);
        s.sd = n > 1 ? std::sqrt(squares / double(n - 1)) : 0.0;
        const Interval interval = MakeInterval(kind, multiplier, s, sigma);
        const IntervalRecord record{s.mean, s.sd, interval.lower, interval.upper, Covers(interval, mu)};
        doc.m_intervals.push_back(record);
        if (record.covers) ++doc.m_lCovered;
        if (delay_ == 0) {
            // At full speed the loop looks at its messages when it is time to; the picture
            // catches up then, once a page of new intervals has been made.
            if (fw::TimeToYield()) {
                if (made + 1 - drawnAt >= layout_.rows) {
                    DrawStack(dc, true);
                    DrawStack(dc, false);
                    DrawRunning(dc);
                    drawnAt = made + 1;
                }
                co_await fw::Yield();
            }
        } else {
            drawnAt = made + 1;
            DrawStack(dc, true);
            DrawStack(dc, false);
            DrawRunning(dc);
            formulaText_ = FormulaText(record, interval);
            const int x = CentredX(dc, formulaText_);
            dc.SetTextColor(core::Colours().ink);
            dc.TextOut(x, layout_.formulaY, formulaText_);
            core::TransientMarks marks;
            MarkSample(dc, values, marks);
            AnnouncePassing(formulaText_);
            co_await WaitForFormula();
            dc.SetTextColor(core::Colours().ground);
            dc.TextOut(x, layout_.formulaY, formulaText_);
            dc.SetTextColor(core::Colours().ink);
            marks.Erase(dc);
        }
        if (helpRequested_) {
            abandoned = true;
            break;
        }
        if (escReleased_ || EscReleased()) break;
    }
    running_ = false;
    if (abandoned) {
        // Nothing is kept of a run stopped for help; Enter runs it again.
        helpRequested_ = false;
        stoppedForHelp_ = true;
        // The screen stays as it stands, as the sampling windows leave theirs; the rows no
        // longer have their intervals behind them.
        doc.m_intervals.clear();
        doc.m_lCovered = 0;
        shown_ = shownCount_ = 0;
        dc.SetTextColor(core::Colours().ink);
        dc.TextOut(CentredX(dc, core::kStoppedForHelp), layout_.formulaY, core::kStoppedForHelp);
        AnnounceDescription();
        co_return;
    }
    DrawStack(dc, true);
    DrawStack(dc, false);
    DrawRunning(dc);
    DrawClosing(dc);
    DrawPredictionResult(dc);
    DrawClassResult(dc);
    doc.m_bDone = 1;
    AnnounceDescription();
}

// --- Predict first ------------------------------------------------------------------------

int CConfView::PredictionCount() const { return int(std::min<int32_t>(100, Doc().m_nSamples)); }

int CConfView::MissesInPredicted() const {
    const std::vector<IntervalRecord>& all = Doc().m_intervals;
    const size_t first = std::min(all.size(), size_t(PredictionCount()));
    return int(
        std::count_if(all.begin(), all.begin() + ptrdiff_t(first), [](const IntervalRecord& r) { return !r.covers; }));
}

fw::Task<int> CConfView::AskMisses(gfx::Surface& dc) {
    const int most = PredictionCount();
    std::string typed;
    auto prompt = [&] {
        return fw::Format("Predict first: how many of the first %d intervals will miss? %s_", most, typed.c_str());
    };
    auto show = [&](const std::string& text, gfx::Color c) {
        const gfx::Color old = dc.SetTextColor(c);
        dc.TextOut(CentredX(dc, text), layout_.formulaY, text);
        dc.SetTextColor(old);
    };
    std::string shown = prompt();
    show(shown, core::Colours().ink);
    Announce(shown);
    predicting_ = true;
    while (true) {
        const fw::Msg m =
            co_await fw::NextMessage([](const fw::Msg& msg) { return msg.type == fw::MsgType::KeyDown; }).ForKey();
        const int d = fw::DigitOf(m.key);
        if (m.key == fw::Key::Enter) break;
        if (m.key == fw::Key::Backspace && !typed.empty()) typed.pop_back();
        else if (d >= 0 && std::stoi(typed + char('0' + d)) <= most) typed += char('0' + d);
        else continue;
        show(shown, core::Colours().ground);
        shown = prompt();
        show(shown, core::Colours().ink);
    }
    predicting_ = false;
    show(shown, core::Colours().ground);
    co_return typed.empty() ? -1 : std::stoi(typed);
}

void CConfView::DrawPredictionResult(gfx::Surface& dc) {
    if (predicted_ < 0 || Doc().m_intervals.empty()) return;
    const int W = core::Resources().m_nRefWidth;
    const int first = std::min(PredictionCount(), int(Doc().m_intervals.size()));
    const gfx::Color old = dc.SetTextColor(core::Colours().mark);
    int y = resultY_;
    for (const std::string& line :
         {fw::Format("Predicted: %d misses", predicted_), fw::Format("Missed: %d of %d", MissesInPredicted(), first)}) {
        dc.TextOut(std::min(columnX_, W - 4 - DrawnWidth(dc, line)), y, line);
        y += dc.GetTextMetrics().tmHeight + 4;
    }
    dc.SetTextColor(old);
}

// --- A class session ------------------------------------------------------------------------

core::ClassLayout CConfView::ClassPlace(const gfx::Surface& dc) const {
    const int W = core::Resources().m_nRefWidth;
    const int step = dc.GetTextMetrics().tmHeight + 4;
    // Under the settings, and under the window's own prediction's two lines if it has them.
    const int top = resultY_ + (predicted_ >= 0 ? 2 * step : 0);
    core::ClassLayout l;
    core::AxisScale& s = l.prediction.scale;
    s.left = s.x0 = columnX_;
    s.right = W - 12;
    s.v0 = 0.0;
    // Misses are few at the usual levels: the scale runs to a tenth past the largest answer,
    // in tens, and at least to a fifth of the intervals; the same before the run and after.
    double most = 0.2 * PredictionCount();
    for (const core::ClassPrediction& p : class_) most = std::max(most, p.centre);
    most = std::min(double(PredictionCount()), 10.0 * std::ceil(most * 1.1 / 10.0));
    s.perPixel = std::max(1.0, most) / double(std::max(1, s.right - s.left));
    // Five rows of students, the class's mark under them down to the scale.
    l.bandTop = top;
    l.bandBottom = top + 15;
    l.prediction.markTop = l.bandBottom + 1;
    l.prediction.markBottom = l.bandBottom + 12;
    l.prediction.spreadY = l.prediction.markTop + 4;
    const core::Palette& c = core::Colours();
    l.studentColour = c.sample;
    l.classColour = c.overlay;
    l.prediction.markColour = c.overlay;
    l.textColour = c.mark;
    l.resultTop = l.prediction.markBottom + 8 + dc.GetTextMetrics().tmHeight;
    return l;
}

void CConfView::DrawClassResult(gfx::Surface& dc) {
    if (class_.empty()) return;
    const core::ClassLayout l = ClassPlace(dc);
    core::DrawNumberScale(dc, l.prediction.scale, l.prediction.markBottom, 0, core::Colours().ink);
    core::DrawClassPredictions(dc, l, class_);
    const std::vector<IntervalRecord>& all = Doc().m_intervals;
    if (all.empty() || running_) return;
    // The class's mean and how many missed, with the misses as a tick in ink on the scale.
    const int misses = MissesInPredicted();
    const int x = std::min(l.prediction.scale.right, l.prediction.scale.XOf(double(misses)));
    {
        const gfx::SavedState saved(dc);
        dc.SelectPen(core::Palette::PenOf(core::Colours().ink));
        for (int dx : {-1, 0, 1}) {
            dc.MoveTo(x + dx, l.prediction.markBottom - 8 + std::abs(dx) * 3);
            dc.LineTo(x + dx, l.prediction.markBottom);
        }
    }
    const core::ClassSummary sum = core::Summarise(class_);
    const int W = core::Resources().m_nRefWidth;
    const gfx::Color old = dc.SetTextColor(l.textColour);
    int y = l.resultTop;
    const int first = std::min(PredictionCount(), int(all.size()));
    std::vector<std::string> lines = {fw::Format("Class: %.1f misses", sum.centre), fw::Format("(n = %d students)", sum.n)};
    // The count, unless the window's own prediction has just said it.
    if (predicted_ < 0) lines.push_back(fw::Format("Missed: %d of %d", misses, first));
    for (const std::string& line : lines) {
        dc.TextOut(std::min(columnX_, W - 4 - DrawnWidth(dc, line)), y, line);
        y += dc.GetTextMetrics().tmHeight + 4;
    }
    dc.SetTextColor(old);
}

std::optional<core::ClassRound::Axis> CConfView::ClassAxis() const {
    if (!predicting_) return std::nullopt;
    Axis a;
    a.lo = 0.0;
    a.hi = double(PredictionCount());
    a.oneNumber = a.whole = true;
    a.given = a.hi;
    return a;
}

void CConfView::TakeClassPredictions(std::vector<core::ClassPrediction> predictions) {
    class_ = std::move(predictions);
    if (!predicting_) {
        // A finished window draws them with its result; a run going on, when it ends.
        if (Doc().m_bDone) Invalidate(false);
        return;
    }
    // Shown at once beside the waiting run, which then goes on as if Enter skipped.
    DrawClassResult(RunSurface());
    MarkChanged();
    fw::Msg enter;
    enter.type = fw::MsgType::KeyDown;
    enter.window = Id();
    enter.key = fw::Key::Enter;
    fw::App::Get().Post(enter);
}

std::optional<core::Moments> CConfView::ClassOutcome() const {
    if (!Doc().m_bDone || Doc().m_intervals.empty()) return std::nullopt;
    core::Moments m;
    m.Add(double(MissesInPredicted()));
    return m;
}

// --- In words and numbers ------------------------------------------------------------------

std::string CConfView::SettingsWords() const {
    const CConfDoc& doc = Doc();
    return fw::Format("%d %% ", LevelPercent(doc.m_nLevel)) + KindName(doc.Kind()) +
           fw::Format(" from samples of %hd values of the ", doc.m_nSampleSize) +
           fw::Lowercase(PopulationName(doc.m_nShape)) + fw::Format(" population, whose mean is %.2f", doc.PopMean());
}

std::string CConfView::Description() const {
    const CConfDoc& doc = Doc();
    if (doc.m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc.m_bParamsSet) return {};
    if (stoppedForHelp_ && !running_) return "The run was abandoned for help; nothing is kept.";
    if (predicting_) {
        return fw::Format(
            "Before the run: waiting for your prediction of how many of the first %d intervals will miss; "
            "Enter skips",
            PredictionCount());
    }
    const long made = long(doc.m_intervals.size());
    const double share = made > 0 ? 100.0 * double(doc.m_lCovered) / double(made) : 0.0;
    if (running_) {
        return fw::Format("Drawing %ld ", long(doc.m_nSamples)) + SettingsWords() +
               fw::Format("; %ld so far, %ld of them cover the mean (%.1f %%)", made, long(doc.m_lCovered), share);
    }
    if (!doc.m_bDone) return {};
    std::string text;
    if (made < doc.m_nSamples) text = fw::Format("Stopped after %ld of %ld ", made, long(doc.m_nSamples));
    else text = fw::Format("%ld ", made);
    text += SettingsWords() + fw::Format("; %ld of them cover the mean: ", long(doc.m_lCovered)) + ClosingText() +
            fw::Format("; the level is %d %%", LevelPercent(doc.m_nLevel));
    if (predicted_ >= 0) {
        text += fw::Format("; you predicted %d misses in the first %d, and %d of the first %d missed", predicted_,
                           PredictionCount(), MissesInPredicted(), std::min(PredictionCount(), int(made)));
    }
    if (!class_.empty()) {
        const core::ClassSummary sum = core::Summarise(class_);
        text += fw::Format("; the class predicted %.1f misses on average (n = %d)", sum.centre, sum.n);
    }
    return text;
}

std::optional<fw::DataTable> CConfView::Data() const {
    const CConfDoc& doc = Doc();
    if (!doc.m_bDone) return std::nullopt;
    fw::DataTable table;
    table.columns = {"sample mean", "s", "lower", "upper", "covers"};
    for (const IntervalRecord& r : doc.m_intervals) {
        table.Row().Add(r.mean).Add(r.sd).Add(r.lower).Add(r.upper).Add(r.covers ? 1 : 0);
    }
    return table;
}

}  // namespace demos
