/*
 * Runs a sampling demonstration in a window: asks for the parameters, draws the screen, animates a
 * histogram of sample statistics and finishes with an overlay. The document's flags steer it.
 * OnDraw starts the dialog while no parameters are set, starts RunDemo once they are, and repaints
 * from the stored bins when the run is done. RunDemo hands NextStatistic to AnimateHistogram,
 * which calls it for the values to count. Key and help handlers never touch the run directly; they
 * set fields of SamplingRunState that NextStatistic and WaitForFormula read.
 */
#include "core/sampling_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/demo_flow.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "fw/format.h"

namespace core {

// --- Document -------------------------------------------------------------------------

bool CSamplingDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    m_bShowPrompt = 0;
    m_bParamsSet = 0;
    m_bDone = 0;
    m_pBins.reset();
    // Comes after the shared fields are reset, so InitFields may overwrite them.
    InitFields();
    return true;
}

void CSamplingDoc::DescribeBins(fw::FieldWriter& w) const {
    // No bins is written as null and not as an empty array, which keeps a window without a result
    // apart from one with empty columns.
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
    RunState().helpRequested = 0;
}

bool CSamplingView::OnCommand(int id) {
    if (id != ID_START_DEMO) return false;
    // Once parameters are set the command still counts as handled but opens nothing. The null
    // pointer stands where OnDraw passes the prompt flag.
    if (!Doc().m_bParamsSet) StartRun(AskForParameters(*this, AskParameters(Doc()), nullptr));
    return true;
}

bool CSamplingView::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (id != ID_START_DEMO) return false;
    ui.Enable(Doc().m_bShowPrompt != 0);
    return true;
}

void CSamplingView::OnKeyUp(int vk, int repeat, unsigned flags) {
    CPlotView::OnKeyUp(vk, repeat, flags);
    SamplingRunState& S = RunState();
    const int s = int(flags & 0xFF);
    // v serves the digit test alone. Keypad 7 has virtual key 103, and 103 - 48 = 55 is '7'. The
    // Enter test below uses the untouched vk.
    int v = vk;
    // The keypad's digits (scan codes above 70) count as the main keyboard's.
    if (s > 70) v -= 48;
    if (s == 69) {
        S.stepMode = 1;
    } else if (v >= '0' && v <= '9') {
        const int d = v - '0';
        // The delay grows with the square of the digit: 1 gives 100, 5 gives 2500 and 9 gives
        // 8100, which fits 16 bits. 0 gives no delay, and NextStatistic then skips the formula
        // altogether.
        S.delay = int16_t(d * d * 100);
    } else if (vk == fw::VK_RETURN && S.stoppedForHelp && !RunInProgress()) {
        // A stop for help leaves m_bParamsSet at 1 and m_bDone at 0, so the paint requested here
        // makes OnDraw start the demonstration anew with the same parameters.
        S.stoppedForHelp = 0;
        Invalidate(false);
    }
}

std::string CSamplingView::KeyHint() const {
    const SamplingRunState& S = RunState();
    if (S.stoppedForHelp && !RunInProgress()) return "Enter: run the demonstration again";
    // The parameter dialog is also started through StartRun, so a run in progress is not enough;
    // the speed keys are offered only once parameters are set.
    if (!RunInProgress() || !Doc().m_bParamsSet) return "";
    if (S.stepMode) return "Num Lock: next sample, any other key: back to the timed pace";
    return "1-9 speed, 0 full speed, Num Lock one sample at a time, Esc stop";
}

bool CSamplingView::OnHelp() {
    // Merely leaves a request: NextStatistic looks at it after the current formula's wait and then
    // returns ABORT_VALUE in place of the statistic.
    RunState().helpRequested = 1;
    return false;   // the frame opens the demonstration's topic
}

// Any answer but OK leaves the document untouched and returns false. The dialog belongs to the
// coroutine, so its fields are still there to copy after the wait.
fw::Task<bool> CSamplingView::AskParameters(CSamplingDoc& doc) {
    std::unique_ptr<CSamplingDlg> dlg = MakeDialog();
    const int answer = co_await fw::ShowDialog(*dlg);
    if (answer != fw::IDOK) co_return false;
    doc.m_nSamples = dlg->m_nSamples;
    doc.m_nSampleSize = dlg->m_nSampleSize;
    doc.m_nShape = dlg->m_nShape;
    // With m_bDone still 0, this is what makes the next OnDraw start the run.
    doc.m_bParamsSet = 1;
    doc.m_bShowPrompt = 0;
    co_return true;
}

// --- Paint ----------------------------------------------------------------------------

void CSamplingView::ClearScreen(gfx::Surface& dc) {
    // 2.
    dc.SetBkColor(kSamplingGrey);
    dc.SetBkMode(gfx::BkMode::Transparent);
    FillBackground(dc, kSamplingGrey);
}

// Takes one of four ways, and their order matters: start the run, show the start hint, open the
// dialog, or repaint a finished result. The last is reached only with parameters set and m_bDone
// at 1, so it draws no new random values itself.
void CSamplingView::OnDraw(gfx::Surface& dc) {
    CSamplingDoc& doc = Doc();
    // 1. A run draws its whole screen itself, from step 2 on.
    if (doc.m_bParamsSet && !doc.m_bDone) {
        StartRun(RunDemo());
        return;
    }
    // 2.
    ClearScreen(dc);
    // 3.
    if (doc.m_bShowPrompt) {
        dc.TextOut(kHintX, kHintY, kStartHint);
        return;
    }
    // 4.
    dc.SetTextColor(kSamplingGrey);
    dc.TextOut(kHintX, kHintY, kStartHint);
    // DrawPopulationPanel writes its labels in the colour it finds, so blue has to be set before
    // DrawRunScreen is called.
    dc.SetTextColor(kSamplingBlue);
    // 5. The dialog opens once this paint has shown the window.
    if (!doc.m_bParamsSet) {
        StartRun(AskForParameters(*this, AskParameters(doc), &doc.m_bShowPrompt));
        return;
    }
    // 6. A finished window: its stored result.
    int HL = 0, HT = 0, HR = 0, HB = 0;
    const gfx::Font oldFont = dc.SelectFont(MainFrame().ScaledFont(dc.GetViewportExt()));
    const SamplingAxes axes = DrawRunScreen(dc, &HL, &HT, &HR, &HB);
    // The bins and m_fCount were stored together by RunDemo; drawing from both gives the finished
    // picture again without sampling.
    if (doc.m_pBins) RedrawHistogram(dc, *doc.m_pBins, HR - HL);
    FinishRunScreen(dc, axes, doc.m_fCount, HL, HT, HR, HB);
    dc.SelectFont(oldFont);
}

// The coroutine goes on after the paint that started it has returned, so it draws on RunSurface
// and not on the surface OnDraw was given.
fw::Task<> CSamplingView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CSamplingDoc& doc = Doc();
    // 2.-4.
    ClearScreen(dc);
    dc.SetTextColor(kSamplingGrey);
    dc.TextOut(kHintX, kHintY, kStartHint);
    dc.SetTextColor(kSamplingBlue);
    // 6. The run paint.
    SamplingRunState& S = RunState();
    S.stoppedForHelp = 0;
    // 1. Reseeded when a run starts: each run draws from a generator of its own.
    ReseedFromClock(fw::App::Get().CalendarTime());
    // The same pace as key 5 (5 * 5 * 100). Setting it here keeps a speed chosen in an earlier run
    // from carrying over.
    S.delay = 2500;
    // 4. (the font of steps 3 to 8)
    const gfx::Font oldFont = dc.SelectFont(MainFrame().ScaledFont(dc.GetViewportExt()));
    int HL = 0, HT = 0, HR = 0, HB = 0;
    const SamplingAxes axes = DrawRunScreen(dc, &HL, &HT, &HR, &HB);
    // 9.
    S.centreWidth = HR + HL;
    // Like centreWidth above, this must be set before the animation starts, since the first
    // NextStatistic already uses both. centreWidth is the sum of the plot's edges, so half of it
    // is the plot's middle: with W = 640, (620 + 40) / 2 = 330.
    S.stepMode = 0;
    float count = 0.0f;
    HistBins bins = co_await AnimateHistogram(dc, MainFrame().m_nRefWidth, MainFrame().m_nRefHeight, axes.xmin,
                                              axes.xmax, 0.0f, axes.ymax, doc.m_nSamples,
                                              [this] { return NextStatistic(); }, &count);
    if (!bins) {
        doc.m_bDone = 1;
        std::fputs("kivo: out of memory for the histogram\n", stderr);
        std::abort();
    }
    // Stored before FinishRunScreen, which drops the bins again when the run was stopped for help;
    // the other way round they would stay behind.
    doc.m_pBins = std::move(bins);
    doc.m_fCount = count;
    // 10.-12.
    FinishRunScreen(dc, axes, count, HL, HT, HR, HB);
    dc.SelectFont(oldFont);
}

// Draws what the live run and the repaint of a finished window have in common, and returns the
// axes and the histogram's edges. It also fills the run state from the document: the shape,
// sampler, mean and variance are set before the panel, axes and labels that may depend on them.
SamplingAxes CSamplingView::DrawRunScreen(gfx::Surface& dc, int* pHL, int* pHT, int* pHR, int* pHB) {
    SamplingRunState& S = RunState();
    CSamplingDoc& doc = Doc();
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    // 1.
    S.n = doc.m_nSampleSize;
    S.displayY = H - 30;
    // 2.
    S.shape = ShapeFromIndex(doc.m_nShape);
    S.sampler = SamplerFor(S.shape);
    S.mu = PopulationMean(S.shape);
    S.sigma2 = PopulationVariance(S.shape);
    // 3., 5., 6.
    DrawPopulationPanel(dc);
    // 7.
    const SamplingAxes axes = ChooseAxes();
    // 8.
    int HL = 0, HR = W - 16;
    const int HT = 30, HB = H - 70;
    // The labels are placed with HL still 0; the histogram's own left edge becomes 40 afterwards.
    // CorrectCount relies on that difference.
    DrawLabels(dc, axes, HL, HT, HR, HB);
    HL = 40;
    HR = W - 20;
    // Has to follow DrawPopulationPanel, which sets the plot rectangle to its own small panel; the
    // histogram would otherwise be drawn there.
    SetPlotRect(HL, HT, HR, HB);
    *pHL = HL;
    *pHT = HT;
    *pHR = HR;
    *pHB = HB;
    return axes;
}

// Ends a screen in one of two ways. After a stop for help it drops the bins, shows a message on
// the formula line and leaves m_bDone at 0; otherwise it corrects the sample count if needed,
// draws the overlay and marks the document done.
void CSamplingView::FinishRunScreen(gfx::Surface& dc, const SamplingAxes& axes, float count, int HL, int HT, int HR,
                                    int HB) {
    CSamplingDoc& doc = Doc();
    // 10.
    if (count == ABORT_VALUE) {
        SamplingRunState& S = RunState();
        S.helpRequested = 0;
        doc.m_pBins.reset();
        // Where the window stands, and how to go on, on the formula line.
        S.stoppedForHelp = 1;
        const gfx::Color colour = dc.SetTextColor(kSamplingBlack);
        dc.TextOut((S.centreWidth - dc.GetTextExtent(kStoppedForHelp).cx) / 2, S.displayY, kStoppedForHelp);
        dc.SetTextColor(colour);
        return;
    }
    // 11.
    const int32_t a = int32_t(count);
    // A run ended early has counted fewer samples than the label promised, so the label is
    // rewritten with the number reached.
    if (a < doc.m_nSamples) CorrectCount(dc, axes, a, HL, HT, HB);
    Overlay(dc, axes, count, HL, HR);
    doc.m_bDone = 1;
}

void CSamplingView::DrawPopulationPanel(gfx::Surface& dc) {
    SamplingRunState& S = RunState();
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth;
    // 3. Panel edges.
    const int PL = (3 * W) / 4 + 64, PR = W - 16, PT = 30, PB = (frame.m_nRefHeight - 1) / 2 - 80;
    // 5. (the font was chosen in step 4) Name, title and axis labels in blue.
    const std::string name = ShapeName(S.shape);
    const int len = int(name.size());
    // Centres the name over the ten letters of "Population", reckoning 8 pixels a character:
    // "Normal" has 6, so it moves right by 4 * 8 / 2 = 16. "Triangular" has 10 and stays in place.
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
    // PlotCurve draws into the rectangle set last, so this call must come before it.
    SetPlotRect(PL, PT + 10, PR, PB);
    gfx::Pen oldPen = dc.SelectPen(frame.m_penBlue);
    const PopulationShape shape = S.shape;
    // The ranges -5 to 5 and 0 to 10 are those PopulationCurve is scaled for, and they match the
    // axis labels above.
    PlotCurve(dc, kSamplingBlack, W, frame.m_nRefHeight, -5.0f, 5.0f, 0.0f, 10.0f,
              [shape](float x) { return PopulationCurve(shape, x); }, true);
    dc.SelectPen(oldPen);
}

void CSamplingView::CorrectCount(gfx::Surface& dc, const SamplingAxes&, int32_t a, int HL, int HT, int) {
    dc.SetTextColor(kSamplingGrey);
    // Erases the old label by writing it again in grey, so text and place must equal those of
    // DrawSampleCounts. That one used HL = 0 and wrote at 0 + 16; here HL is 40, and 40 - 24 is 16
    // too. The text colour is left black.
    dc.TextOut(HL - 24, HT + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.SetTextColor(kSamplingBlack);
    dc.TextOut(HL - 24, HT + 40, fw::Format("# of samples=%ld", long(a)));
}

// --- Statistic generator --------------------------------------------------------------

fw::Task<float> CSamplingView::NextStatistic() {
    SamplingRunState& S = RunState();
    // 1.-2.
    const bool show = S.delay != 0 && S.n < 11;
    std::string text = FormulaOpening();
    const bool squares = NeedsSumOfSquares();
    float sum = 0.0f, sumOfSquares = 0.0f;
    for (int i = 0; i < S.n; ++i) {
        // The spare lives in the run state, so a Normal value left over from one sample opens the
        // next.
        const float x = S.sampler(S.spare);
        sum += x;
        if (squares) sumOfSquares += x * x;
        // The forced sign joins the terms into a sum without separators: 1.25 and -0.4 give
        // "+1.25-0.40".
        if (show) text += fw::Format("%+5.2f", x);
    }
    // 3.
    const SampleStatistic stat = ComputeStatistic(sum, sumOfSquares);
    // 4.
    if (S.delay == 0) co_return stat.value;
    // 5.
    if (S.n < 11) text += ClosingText(stat);
    else text = LongText(stat);
    S.formulaText = text;
    // 6.
    gfx::Surface& dc = RunSurface();
    const int w = dc.GetTextExtent(text).cx;
    // Kept in a local for the erasing below, which must hit the same pixels even if the state
    // changes during the wait.
    const int x = (S.centreWidth - w) / 2;
    dc.TextOut(x, S.displayY, text);
    // 7.
    co_await WaitForFormula();
    // 8.
    const gfx::Color colour = dc.SetTextColor(kSamplingGrey);
    dc.TextOut(x, S.displayY, text);
    dc.SetTextColor(colour);
    // 9.
    co_return S.helpRequested ? ABORT_VALUE : stat.value;
}

// The mode and the delay are read once on entry, so Num Lock or a digit pressed during a timed
// wait takes effect from the next formula on.
fw::Task<> CSamplingView::WaitForFormula() {
    SamplingRunState& S = RunState();
    if (S.stepMode) {
        // Until a key is pressed; Num Lock keeps stepping, any other key ends it.
        const fw::Msg key = co_await fw::KeyPressed();
        if ((key.flags & 0xFF) != 69) S.stepMode = 0;
        co_return;
    }
    // NextStatistic returns early at a delay of 0, and the values set here run from 100 to 8100,
    // so the conversion to unsigned loses nothing.
    co_await fw::Wait(uint32_t(S.delay));
}

// --- Shared texts and curves ------------------------------------------------------------

void CSamplingView::DrawSampleCounts(gfx::Surface& dc, int HL, int HT) {
    dc.TextOut(HL + 16, HT + 40, fw::Format("# of samples=%ld", long(Doc().m_nSamples)));
    dc.TextOut(HL + 16, HT + 80, fw::Format("sample size=%hd", RunState().n));
}

void CSamplingView::DrawZeroLabel(gfx::Surface& dc, int HL, int HB) { dc.TextOut(HL, HB - 5, fw::Format("%3.0f", 0.0)); }

// Plots the counts that theory predicts over the histogram, on the same axes. The density is
// integrated across a column's width and multiplied by count, so its height is in samples and
// comparable with the bars.
void CSamplingView::PlotExpectedCounts(gfx::Surface& dc, gfx::Color colour, const SamplingAxes& axes, float count,
                                       const CurveFunction& density, int HL, int HR) {
    const FrameResources& frame = MainFrame();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int m = std::min(HR - HL, W - 1);
    // Half the width of one column in axis units. An axis range of 10 over 580 columns gives
    // 0.0172 a column and hw = 0.0086; a density of 0.1 and a count of 1000 then expect about 1.7
    // values there. HR must lie right of HL, or m would be 0 or negative.
    const float hw = ((axes.xmax - axes.xmin) / float(m)) * 0.5f;
    // Each dot: the number of values expected in the column under it.
    auto expected = [&](float x) { return count * Integrate(x - hw, x + hw, 0.2f * hw, density); };
    PlotCurve(dc, colour, W, H, axes.xmin, axes.xmax, 0.0f, axes.ymax, expected, false);
}

}  // namespace core
