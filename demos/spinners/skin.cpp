#include "demos/spinners/skin.h"
#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "demos/spinners/pegboard.h"
#include "resources/ids.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/run.h"
#include "resources/dialogs.h"

namespace demos {

namespace {


constexpr int kSubSteps = 16;
constexpr int kRows = 3;
constexpr int16_t kBalls = 1 << kRows;

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("The spinner sends a ball left with chance {p}");

}  // namespace

bool DialClearsBoard(gfx::Size page) {
    // The dial: centre (H div 4, H div 4), radius H div 4 - 10. The board's frame, whose
    // left side runs from (hx - 27, ty) down to (hx - 300, ty + 482), must lie wholly to
    // its right, a few pixels clear.
    const double c = page.cy / 4, r = page.cy / 4 - 10;
    const double hx = page.cx / 2, ty = (page.cy - kSpinnerBoard.height) / 2;
    const double ax = hx - kSpinnerBoard.topHalf, bx = hx - kSpinnerBoard.bottomHalf;
    const double dx = bx - ax, dy = kSpinnerBoard.height;
    const double distance = (dy * (ax - c) + dx * (c - ty)) / std::hypot(dx, dy);
    return distance > r + 3;
}

gfx::Size SkinPage(gfx::Size reference) {
    // Where the dial would run into the board, a wider page moves the board away from it
    // (the dial's size goes with the height, which stays).
    gfx::Size page = PageForBoard(reference, kSpinnerBoard);
    while (!DialClearsBoard(page) && page.cx < 32000) page.cx += 4;
    return page;
}

gfx::Point SkinCountPlace(int hx, int ty, int k) { return gfx::Point{hx - 144 + 96 * k - 10, ty + 368}; }

// --- Document ---------------------------------------------------------------------------

CSkinDoc::CSkinDoc() { m_bStopped = 0; }

bool CSkinDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_bDone = 0;
    return true;
}

void CSkinDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nProbChoice", m_nProbChoice);
    w.Int("m_bDone", m_bDone);
    w.Int("m_bStopped", m_bStopped);
    w.IntArray("m_nCounts", m_nCounts);
}

// --- Dialog -----------------------------------------------------------------------------

CChooseProbDlg::CChooseProbDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_CHOOSEPROB)) {}

void CChooseProbDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Radio(dx, resources::IDC_PROB_HALF, m_nProbChoice, "m_nProbChoice");
}

// --- View: menu, keys, help -------------------------------------------------------------

void CSkinView::OnInitialUpdate() {
    SetScaleToFitSize(SkinPage(core::Resources().Page()));
    skin_.help = 0;
}

// Opens the dialog; on OK takes the choice into the document.
fw::Task<bool> CSkinView::AskParameters() {
    return core::AskSettings<CChooseProbDlg>(
        *GetDocument(), [](CSkinDoc& doc, const CChooseProbDlg& dlg) { doc.m_nProbChoice = dlg.m_nProbChoice; });
}

bool CSkinView::OnHelp() {
    skin_.help = 1;
    return false;  // the frame opens the demonstration's topic
}

// --- Paint ------------------------------------------------------------------------------

bool CSkinView::PaintWaits() const {
    const CSkinDoc* doc = GetDocument();
    if (doc->m_bStopped || doc->m_bShowPrompt) return false;
    // The paint waits for the dialog, or through the run.
    return doc->m_bParamsSet == 0 || doc->m_bDone == 0;
}

void CSkinView::OnDraw(gfx::Surface& dc) {
    if (PaintWaits()) StartRun([this](gfx::Surface& runDc) { return Paint(runDc); });
    else fw::DrawNow(Paint(dc));
}

fw::Task<> CSkinView::Paint(gfx::Surface& dc) {
    RunState& S = skin_;
    CSkinDoc* doc = GetDocument();
    // A stopped run shows nothing.
    if (doc->m_bStopped) co_return;
    // The page.
    const gfx::Size page = PageSize();
    S.stop = 0;
    S.line.W1 = int16_t(page.cx - 1);
    S.line.H1 = int16_t(page.cy - 1);
    // The background, then the start hint while the prompt stands, else the hint
    // erased and, until the probability is chosen, the dialog.
    if (!co_await PaintStartSteps(dc, kSpinnerStartHint)) co_return;
    dc.SetTextColor(core::Colours().accent);
    // Font, sectors and layout.
    const core::FrameResources& frame = core::Resources();
    dc.SelectFont(frame.m_font12);
    const int16_t cw = int16_t(dc.GetTextMetrics().tmMaxCharWidth);
    const bool threeQuarters = doc->m_nProbChoice == 1;
    const int16_t sectors = threeQuarters ? 4 : 2;
    const int16_t startAngle = threeQuarters ? 315 : 270;
    const int W = page.cx, H = page.cy;
    const int hx = W / 2, ty = (H - kSpinnerBoard.height) / 2;
    // The spinner.
    if (!doc->m_bDone) {
        ClearStopRequest();
        DrawSpinner(dc, int16_t(H / 4), int16_t(H / 4), int16_t(H / 4 - 10), startAngle, sectors, "RLLL", 18, cw);
    }
    // The board.
    DrawBoardOn(dc, S.line, kSpinnerBoard, hx, ty);
    // The caption in the top right corner, the spinner taking the left.
    {
        const gfx::Color colour = dc.SetTextColor(core::Colours().ink);
        // Clear of the board's top in the middle.
        core::DrawCaption(dc, W - 4, 2, W / 2 - 24, kCaption, core::CaptionWords({}, threeQuarters ? "3/4" : "1/2"),
                          core::CaptionCorner::TopRight);
        dc.SetTextColor(colour);
    }
    // A finished run: its counts.
    if (doc->m_bDone) {
        DrawBinCounts(dc, doc->m_nCounts, SkinCountPlace, hx, ty);
        S.line.dc = nullptr;
        co_return;
    }
    // The run starts on the next paint; nothing else would ask for one.
    if (S.help) {
        S.help = 0;
        Invalidate(false);
        S.line.dc = nullptr;
        co_return;
    }
    // The run.
    int16_t counts[4] = {};
    S.running = 1;
    S.landed = 0;
    std::fill(std::begin(S.live), std::end(S.live), int16_t(0));
    AnnounceDescription();
    const RunEnd end = co_await Animate(dc, hx, ty, counts);
    S.running = 0;
    if (end == RunEnd::Finished) {
        doc->m_bDone = 1;
        std::copy(std::begin(counts), std::end(counts), doc->m_nCounts);
    } else if (end == RunEnd::Stopped) {
        doc->m_bStopped = 1;
    }
    AnnounceDescription();
    // A spin that reported SPIN_STOPPED leaves the document as it was.
    S.line.dc = nullptr;
}

fw::Task<CSkinView::RunEnd> CSkinView::Animate(gfx::Surface& dc, int hx, int ty, int16_t counts[4]) {
    RunState& S = skin_;
    // One ball at the entry.
    Ball ball;
    ball.x = int16_t(hx);
    ball.y = int16_t(ty);
    ball.dx = 0;
    ball.age = 0;
    int16_t finished = 0;
    dc.SetTextColor(core::Colours().mark);
    S.timerFactor = 1;
    // Steps until all have landed.
    do {
        DrawEntryMark(dc, hx, ty, S.ballColor);
        // The ball moves a step, sub-step by sub-step.
        for (int step = 0; step < kSubSteps; ++step) {
            DrawBall(dc, ball.x, ball.y, core::Colours().ground);
            ball.y = int16_t(ball.y + 3);
            ball.x = int16_t(ball.x + ball.dx);
            DrawBall(dc, ball.x, ball.y, S.ballColor);
            co_await fw::Wait(uint32_t(50 * S.timerFactor));
        }
        // A step older: a ball that lands is counted and starts again at the entry; every
        // other step the spinner picks its side of the next peg.
        ball.age = int16_t(ball.age + 1);
        if (ball.age == 2 * kRows + 1) {
            // Landed: its bin is its number of moves to the right.
            ball.age = 0;
            DrawBall(dc, ball.x, ball.y, core::Colours().ground);
            const int k = std::clamp((ball.x - (hx - 144)) / 96, 0, 3);
            ++finished;
            CountLanding(dc, SkinCountPlace(hx, ty, k), counts[k], S.ballColor);
            S.live[k] = counts[k];
            S.landed = finished;
            ball.x = int16_t(hx);
            ball.y = int16_t(ty);
        } else if (ball.age % 2 == 1) {
            const int16_t s = co_await Spin(dc);
            if (s == SPIN_STOPPED) co_return RunEnd::SpinStopped;
            Announce(s == 0 ? "the spinner says right" : "the spinner says left");
            ball.dx = s == 0 ? 3 : -3;  // sector 0 is R
        } else {
            ball.dx = 0;
        }
        // A stop ends the run between steps.
        if (S.stop) co_return RunEnd::Stopped;
    } while (finished < kBalls);
    co_return RunEnd::Finished;
}

std::optional<fw::DataTable> CSkinView::Data() const {
    const CSkinDoc& doc = *GetDocument();
    if (!doc.m_bDone) return std::nullopt;
    return BinomialTable(doc.m_nCounts, doc.m_nProbChoice == 1 ? 0.75 : 0.5, kBalls);
}

std::string CSkinView::Description() const {
    const CSkinDoc* doc = GetDocument();
    const RunState& S = skin_;
    const std::string board =
        std::string("A pegboard of 3 rows, the spinner sending each ball left with probability ") +
        (doc->m_nProbChoice == 1 ? "3/4" : "1/2");
    if (S.running) return board + fw::Format(": %hd of %d balls have landed", S.landed, kBalls) + BinsWords(S.live);
    if (doc->m_bStopped)
        return board + fw::Format(": stopped after %hd of %d balls", S.landed, kBalls) + BinsWords(S.live);
    if (doc->m_bDone) return board + fw::Format(": all %d balls have landed", kBalls) + BinsWords(doc->m_nCounts);
    if (doc->m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to choose the probability.";
    return {};
}

}  // namespace demos
