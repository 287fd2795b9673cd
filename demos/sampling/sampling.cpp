#include "demos/sampling/sampling.h"
#include "fw/i18n.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/aids.h"
#include "core/captions.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/doc_template.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "fw/format.h"
#include "gfx/saved_state.h"

namespace demos {

namespace {
constexpr const char* kDrawnShapeName = N_("Drawn shape");
constexpr const char* kDrawHint =
    N_("Draw the population: drag across its bars, or Left, Right, Up and Down; Enter starts the run");
}  // namespace

// The family's base, written in the words of the shared services it is built on.
using namespace core;

// --- Document -------------------------------------------------------------------------

bool CSamplingDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_bDone = 0;
    m_pBins.reset();
    m_nRunEnd = 0;
    InitFields();
    return true;
}

void CSamplingDoc::DescribeData(fw::FieldWriter& w) const {
    if (UsesShape()) {
        std::vector<double> heights = m_pShape->heights;
        w.RealArray("shapeHeights", heights);
    }
    if (!UsesData()) return;
    w.Text("dataName", m_pData->name);
    w.Int("dataCount", int64_t(m_pData->values.size()));
}

void CSamplingDoc::DescribeBins(fw::FieldWriter& w) const {
    if (!m_pBins) {
        w.Null("m_pBins");
        return;
    }
    std::vector<int64_t> counts;
    counts.reserve(m_pBins->size());
    for (const HistBin& b : *m_pBins) counts.push_back(int64_t(b.count));
    w.IntArray("m_pBins", counts);
}

// --- View: menu, keys, help --------------------------------------------------------------

void CSamplingView::OnInitialUpdate() {
    SetScaleToFitSize(Resources().Page());
    RunState().helpRequested = 0;
}

namespace {

// Pause shares Num Lock's scan code on a PC keyboard, and has always stepped too; Space
// steps on a laptop, which has no Num Lock.
bool StepKey(fw::Key key) { return key == fw::Key::NumLock || key == fw::Key::Pause || key == fw::Key::Space; }

}  // namespace

void CSamplingView::OnKeyUp(fw::Key key, unsigned mods) {
    CPlotView::OnKeyUp(key, mods);
    SamplingRunState& S = RunState();
    // The keypad's digits count as the main keyboard's.
    const int d = fw::DigitOf(key);
    if (StepKey(key)) {
        S.stepMode = 1;
    } else if (d >= 0) {
        S.delay = int16_t(d * d * 100);
        // A listener cannot see the pace change: it is said.
        if (RunInProgress()) {
            Announce(d == 0 ? fw::Format("speed 0: full speed, no formulas")
                            : fw::Format("speed %d: each formula for %.1f seconds", d, S.delay / 1000.0));
        }
    } else if (key == fw::Key::Enter && S.stoppedForHelp && !RunInProgress()) {
        S.stoppedForHelp = 0;
        Invalidate(false);
    }
}

std::string CSamplingView::KeyHint() const {
    const SamplingRunState& S = RunState();
    if (S.stoppedForHelp && !RunInProgress()) return N_("Enter: run the demonstration again");
    if (predicting_) return kPredictHint;
    if (drawing_) return kDrawHint;
    // A finished run says why it ended, for as long as the window shows it.
    if (!RunInProgress() && Doc().m_bDone) return RunEndHint(RunEnd(Doc().m_nRunEnd));
    if (!RunInProgress() || !Doc().m_bParamsSet) return "";
    if (S.stepMode) return N_("Space or Num Lock: next sample, any other key: back to the timed pace");
    return N_("1-9 speed, 0 full speed, Space or Num Lock one sample at a time, Esc stop");
}

bool CSamplingView::OnHelp() {
    RunState().helpRequested = 1;
    return false;  // the frame opens the demonstration's topic
}

fw::Task<bool> CSamplingView::AskParameters() {
    CSamplingDoc& doc = Doc();
    // A window run again takes the first one's settings without asking.
    if (const fw::Document::Settings given = doc.TakeGivenSettings()) {
        given(doc);
        co_return true;
    }
    std::shared_ptr<CSamplingDlg> dlg = MakeDialog();
    // A shape drawn before is offered again, with its number of bars.
    if (doc.m_pShape) {
        dlg->m_pShape = doc.m_pShape;
        dlg->m_nBars = int16_t(doc.m_pShape->heights.size());
    }
    const int answer = co_await fw::ShowDialog(*dlg);
    if (answer != fw::IDOK) co_return false;
    fw::Document::Settings settings = SamplingSettings(dlg, doc.GetDocTemplate(), false);
    settings(doc);
    doc.KeepSettings(std::move(settings));
    co_return true;
}

// --- Paint ----------------------------------------------------------------------------

void CSamplingView::OnDraw(gfx::Surface& dc) {
    CSamplingDoc& doc = Doc();
    // A run draws its whole screen itself, in RunDemo.
    if (doc.m_bParamsSet && !doc.m_bDone) {
        StartRun(RunDemo());
        return;
    }
    core::ClearScreen(dc);
    // The start hint, while the prompt stands.
    if (doc.m_bShowPrompt) {
        dc.TextOut(kHintX, kHintY, kStartHint);
        return;
    }
    // The hint erased, text in blue.
    dc.SetTextColor(Colours().ground);
    dc.TextOut(kHintX, kHintY, kStartHint);
    dc.SetTextColor(Colours().accent);
    // The dialog opens once this paint has shown the window.
    if (!doc.m_bParamsSet) {
        StartRun(AskForParameters(*this, AskParameters(), &doc.m_bShowPrompt));
        return;
    }
    // A finished window: its stored result.
    dc.SelectFont(Resources().PageFont());
    gfx::Rect plot;
    const SamplingAxes axes = DrawRunScreen(dc, &plot);
    if (doc.m_pBins) RedrawHistogram(dc, *doc.m_pBins, plot.Width());
    FinishRunScreen(dc, axes, doc.m_fCount, plot);
}

fw::Task<> CSamplingView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CSamplingDoc& doc = Doc();
    // The screen cleared, the start hint erased, text in blue.
    core::ClearScreen(dc);
    dc.SetTextColor(Colours().ground);
    dc.TextOut(kHintX, kHintY, kStartHint);
    dc.SetTextColor(Colours().accent);
    SamplingRunState& S = RunState();
    S.stoppedForHelp = 0;
    // Reseeded when a run starts: each run draws from a generator of its own.
    ReseedFromClock(fw::App::Get().CalendarTime());
    S.delay = 2500;
    // The font of the screen's texts.
    dc.SelectFont(Resources().PageFont());
    if (doc.UsesShape() && !doc.m_bShapeDrawn && DrawingAsked()) {
        co_await DrawShape(dc);
        core::ClearScreen(dc);
        dc.SetTextColor(Colours().accent);
    }
    gfx::Rect plot;
    const SamplingAxes axes = DrawRunScreen(dc, &plot);
    // Before the run (with the aids), the student may predict its outcome.
    prediction_ = {};
    counted_ = {};
    if (PredictFirst() && m_nWidth > 0) {
        predictionLayout_ = PredictionPlace(axes, plot);
        waitingScreen_ = std::pair{axes, plot};
        const Prediction p = co_await AskPrediction(*this, dc, predictionLayout_, &predicting_);
        waitingScreen_.reset();
        prediction_ = p;
    }
    // The histogram, sample by sample.
    S.centreWidth = plot.right + plot.left;
    S.stepMode = 0;
    S.drawn = 0;
    S.sumValues = S.sumSquares = 0.0;
    S.running = 1;
    S.histXmin = axes.xmin;
    S.histXmax = axes.xmax;
    S.histPlot = plot;
    AnnounceDescription();
    float count = 0.0f;
    HistBins bins = co_await AnimateHistogram(
        dc, Resources().m_nRefWidth, Resources().m_nRefHeight, axes.xmin, axes.xmax, 0.0f, axes.ymax, doc.m_nSamples,
        [this] { return NextStatistic(); }, &count, &counted_);
    if (!bins) {
        doc.m_bDone = 1;
        std::fputs("kivo: out of memory for the histogram\n", stderr);
        std::abort();
    }
    doc.m_pBins = std::move(bins);
    doc.m_fCount = count;
    doc.m_nRunEnd = int16_t(LastRunEnd());
    drawnInRun_ = S.drawn;
    FinishRunScreen(dc, axes, count, plot);
    S.running = 0;
    AnnounceDescription();
}

void CSamplingView::DrawRunCaption(gfx::Surface& dc, const gfx::Rect& labels) {
    const SamplingRunState& S = RunState();
    CaptionFields fields;
    fields.n = S.n;
    // "uniform population", but "V-shaped" as its panel writes it; a data set by its name.
    fields.name = PopulationName();
    CaptionColours(fields);
    if ((!S.data || Doc().UsesShape()) && fields.name.size() > 1 && fields.name[1] != '-')
        fields.name[0] = char(std::tolower(fields.name[0]));
    // Under the title, clear of the count axis's top label, up to the population panel's
    // axis labels (at 3 W / 4 + 36).
    const int x = labels.left + 40;
    DrawCaption(dc, x, dc.GetTextMetrics().tmHeight, 3 * Resources().m_nRefWidth / 4 + 32 - x, Caption(), fields);
}

SamplingAxes CSamplingView::DrawRunScreen(gfx::Surface& dc, gfx::Rect* plot) {
    SamplingRunState& S = RunState();
    CSamplingDoc& doc = Doc();
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    // Sample size and the formula's line.
    S.n = doc.m_nSampleSize;
    S.displayY = H - 30;
    // The population and its moments.
    S.shape = ShapeFromIndex(doc.m_nShape);
    S.sampler = SamplerFor(S.shape);
    S.mu = PopulationMean(S.shape);
    S.sigma2 = PopulationVariance(S.shape);
    // The class's numbers: their own mean and their SD as a finite population.
    S.data.reset();
    if (doc.UsesData()) S.data = std::make_shared<const DataPopulation>(doc.m_pData);
    if (doc.UsesShape()) S.data = std::make_shared<const ShapePopulation>(doc.m_pShape, fw::Tr(kDrawnShapeName));
    if (S.data) {
        S.mu = float(S.data->Mean());
        S.sigma2 = S.data->Sd() * S.data->Sd();
    }
    // The population panel, with its curve.
    DrawPopulationPanel(dc);
    // The axes' ranges.
    const SamplingAxes axes = ChooseAxes();
    // The labels around their frame, and the plot inside it.
    const gfx::Rect labels{0, 30, W - 16, H - 70};
    DrawLabels(dc, axes, labels);
    DrawRunCaption(dc, labels);
    *plot = gfx::Rect{40, labels.top, W - 20, labels.bottom};
    SetPlotRect(*plot);
    return axes;
}

void CSamplingView::FinishRunScreen(gfx::Surface& dc, const SamplingAxes& axes, float count, const gfx::Rect& plot) {
    CSamplingDoc& doc = Doc();
    // An abandoned run keeps no result.
    finished_.reset();
    if (count == ABORT_VALUE) {
        SamplingRunState& S = RunState();
        S.helpRequested = 0;
        doc.m_pBins.reset();
        prediction_ = {};
        // Where the window stands, and how to go on, on the formula line.
        S.stoppedForHelp = 1;
        const gfx::Color colour = dc.SetTextColor(core::Colours().ink);
        dc.TextOut((S.centreWidth - dc.GetTextExtent(kStoppedForHelp).cx) / 2, S.displayY, kStoppedForHelp);
        dc.SetTextColor(colour);
        return;
    }
    // The count actually drawn, and the overlay.
    const int32_t a = int32_t(count);
    if (a < doc.m_nSamples) CorrectCount(dc, axes, a, plot);
    // One dot a column: a plot without columns has none, and its step would be zero.
    std::vector<OverlayCurve> curves;
    if (std::min(plot.right - plot.left, int(Resources().m_nRefWidth) - 1) > 0) {
        curves = OverlayCurves(axes, count, plot.left, plot.right);
    }
    for (const OverlayCurve& curve : curves) {
        if (curve.between) {
            PlotExactCounts(dc, curve.colour, axes, curve.between, plot.left, plot.right);
        } else {
            PlotExpectedCounts(dc, curve.colour, axes, curve.count, curve.density, plot.left, plot.right);
        }
    }
    finished_ = Finished{axes, count, plot.left, plot.right, std::move(curves)};
    // With the aids, why the run ended, after the count it corrected.
    if (TeachingAids() && a < doc.m_nSamples) {
        const char* why = RunEndLine(RunEnd(doc.m_nRunEnd));
        if (*why != '\0') {
            const int after = dc.GetTextExtent(fw::Format("# of samples=%ld", long(a))).cx;
            const gfx::Color colour = dc.SetTextColor(core::Colours().ink);
            dc.TextOut(plot.left - 24 + after + dc.GetTextExtent(" ").cx, plot.top + 40, fw::Tr(why));
            dc.SetTextColor(colour);
        }
    }
    DrawPredictionResult(dc, axes, plot);
    if (!class_.empty()) {
        const ClassLayout l = ClassPlace(axes, plot);
        DrawClassPredictions(dc, l, class_);
        DrawClassResult(dc, l, Summarise(class_), counted_);
    }
    doc.m_bDone = 1;
}

gfx::Rect CSamplingView::PopulationPlot() {
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth;
    // Panel edges; the curve starts 10 below the top.
    return gfx::Rect{(3 * W) / 4 + 64, 30 + 10, W - 16, (frame.m_nRefHeight - 1) / 2 - 80};
}

void CSamplingView::DrawPopulationPanel(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth;
    // Panel edges.
    const gfx::Rect curve = PopulationPlot();
    const int PL = curve.left, PR = curve.right, PT = curve.top - 10, PB = curve.bottom;
    // Name, title and axis labels in blue, in the caller's font.
    if (S.data) {
        DrawDataPanel(dc);
        return;
    }
    const std::string title(fw::Tr(PanelTitle(S.shape)));
    const size_t cut = std::min(title.find('\n'), title.size());
    const std::string name = title.substr(0, cut), second = cut < title.size() ? title.substr(cut + 1) : "";
    // Centred by its letters, not its bytes.
    const int len = int(
        std::count_if(name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const int i = len < 10 ? (10 - len) * 8 / 2 : 0;
    dc.TextOutAsIs(PL + 12 + i, 0, name);
    dc.TextOutAsIs(PL + 12, 17, second);
    dc.TextOut(PL - 28, PT - 5, fw::Format("%2.0f", 10.0));
    dc.TextOut(PL - 28, (PB + PT - 10) / 2, fw::Format("%2.0f", 5.0));
    dc.TextOut(PL - 28, PB - 5, fw::Format("%2.0f", 0.0));
    dc.TextOut(PL - 8, PB + 12, fw::Format("%.0f", -5.0));
    dc.TextOut((PR + PL) / 2 - 4, PB + 12, "0");
    dc.TextOut(PR - 4, PB + 12, fw::Format("%.0f", 5.0));
    // The population's curve, filled in blue.
    dc.SetTextColor(Colours().ink);
    SetPlotRect(curve);
    // The histogram that follows is drawn in the caller's pen.
    const gfx::SavedState saved(dc);
    dc.SelectPen(Palette::PenOf(Colours().accent));
    const PopulationShape shape = S.shape;
    PlotCurve(
        dc, Colours().ink, W, frame.m_nRefHeight, -5.0f, 5.0f, 0.0f, 10.0f,
        [shape](float x) { return PopulationCurve(shape, x); }, true);
}

void CSamplingView::RedrawShapePanel(gfx::Surface& dc, int selected) {
    SamplingRunState& S = RunState();
    CSamplingDoc& doc = Doc();
    const gfx::Rect curve = PopulationPlot();
    // The panel cleared and drawn again from the shape as it stands.
    dc.FillRect(gfx::Rect{curve.left - 40, 0, Resources().m_nRefWidth, curve.bottom + 50},
                gfx::Brush::Solid(Colours().ground));
    S.data = std::make_shared<const ShapePopulation>(doc.m_pShape, fw::Tr(kDrawnShapeName));
    dc.SetTextColor(Colours().accent);
    DrawPopulationPanel(dc);
    // The bar the keys change, marked under the axis.
    const int bars = int(doc.m_pShape->heights.size());
    const int x0 = curve.left + (curve.Width() * selected) / bars,
              x1 = curve.left + (curve.Width() * (selected + 1)) / bars;
    const gfx::SavedState saved(dc);
    dc.SelectPen(Palette::PenOf(Colours().mark));
    dc.MoveTo(x0, curve.bottom + 4);
    dc.LineTo(x1, curve.bottom + 4);
}

fw::Task<> CSamplingView::DrawShape(gfx::Surface& dc) {
    CSamplingDoc& doc = Doc();
    const gfx::Rect curve = PopulationPlot();
    const int bars = int(doc.m_pShape->heights.size());
    int selected = bars / 2;
    drawing_ = true;
    RedrawShapePanel(dc, selected);
    const std::string hint = fw::Tr(kDrawHint);
    dc.SetTextColor(Colours().ink);
    const int hx = (Resources().m_nRefWidth - dc.GetTextExtent(hint).cx) / 2;
    dc.TextOut(std::max(0, hx), Resources().m_nRefHeight - 30, hint);
    Announce(kDrawHint);
    // The bar under a point, and the height the point stands for.
    auto barAt = [&](int x) { return std::clamp((x - curve.left) * bars / std::max(1, curve.Width()), 0, bars - 1); };
    auto heightAt = [&](int y) {
        const double h = double(curve.bottom - y) / double(std::max(1, curve.Height())) * kMaxBarHeight;
        return std::clamp(std::round(h * 10.0) / 10.0, 0.0, kMaxBarHeight);
    };
    auto set = [&](int from, int to, double hFrom, double hTo) {
        DrawnShape shape = *doc.m_pShape;
        if (from > to) {
            std::swap(from, to);
            std::swap(hFrom, hTo);
        }
        for (int k = from; k <= to; ++k) {
            const double t = to == from ? 1.0 : double(k - from) / double(to - from);
            shape.heights[size_t(k)] = hFrom + (hTo - hFrom) * t;
        }
        doc.m_pShape = std::make_shared<const DrawnShape>(std::move(shape));
    };
    bool dragging = false;
    int lastBar = 0;
    double lastHeight = 0.0;
    for (;;) {
        const fw::Msg m = co_await fw::NextMessage([](const fw::Msg& msg) {
            return msg.type == fw::MsgType::LButtonDown || msg.type == fw::MsgType::LButtonUp ||
                   msg.type == fw::MsgType::MouseMove || msg.type == fw::MsgType::KeyDown;
        });
        if (m.type == fw::MsgType::KeyDown) {
            const double h = doc.m_pShape->heights[size_t(selected)];
            if (m.key == fw::Key::Enter) break;
            if (m.key == fw::Key::Left) selected = std::max(0, selected - 1);
            else if (m.key == fw::Key::Right) selected = std::min(bars - 1, selected + 1);
            else if (m.key == fw::Key::Up)
                set(selected, selected, std::min(kMaxBarHeight, h + 0.5), std::min(kMaxBarHeight, h + 0.5));
            else if (m.key == fw::Key::Down) set(selected, selected, std::max(0.0, h - 0.5), std::max(0.0, h - 0.5));
            else continue;
            RedrawShapePanel(dc, selected);
            const fw::EnglishTexts english;
            Announce(
                fw::Format("bar %d of %d, height %.1f", selected + 1, bars, doc.m_pShape->heights[size_t(selected)]));
            continue;
        }
        const gfx::Point p = DPtoLP(m.pt);
        if (m.type == fw::MsgType::LButtonUp) {
            dragging = false;
            continue;
        }
        if (m.type == fw::MsgType::MouseMove && !dragging) continue;
        const bool inside = p.x >= curve.left && p.x < curve.right && p.y >= curve.top - 10 && p.y <= curve.bottom + 10;
        if (m.type == fw::MsgType::LButtonDown && !inside) continue;
        const int k = barAt(p.x);
        const double h = heightAt(p.y);
        if (m.type == fw::MsgType::LButtonDown) set(k, k, h, h);
        else set(lastBar, k, lastHeight, h);
        dragging = true;
        lastBar = k;
        lastHeight = h;
        selected = k;
        RedrawShapePanel(dc, selected);
    }
    // A shape with nothing under it cannot be drawn from: the flat one instead.
    const std::vector<double>& heights = doc.m_pShape->heights;
    if (std::all_of(heights.begin(), heights.end(), [](double h) { return h <= 0.0; })) {
        doc.m_pShape = std::make_shared<const DrawnShape>(FlatShape(bars));
    }
    doc.m_bShapeDrawn = 1;
    drawing_ = false;
}

fw::Document::Settings SamplingSettings(std::shared_ptr<const CSamplingDlg> dlg, const fw::DocTemplate* kind,
                                        bool shapeDrawn) {
    return [dlg = std::move(dlg), kind, shapeDrawn](fw::Document& to) {
        auto* same = dynamic_cast<CSamplingDoc*>(&to);
        if (same == nullptr || same->GetDocTemplate() != kind) return;
        same->m_nSamples = dlg->m_nSamples;
        same->m_nSampleSize = dlg->m_nSampleSize;
        same->m_nShape = dlg->m_nShape;
        same->m_pData = dlg->m_nShape == kDataShape ? dlg->m_pData : nullptr;
        if (dlg->m_nShape == kDrawnShape) {
            same->m_pShape = std::make_shared<const DrawnShape>(
                Rebarred(dlg->m_pShape ? *dlg->m_pShape : FlatShape(dlg->m_nBars), dlg->m_nBars));
            same->m_bShapeDrawn = shapeDrawn ? 1 : 0;
        }
        same->m_bParamsSet = 1;
        same->m_bShowPrompt = 0;
    };
}

std::string CSamplingView::PopulationName() const {
    const CSamplingDoc& doc = Doc();
    if (doc.UsesData()) return doc.m_pData->name;
    if (doc.UsesShape()) return kDrawnShapeName;
    return ShapeName(ShapeFromIndex(doc.m_nShape));
}

float CSamplingView::PopulationLow() const { return RunState().data ? RunState().data->Low() : -5.0f; }

float CSamplingView::PopulationHigh() const { return RunState().data ? RunState().data->High() : 5.0f; }

void CSamplingView::DrawDataPanel(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth;
    const gfx::Rect curve = PopulationPlot();
    const int PL = curve.left, PR = curve.right, PT = curve.top - 10, PB = curve.bottom;
    const OwnPopulation& data = *S.data;
    // Its name, cut to the panel, centred above "Population".
    std::string name = data.Name();
    const int room = PR - PL + 40;
    if (dc.GetTextExtent(name).cx > room) {
        while (!name.empty() && dc.GetTextExtent(name + ".").cx > room) {
            // A whole letter at a time.
            while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
            if (!name.empty()) name.pop_back();
        }
        name += ".";
    }
    dc.TextOut(std::max(PL - 20, (PL + PR - dc.GetTextExtent(name).cx) / 2), 0, name);
    dc.TextOut(PL + 12, 17, "Population");
    // The count axis runs to the tallest column; the x axis over the values' range.
    dc.TextOut(PL - 28, PT - 5, fw::Format("%2.0f", 10.0));
    dc.TextOut(PL - 28, (PB + PT - 10) / 2, fw::Format("%2.0f", 5.0));
    dc.TextOut(PL - 28, PB - 5, fw::Format("%2.0f", 0.0));
    const std::string lo = fw::Format("%.4g", double(data.Low())), hi = fw::Format("%.4g", double(data.High()));
    dc.TextOut(PL - 8, PB + 12, lo);
    dc.TextOut(PR + 4 - dc.GetTextExtent(hi).cx, PB + 12, hi);
    // Its mean and SD under the axis, where the shapes' panels have none.
    // A mean that is 0 but for rounding shows as 0, not as 1e-16.
    const double mean = std::fabs(data.Mean()) < 1e-9 * std::max(1.0, data.Sd()) ? 0.0 : data.Mean();
    dc.TextOut(PL - 28, PB + 30, fw::Format("mean=%.4g  SD=%.4g", mean, data.Sd()));
    dc.SetTextColor(Colours().ink);
    SetPlotRect(curve);
    const gfx::SavedState saved(dc);
    dc.SelectPen(Palette::PenOf(Colours().accent));
    PlotCurve(
        dc, Colours().ink, W, frame.m_nRefHeight, data.Low(), data.High(), 0.0f, 10.0f,
        [&data](float x) { return data.Height(x); }, true);
}

void CSamplingView::CorrectCount(gfx::Surface& dc, const SamplingAxes&, int32_t a, const gfx::Rect& plot) {
    dc.SetTextColor(Colours().ground);
    dc.TextOut(plot.left - 24, plot.top + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.SetTextColor(Colours().ink);
    dc.TextOut(plot.left - 24, plot.top + 40, fw::Format("# of samples=%ld", long(a)));
}

// --- Statistic generator --------------------------------------------------------------

fw::Task<float> CSamplingView::NextStatistic() {
    SamplingRunState& S = RunState();
    // The sample, drawn value by value where the formula lists it or the aids mark it.
    const bool show = S.delay != 0 && S.n < 11;
    std::string text = FormulaOpening();
    const bool squares = NeedsSumOfSquares();
    float sum = 0.0f, sumOfSquares = 0.0f;
    const bool marked = S.delay != 0 && TeachingAids();
    S.values.clear();
    if (S.data) {
        const OwnPopulation& data = *S.data;
        for (int i = 0; i < S.n; ++i) {
            const float x = data.Draw();
            sum += x;
            if (squares) sumOfSquares += x * x;
            if (show) text += fw::Format("%+5.2f", x);
            if (marked) S.values.push_back(x);
        }
    } else if (show || marked) {
        for (int i = 0; i < S.n; ++i) {
            const float x = S.sampler(S.spare);
            sum += x;
            if (squares) sumOfSquares += x * x;
            if (show) text += fw::Format("%+5.2f", x);
            if (marked) S.values.push_back(x);
        }
    } else {
        const DrawSums drawn = SumDraws(S.shape, S.spare, S.n, squares);
        sum = drawn.sum;
        sumOfSquares = drawn.sumOfSquares;
    }
    // The statistic.
    const SampleStatistic stat = ComputeStatistic(sum, sumOfSquares);
    // The columns grow across the prediction's marks: they are kept on top.
    if (prediction_.centreSet) DrawPredictionMarks(RunSurface(), predictionLayout_, prediction_);
    ++S.drawn;
    S.sumValues += double(stat.value);
    S.sumSquares += double(stat.value) * double(stat.value);
    // Without a delay nothing is shown.
    if (S.delay == 0) co_return stat.value;
    // The formula's text.
    if (S.n < 11) text += ClosingText(stat);
    else text = LongText(stat);
    S.formulaText = text;
    // The formula, centred under the histogram.
    gfx::Surface& dc = RunSurface();
    const int w = dc.GetTextExtent(text).cx;
    const int x = (S.centreWidth - w) / 2;
    dc.TextOut(x, S.displayY, text);
    TransientMarks marks;
    if (marked) MarkSample(dc, stat.value, marks);
    AnnouncePassing(text);
    // Shown for the delay.
    co_await WaitForFormula();
    // Erased.
    const gfx::Color colour = dc.SetTextColor(Colours().ground);
    dc.TextOut(x, S.displayY, text);
    dc.SetTextColor(colour);
    marks.Erase(dc);
    // The value, or the abort mark after a help request.
    co_return S.helpRequested ? ABORT_VALUE : stat.value;
}

void CSamplingView::MarkSample(gfx::Surface& dc, float statistic, TransientMarks& marks) {
    const SamplingRunState& S = RunState();
    const int W = Resources().m_nRefWidth;
    const gfx::Color c = Colours().sample;
    // Columns as the curve plotter lays them, one a value; ticks in the gap between the
    // curve's bottom row and the axis labels 12 below it.
    const gfx::Rect panel = PopulationPlot();
    if (panel.Width() > 0 && W >= 2) {
        const int steps = std::min(panel.Width(), W - 1);
        const int step = panel.Width() / steps, x0 = (panel.Width() - step * steps) / 2;
        for (float v : S.values) {
            const int k = AxisStep(v, PopulationLow(), PopulationHigh(), steps);
            if (k >= 0) marks.Tick(dc, panel.left + x0 + k * step, panel.bottom + 2, panel.bottom + 8, c);
        }
    }
    // The histogram's column for the statistic, as AnimateHistogram picks it.
    const gfx::Rect& plot = S.histPlot;
    if (plot.Width() > 0 && W >= 2) {
        const int nb = std::min(plot.Width(), W - 1);
        const int colW = plot.Width() / nb, x0 = (plot.Width() - colW * nb) / 2;
        const int k = AxisStep(statistic, S.histXmin, S.histXmax, nb);
        if (k >= 0) marks.Pointer(dc, plot.left + x0 + k * colW, plot.bottom + 2, c);
    }
}

fw::Task<> CSamplingView::WaitForFormula() {
    SamplingRunState& S = RunState();
    if (S.stepMode) {
        // Until a key is pressed; Space or Num Lock keeps stepping, any other key ends it.
        const fw::Msg press = co_await NextStep();
        if (!StepKey(press.key)) S.stepMode = 0;
        co_return;
    }
    co_await ShowSample(uint32_t(S.delay));
}

// --- In words ----------------------------------------------------------------------------

std::string CSamplingView::Description() const {
    const CSamplingDoc& doc = Doc();
    const SamplingRunState& S = RunState();
    if (doc.m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc.m_bParamsSet) return {};
    // One value a sample is said as one.
    const std::string source = (doc.m_nSampleSize == 1 ? fw::Format(" of 1 value from the ")
                                                       : fw::Format(" of %hd values from the ", doc.m_nSampleSize)) +
                               (doc.UsesShape()  ? std::string("drawn shape")
                                : doc.UsesData() ? fw::Format("data set \"%s\" (%ld values)", PopulationName().c_str(),
                                                              long(doc.m_pData->values.size()))
                                                 : fw::Lowercase(PopulationName()) + " population");
    // The spread the histogram shows: of the values it counted, as the prediction's result.
    auto spread = [this] {
        if (counted_.n == 0) return std::string();
        return fw::Format("; they pile up around %.2f with standard deviation %.2f", counted_.Mean(), counted_.Sd());
    };
    // What was drawn and not counted: beyond the axis, or the one that found its column full.
    auto leftOut = [this, &doc](int64_t drawn) {
        const bool full = RunEnd(doc.m_nRunEnd) == RunEnd::FullColumn && doc.m_bDone;
        const int64_t beyond = drawn - counted_.n - (full ? 1 : 0);
        std::string text;
        if (beyond == 1) text = "; 1 fell beyond the axis and is left out";
        else if (beyond > 1) text = fw::Format("; %ld fell beyond the axis and are left out", long(beyond));
        if (full) text += "; the one that found its column full is not counted";
        return text;
    };
    if (predicting_) {
        return std::string("Before the run: waiting for your prediction of the centre and spread of the ") +
               StatisticNames() + "; Enter skips";
    }
    if (S.running) {
        std::string text = fw::Format("Drawing %ld ", long(doc.m_nSamples)) + StatisticNames() + source +
                           fw::Format("; %ld so far", long(S.drawn)) + spread();
        // What was left out is said at the end: mid-run the sample on show is drawn but not yet
        // counted, and would read as left out.
        return text;
    }
    if (!doc.m_bDone) {
        if (doc.m_fCount == ABORT_VALUE) return "The run was abandoned for help; nothing is kept.";
        return {};
    }
    const int32_t a = int32_t(doc.m_fCount);
    std::string text;
    switch (RunEnd(doc.m_nRunEnd)) {
        case RunEnd::FullColumn:
            text = fw::Format("The run ended when a column reached the top, after %ld of %ld ", long(a),
                              long(doc.m_nSamples));
            break;
        case RunEnd::Escape:
            text = fw::Format("Stopped with Esc after %ld of %ld ", long(a), long(doc.m_nSamples));
            break;
        default:
            if (a < doc.m_nSamples) text = fw::Format("Stopped after %ld of %ld ", long(a), long(doc.m_nSamples));
            else text = fw::Format("%ld ", long(a));
            break;
    }
    text += StatisticNames() + source + spread() + leftOut(drawnInRun_) + "; " + OverlayWords();
    if (prediction_.centreSet) {
        PredictionLayout words;
        words.resultNoun = StatisticNames();
        text += "; " + PredictionWords(prediction_, words, counted_);
    }
    return text;
}

const char* RunEndHint(RunEnd end) {
    switch (end) {
        case RunEnd::FullColumn: return N_("The run ended: a column reached the top of the plot");
        case RunEnd::Escape: return N_("The run was stopped with Esc");
        case RunEnd::Help: return N_("The run was stopped for help; Enter: run the demonstration again");
        case RunEnd::Finished: return N_("The run ended: every sample was counted");
        default: return "";
    }
}

const char* RunEndLine(RunEnd end) {
    switch (end) {
        case RunEnd::FullColumn: return N_("(a column is full)");
        case RunEnd::Escape: return N_("(stopped with Esc)");
        default: return "";
    }
}

// --- Shared texts and curves ------------------------------------------------------------

void CSamplingView::DrawSampleCounts(gfx::Surface& dc, int HL, int HT) {
    dc.TextOut(HL + 16, HT + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.TextOut(HL + 16, HT + 80, fw::Format("sample size=%hd", RunState().n));
}

void CSamplingView::DrawZeroLabel(gfx::Surface& dc, int HL, int HB) {
    dc.TextOut(HL, HB - 5, fw::Format("%3.0f", 0.0));
}

std::optional<fw::DataTable> CSamplingView::Data() const {
    const CSamplingDoc& doc = Doc();
    if (!finished_ || !doc.m_bDone || !doc.m_pBins) return std::nullopt;
    const Finished& f = *finished_;
    const std::string stat = StatisticName();
    fw::DataTable table;
    // Drawn from the class's numbers, the count says from which.
    const std::string counted = doc.UsesData()    ? "count (samples from " + doc.m_pData->name + ")"
                                : doc.UsesShape() ? std::string("count (samples from the drawn shape)")
                                                  : std::string("count (samples)");
    table.columns = {"lower edge (" + stat + ")", "upper edge (" + stat + ")", counted};
    for (const OverlayCurve& curve : f.curves) table.columns.push_back("expected count, " + curve.name + " (samples)");
    const std::vector<HistBin>& bins = *doc.m_pBins;
    // A plot too small for columns has one empty column and no edges.
    if (bins.size() < 2) return table;
    // The columns as the histogram made them, and the integral the overlay dots show.
    const int nb = int(bins.size()) - 1;
    const float binW = (f.axes.xmax - f.axes.xmin) / float(nb);
    const int m = std::min(f.HR - f.HL, Resources().m_nRefWidth - 1);
    const float hw = ((f.axes.xmax - f.axes.xmin) / float(m)) * 0.5f;
    // Column i takes the values from xlo + i binW up to the next column's edge.
    const double xlo = double(f.axes.xmin - binW / 2);
    for (int i = 0; i <= nb; ++i) {
        const float centre = f.axes.xmin + float(i) * binW;
        table.Row()
            .Add(xlo + double(i) * double(binW))
            .Add(xlo + double(i + 1) * double(binW))
            .Add(double(bins[size_t(i)].count));
        for (const OverlayCurve& curve : f.curves) {
            if (curve.between) table.Add(curve.between(double(centre - hw), double(centre + hw)));
            else table.Add(double(curve.count * Integrate(centre - hw, centre + hw, 0.2f * hw, curve.density)));
        }
    }
    return table;
}

void CSamplingView::PlotExpectedCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes, float count,
                                       const CurveFunction& density, int HL, int HR) {
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int m = std::min(HR - HL, W - 1);
    const float hw = ((axes.xmax - axes.xmin) / float(m)) * 0.5f;
    // Each dot: the number of values expected in the column under it.
    auto expected = [&](float x) { return count * Integrate(x - hw, x + hw, 0.2f * hw, density); };
    PlotCurve(dc, colour, W, H, axes.xmin, axes.xmax, 0.0f, axes.ymax, expected, false);
}

void CSamplingView::PlotExactCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes,
                                    const std::function<double(double, double)>& between, int HL, int HR) {
    const FrameResources& frame = Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int m = std::min(HR - HL, W - 1);
    const float hw = ((axes.xmax - axes.xmin) / float(m)) * 0.5f;
    auto expected = [&](float x) { return float(between(double(x - hw), double(x + hw))); };
    PlotCurve(dc, colour, W, H, axes.xmin, axes.xmax, 0.0f, axes.ymax, expected, false);
}

// --- Predict first ------------------------------------------------------------------------

PredictionLayout CSamplingView::PredictionPlace(const SamplingAxes& axes, const gfx::Rect& plot) const {
    PredictionLayout l;
    l.scale = ColumnScale(Resources().m_nRefWidth, axes.xmin, axes.xmax);
    // The centre rises to a third of the plot's height, where the spread's bar lies: below
    // the counts, the population panel and the notes under them, on every page.
    l.markBottom = plot.bottom;
    l.markTop = l.spreadY = plot.top + (2 * plot.Height()) / 3;
    l.markColour = Colours().mark;
    // On the formula line, empty before and after the run.
    l.textCentreX = (plot.left + plot.right) / 2;
    l.textTop = RunState().displayY;
    l.promptNoun = l.resultNoun = StatisticNames();
    return l;
}

void CSamplingView::DrawPredictionResult(gfx::Surface& dc, const SamplingAxes& axes, const gfx::Rect& plot) {
    if (!prediction_.centreSet) return;
    // Drawn over the histogram, which has grown across the marks.
    const PredictionLayout l = PredictionPlace(axes, plot);
    DrawPredictionMarks(dc, l, prediction_);
    DrawPredictionText(dc, l, PredictionResult(prediction_, l, counted_), Colours().ink);
}

// --- A class session ------------------------------------------------------------------------

ClassLayout CSamplingView::ClassPlace(const SamplingAxes& axes, const gfx::Rect& plot) const {
    ClassLayout l;
    l.prediction = PredictionPlace(axes, plot);
    // The students' rows over the middle third of the plot, clear of the population panel
    // and its axis labels, above a single prediction's bar.
    l.bandTop = std::max(plot.top + plot.Height() / 3, PopulationPlot().bottom + 50);
    l.bandBottom = l.prediction.spreadY - 4;
    l.studentColour = Colours().sample;
    l.classColour = Colours().overlay;
    l.textColour = Colours().ink;
    // Under the formula line, which a single prediction's result takes.
    l.resultTop = RunState().displayY + (prediction_.centreSet ? 15 : 0);
    return l;
}

std::optional<ClassRound::Axis> CSamplingView::ClassAxis() const {
    if (!predicting_) return std::nullopt;
    return AxisOf(predictionLayout_.scale);
}

void CSamplingView::TakeClassPredictions(std::vector<ClassPrediction> predictions) {
    class_ = std::move(predictions);
    if (!predicting_ || !waitingScreen_) {
        // A finished window draws them with its result; a run going on, when it ends.
        if (Doc().m_bDone) Invalidate(false);
        return;
    }
    // Shown at once over the waiting screen; the run then goes on as if Enter skipped.
    DrawClassPredictions(RunSurface(), ClassPlace(waitingScreen_->first, waitingScreen_->second), class_);
    MarkChanged();
    fw::Msg enter;
    enter.type = fw::MsgType::KeyDown;
    enter.window = Id();
    enter.key = fw::Key::Enter;
    fw::App::Get().Post(enter);
}

std::optional<Moments> CSamplingView::ClassOutcome() const {
    if (!Doc().m_bDone || !finished_ || counted_.n == 0) return std::nullopt;
    return counted_;
}

}  // namespace demos
