#include "core/sampling_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/demo_flow.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/format.h"

namespace core {

// --- Document -------------------------------------------------------------------------

bool CSamplingDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    m_bShowPrompt = 0;
    m_bParamsSet = 0;
    m_bDone = 0;
    m_pBins.reset();
    InitFields();
    return true;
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
    SetScaleToFitSize(MainFrame().Page());
    SamplingRunState& S = RunState();
    S.paintEnabled = 1;
    S.helpRequested = 0;
}

bool CSamplingView::OnCommand(int id) {
    if (id != ID_START_DEMO) return false;
    CSamplingDoc& doc = Doc();
    if (doc.m_bParamsSet) return true;
    if (AskParameters(doc)) {
        doc.m_bParamsSet = 1;
        doc.m_bShowPrompt = 0;
    }
    Invalidate(false);
    return true;
}

bool CSamplingView::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (id != ID_START_DEMO) return false;
    ui.Enable(Doc().m_bShowPrompt != 0);
    return true;
}

void CSamplingView::OnKeyUp(int vk, int, unsigned flags) {
    SamplingRunState& S = RunState();
    const int s = int(flags & 0xFF);
    int v = vk;
    // The keypad's digits (scan codes above 70) count as the main keyboard's.
    if (s > 70) v -= 48;
    if (s == 69) {
        S.stepMode = 1;
    } else if (v >= '0' && v <= '9') {
        const int d = v - '0';
        S.delay = int16_t(d * d * 100);
    }
}

bool CSamplingView::OnHelp() {
    RunState().helpRequested = 1;
    return false;   // the frame opens the demonstration's topic
}

// --- Paint ----------------------------------------------------------------------------

void CSamplingView::OnDraw(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    // A run of this type is in progress: it must not start another; the window is
    // painted again once the run has ended.
    if (S.runView != 0) {
        S.deferred.Defer(Id());
        return;
    }
    CSamplingDoc& doc = Doc();
    // 1.
    if (S.paintEnabled == 0) return;
    // 2.
    dc.SetBkColor(kSamplingGrey);
    dc.SetBkMode(gfx::BkMode::Transparent);
    FillBackground(dc, kSamplingGrey);
    // 3.
    if (doc.m_bShowPrompt) {
        dc.TextOut(kHintX, kHintY, kStartHint);
        return;
    }
    // 4.
    dc.SetTextColor(kSamplingGrey);
    dc.TextOut(kHintX, kHintY, kStartHint);
    dc.SetTextColor(kSamplingBlue);
    // 5.
    if (!doc.m_bParamsSet) {
        S.paintEnabled = 0;
        if (AskParameters(doc)) doc.m_bParamsSet = 1;
        else doc.m_bShowPrompt = 1;
        Invalidate(false);
        S.paintEnabled = 1;
        return;
    }
    // 6.
    RunPaint(dc);
}

void CSamplingView::DrawPopulationPanel(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth;
    // 3. Panel edges.
    const int PL = (3 * W) / 4 + 64, PR = W - 16, PT = 30, PB = (frame.m_nRefHeight - 1) / 2 - 80;
    S.left = PL;
    S.right = PR;
    S.top = PT;
    S.bottom = PB;
    // 5. (the font was chosen in step 4) Name, title and axis labels in blue.
    const std::string name = ShapeName(S.shape);
    const int len = int(name.size());
    const int i = len < 10 ? (10 - len) * 8 / 2 : 0;
    dc.TextOut(PL + 12 + i, 0, name);
    dc.TextOut(PL + 12, 17, "Population");
    dc.TextOut(PL - 28, PT - 5, fw::Format("%2.0f", 10.0));
    dc.TextOut(PL - 28, (PB + PT - 10) / 2, fw::Format("%2.0f", 5.0));
    dc.TextOut(PL - 28, PB - 5, fw::Format("%2.0f", 0.0));
    dc.TextOut(PL - 8, PB + 12, fw::Format("%.0f", -5.0));
    dc.TextOut((PR + PL) / 2 - 4, PB + 12, "0");
    dc.TextOut(PR - 4, PB + 12, fw::Format("%.0f", 5.0));
    // 6. The population's curve, filled in blue.
    dc.SetTextColor(kSamplingBlack);
    SetPlotRect(PL, PT + 10, PR, PB);
    gfx::Pen oldPen = dc.SelectPen(frame.m_penBlue);
    const PopulationShape shape = S.shape;
    PlotCurve(dc, kSamplingBlack, W, frame.m_nRefHeight, -5.0f, 5.0f, 0.0f, 10.0f,
              [shape](float x) { return PopulationCurve(shape, x); }, true);
    dc.SelectPen(oldPen);
}

void CSamplingView::RunPaint(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    CSamplingDoc& doc = Doc();
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    // 1.
    S.n = doc.m_nSampleSize;
    ReseedFromClock(fw::App::Get().CalendarTime());
    S.delay = 2500;
    S.displayY = H - 30;
    // 2.
    S.shape = ShapeFromIndex(doc.m_nShape);
    S.sampler = SamplerFor(S.shape);
    S.mu = PopulationMean(S.shape);
    S.sigma2 = PopulationVariance(S.shape);
    // 4.
    gfx::Font oldFont = dc.SelectFont(frame.ScaledFont(dc.GetViewportExt()));
    // 3., 5., 6.
    DrawPopulationPanel(dc);
    // 7.
    const SamplingAxes axes = PartA();
    // 8.
    int HL = 0, HR = W - 16;
    const int HT = 30, HB = H - 70;
    S.left = HL;
    S.right = HR;
    S.top = HT;
    S.bottom = HB;
    PartB(dc, axes, HL, HT, HR, HB);
    HL = 40;
    HR = W - 20;
    SetPlotRect(HL, HT, HR, HB);
    // 9.
    float count = 0.0f;
    if (!doc.m_bDone) {
        S.centreWidth = HR + HL;
        S.dc = &dc;
        S.runView = Id();
        S.stepMode = 0;
        HistBins bins =
            AnimateHistogram(dc, W, H, axes.xmin, axes.xmax, 0.0f, axes.ymax, doc.m_nSamples,
                             [this] { return NextStatistic(); }, &count);
        const bool closing = MustStop();
        EndRun();
        if (!bins) {
            doc.m_bDone = 1;
            std::fputs("kivo: out of memory for the histogram\n", stderr);
            std::abort();
        }
        doc.m_pBins = std::move(bins);
        doc.m_fCount = count;
        if (closing) {
            // The window goes away once this paint returns: draw nothing more.
            dc.SelectFont(oldFont);
            return;
        }
    } else {
        if (doc.m_pBins) RedrawHistogram(dc, *doc.m_pBins, HR - HL);
        count = doc.m_fCount;
    }
    // 10.
    if (count == ABORT_VALUE) {
        S.helpRequested = 0;
        doc.m_pBins.reset();
    } else {
        // 11.
        const int32_t a = int32_t(count);
        if (a < doc.m_nSamples) CorrectCount(dc, axes, a, HL, HT, HB);
        Overlay(dc, axes, count, HL, HR);
        doc.m_bDone = 1;
    }
    // 12.
    dc.SelectFont(oldFont);
}

void CSamplingView::CorrectCount(gfx::Surface& dc, const SamplingAxes&, int32_t a, int HL, int HT, int) {
    dc.SetTextColor(kSamplingGrey);
    dc.TextOut(HL - 24, HT + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.SetTextColor(kSamplingBlack);
    dc.TextOut(HL - 24, HT + 40, fw::Format("# of samples=%ld", long(a)));
}

void CSamplingView::EndRun() {
    SamplingRunState& S = RunState();
    S.runView = 0;
    S.dc = nullptr;
    S.paintEnabled = 1;
    S.deferred.Release();
}

// --- Statistic generator --------------------------------------------------------------

float CSamplingView::NextStatistic() {
    SamplingRunState& S = RunState();
    if (MustStop()) return ABORT_VALUE;
    // 1.-2.
    const bool show = S.delay != 0 && S.n < 11;
    std::string text = FormulaOpening();
    const bool squares = NeedsSumOfSquares();
    float sum = 0.0f, sumOfSquares = 0.0f;
    for (int i = 0; i < S.n; ++i) {
        const float x = S.sampler(S.spare);
        sum += x;
        if (squares) sumOfSquares += x * x;
        if (show) text += fw::Format("%+5.2f", x);
    }
    // 3.
    const SampleStatistic stat = ComputeStatistic(sum, sumOfSquares);
    // 4.
    if (S.delay == 0) return stat.value;
    // 5.
    if (S.n < 11) text += ClosingText(stat);
    else text = LongText(stat);
    S.formulaText = text;
    // 6.
    gfx::Surface& dc = *S.dc;
    const int w = dc.GetTextExtent(text).cx;
    const int x = (S.centreWidth - w) / 2;
    dc.TextOut(x, S.displayY, text);
    // 7.
    WaitForFormula();
    if (MustStop()) return ABORT_VALUE;
    // 8.
    const gfx::Color colour = dc.SetTextColor(kSamplingGrey);
    dc.TextOut(x, S.displayY, text);
    dc.SetTextColor(colour);
    // 9.
    return S.helpRequested ? ABORT_VALUE : stat.value;
}

void CSamplingView::WaitForFormula() {
    SamplingRunState& S = RunState();
    fw::App& app = fw::App::Get();
    fw::Msg msg;
    if (S.stepMode) {
        // Until a key is pressed; Num Lock keeps stepping, any other key ends it.
        for (;;) {
            if (!app.GetMessage(msg)) return;
            if (!app.TranslateMessage(msg)) app.DispatchMessage(msg);
            if (MustStop()) return;
            if (msg.type == fw::MsgType::KeyDown) {
                if ((msg.flags & 0xFF) != 69) S.stepMode = 0;
                return;
            }
        }
    }
    // Timed: paints of this type are consumed without drawing until the timer fires.
    app.SetTimer(Id(), kFormulaTimer, uint32_t(S.delay));
    S.paintEnabled = 0;
    while (S.paintEnabled == 0) {
        if (!app.GetMessage(msg)) break;
        if (msg.type == fw::MsgType::Timer) S.paintEnabled = 1;
        if (!app.TranslateMessage(msg)) app.DispatchMessage(msg);
        if (MustStop()) break;
    }
    S.paintEnabled = 1;
    app.KillTimer(Id(), kFormulaTimer);
}

// --- Shared texts and curves ------------------------------------------------------------

void CSamplingView::DrawSampleCounts(gfx::Surface& dc, int HL, int HT) {
    dc.TextOut(HL + 16, HT + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.TextOut(HL + 16, HT + 80, fw::Format("sample size=%hd", RunState().n));
}

void CSamplingView::DrawZeroLabel(gfx::Surface& dc, int HL, int HB) { dc.TextOut(HL, HB - 5, fw::Format("%3.0f", 0.0)); }

void CSamplingView::PlotExpectedCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes, float count,
                                       const CurveFunction& density, int HL, int HR) {
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int m = std::min(HR - HL, W - 1);
    const float hw = ((axes.xmax - axes.xmin) / float(m)) * 0.5f;
    // Each dot: the number of values expected in the column under it.
    auto expected = [&](float x) { return count * Integrate(x - hw, x + hw, 0.2f * hw, density); };
    PlotCurve(dc, colour, W, H, axes.xmin, axes.xmax, 0.0f, axes.ymax, expected, false);
}

}  // namespace core
