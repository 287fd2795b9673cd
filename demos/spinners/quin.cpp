#include "demos/spinners/quin.h"
#include "fw/i18n.h"
#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>
#include <vector>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/spinners/pegboard.h"
#include "resources/ids.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/run.h"
#include "fw/keys.h"
#include "resources/dialogs.h"

namespace demos {

namespace {


constexpr int kBallCount = 17;
constexpr int kRows = 8;
constexpr int kSubSteps = 12;

// Bin k's count position.
gfx::Point CountPlace(int hx, int ty, int k) { return gfx::Point{hx - 192 + 48 * k - 10, ty + 416}; }

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("A ball goes left at each peg with chance {p}");

}  // namespace

int16_t LeftThreshold(float probLeft) { return int16_t(double(probLeft) * 32767.0 + 0.5); }

int16_t SideStep(int r, int16_t threshold) { return r < threshold ? -2 : 2; }

gfx::Size QuinPage(gfx::Size reference) { return PageForBoard(reference, kQuincunxBoard); }

// --- Document ---------------------------------------------------------------------------

bool CQuinDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_bStopped = 0;
    m_bDone = 0;
    return true;
}

void CQuinDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_bStopped", m_bStopped);
    w.Int("m_bDone", m_bDone);
    w.Real("m_fProbLeft", m_fProbLeft);
    w.IntArray("m_nCounts", m_nCounts);
}

// --- Dialog -----------------------------------------------------------------------------

CLeftProbDlg::CLeftProbDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_LEFTPROB)) {}

void CLeftProbDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_PROBLEFT, m_fProbLeft, "m_fProbLeft");
    fw::DDV_MinMaxFloat(dx, m_fProbLeft, 0.0, 1.0);
}

// --- View: menu and keys ----------------------------------------------------------------

void CQuinView::OnInitialUpdate() { SetScaleToFitSize(QuinPage(core::Resources().Page())); }

// Opens the dialog; on OK takes the probability into the document.
fw::Task<bool> CQuinView::AskParameters() {
    return core::AskSettings<CLeftProbDlg>(
        *GetDocument(), [](CQuinDoc& doc, const CLeftProbDlg& dlg) { doc.m_fProbLeft = dlg.m_fProbLeft; });
}

std::string CQuinView::KeyHint() const {
    if (!RunInProgress() || !GetDocument()->m_bParamsSet) return "";
    if (predicting_) return core::kPredictHint;
    if (quin_.stepping) return N_("Space: next step, any other key: back to the timed pace, Esc stop");
    return N_("1-9 speed, 0 full speed, Space one step at a time, Esc stop");
}

void CQuinView::SetSpeed(int d) {
    quin_.delay = int16_t(10 * d * d);
    Announce(d == 0 ? std::string("speed 0: full speed") : fw::Format("speed %d: %d ms a step", d, int(quin_.delay)));
}

void CQuinView::OnKeyUp(fw::Key key, unsigned) {
    // Digits of the main keyboard as of the keypad, and Space for steps: a laptop has no
    // keypad and no Num Lock.
    if (key == fw::Key::Escape) {
        quin_.stop = 1;
    } else if (predicting_) {
        return;
    } else if (key == fw::Key::Space && RunInProgress()) {
        quin_.stepping = 1;
    } else if (const int d = fw::DigitOf(key); d >= 0) {
        SetSpeed(d);
    }
}

// --- Paint ------------------------------------------------------------------------------

bool CQuinView::PaintWaits() const {
    const CQuinDoc* doc = GetDocument();
    if (doc->m_bStopped || doc->m_bShowPrompt) return false;
    // The paint waits for the dialog, or through the run.
    return doc->m_bParamsSet == 0 || doc->m_bDone == 0;
}

void CQuinView::OnDraw(gfx::Surface& dc) {
    if (PaintWaits()) StartRun([this](gfx::Surface& runDc) { return Paint(runDc); });
    else fw::DrawNow(Paint(dc));
}

fw::Task<> CQuinView::Paint(gfx::Surface& dc) {
    RunState& S = quin_;
    CQuinDoc* doc = GetDocument();
    // A stopped window shows its board and counts below, not a white window.
    // The page.
    const gfx::Size page = PageSize();
    S.stop = 0;
    S.line.W1 = int16_t(page.cx - 1);
    S.line.H1 = int16_t(page.cy - 1);
    // The background, then the start hint while the prompt stands, else the hint
    // erased and, until the probability is set, the dialog.
    if (!co_await PaintStartSteps(dc, kQuinStartHint)) co_return;
    // The random source is reseeded below, only when a run starts.
    const core::FrameResources& frame = core::Resources();
    dc.SelectFont(frame.m_font12);
    const int16_t threshold = LeftThreshold(doc->m_fProbLeft);
    const int16_t balls = int16_t(1 << kRows);
    const int hx = page.cx / 2, ty = (page.cy - kQuincunxBoard.height) / 2;
    // The board.
    DrawBoardOn(dc, S.line, kQuincunxBoard, hx, ty);
    // The caption in the top right corner: the top left one holds the stopped run's words.
    {
        const gfx::Color colour = dc.SetTextColor(core::Colours().ink);
        // Clear of the board's top in the middle.
        core::DrawCaption(dc, page.cx - 4, 2, page.cx / 2 - 24, kCaption,
                          core::CaptionWords({}, fw::Format("%.2f", double(doc->m_fProbLeft))),
                          core::CaptionCorner::TopRight);
        dc.SetTextColor(colour);
    }
    if (doc->m_bStopped) {
        DrawStopped(dc, hx, ty);
        co_return;
    }
    // A finished run: its counts.
    if (doc->m_bDone) {
        DrawBinCounts(dc, doc->m_nCounts, CountPlace, hx, ty);
        DrawPredictionResult(dc, hx, ty, true);
        DrawClassResult(dc, hx, ty);
        co_return;
    }
    // The run, freshly seeded.
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    // Before the run (with the aids), the student may predict where the balls pile up.
    prediction_ = {};
    if (core::PredictFirst()) {
        const core::Prediction p = co_await core::AskPrediction(*this, dc, PredictionPlace(hx, ty), &predicting_);
        prediction_ = p;
    }
    int16_t counts[9] = {};
    S.running = 1;
    S.landed = 0;
    std::fill(std::begin(S.live), std::end(S.live), int16_t(0));
    AnnounceDescription();
    const RunEnd end = co_await Animate(dc, hx, ty, threshold, balls, counts);
    S.line.dc = nullptr;
    S.running = 0;
    if (end == RunEnd::Finished) {
        doc->m_bDone = 1;
        std::copy(std::begin(counts), std::end(counts), doc->m_nCounts);
        DrawPredictionResult(dc, hx, ty, true);
        DrawClassResult(dc, hx, ty);
    } else {
        doc->m_bStopped = 1;
        std::copy(std::begin(counts), std::end(counts), S.stoppedCounts);
        DrawStoppedLine(dc, hx, ty);
    }
    AnnounceDescription();
}

std::string CQuinView::Description() const {
    const CQuinDoc* doc = GetDocument();
    const RunState& S = quin_;
    const std::string board = fw::Format("A pegboard of 8 rows, each ball going left with probability %.2f",
                                         double(doc->m_fProbLeft));
    if (predicting_)
        return board + ": before the run, waiting for your prediction of where the balls pile up; Enter skips";
    if (S.running) return board + fw::Format(": %hd of 256 balls have landed", S.landed) + BinsWords(S.live);
    if (doc->m_bStopped) return board + fw::Format(": stopped after %hd of 256 balls", S.landed) + BinsWords(S.live);
    if (doc->m_bDone) {
        std::string text = board + ": all 256 balls have landed" + BinsWords(doc->m_nCounts);
        if (prediction_.centreSet) {
            text += "; " + core::PredictionWords(prediction_, PredictionPlace(0, 0), BinMoments(doc->m_nCounts));
        }
        return text;
    }
    if (doc->m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the probability.";
    return {};
}

void CQuinView::DrawStopped(gfx::Surface& dc, int hx, int ty) {
    DrawBinCounts(dc, quin_.stoppedCounts, CountPlace, hx, ty);
    // The stopped line takes the result's corner: only the marks stay.
    DrawPredictionResult(dc, hx, ty, false);
    DrawStoppedLine(dc, hx, ty);
}

core::Moments BinMoments(const int16_t counts[9]) {
    core::Moments m;
    for (int k = 0; k < 9; ++k) {
        for (int i = 0; i < counts[k]; ++i) m.Add(double(k));
    }
    return m;
}

core::PredictionLayout CQuinView::PredictionPlace(int hx, int ty) const {
    core::PredictionLayout l;
    // Bin k's balls land at hx - 192 + 48 k: a click's value is its bin, counted in moves
    // to the right, anywhere across the bins.
    l.scale.x0 = hx - 192;
    l.scale.v0 = 0.0;
    l.scale.perPixel = 1.0 / 48.0;
    l.scale.left = hx - 192 - 24;
    l.scale.right = hx + 192 + 24;
    // On the board's foot below the bins' floor, where no ball goes; in whichever of the
    // ink and the ground stands out more from the board.
    const int floor = ty + kRows * 48 + kQuincunxBoard.neck + kQuincunxBoard.binDepth;
    l.markTop = floor + 6;
    l.markBottom = floor + 32;
    l.spreadY = floor + 19;
    const core::Palette& c = core::Colours();
    l.markColour = core::ContrastRatio(c.ink, c.board) >= core::ContrastRatio(c.ground, c.board) ? c.ink : c.ground;
    l.stacked = true;
    l.textLeft = 8;
    l.textTop = 8;
    l.promptNoun = N_("256 balls");
    l.resultNoun = N_("balls' moves to the right");
    return l;
}

void CQuinView::DrawPredictionResult(gfx::Surface& dc, int hx, int ty, bool withResult) {
    if (!prediction_.centreSet) return;
    const core::PredictionLayout l = PredictionPlace(hx, ty);
    core::DrawPredictionMarks(dc, l, prediction_);
    if (withResult) {
        core::DrawPredictionText(dc, l, core::PredictionResult(prediction_, l, BinMoments(GetDocument()->m_nCounts)),
                                 core::Colours().ink);
    }
}

void CQuinView::DrawStoppedLine(gfx::Surface& dc, int, int) {
    // In the top left corner, clear of the board at every page size.
    dc.SetTextColor(core::Colours().mark);
    const int h = dc.GetTextMetrics().tmHeight;
    dc.TextOut(8, 8, kQuinStopped);
    dc.TextOut(8, 8 + h, kQuinStoppedNext);
}

fw::Task<CQuinView::RunEnd> CQuinView::Animate(gfx::Surface& dc, int hx, int ty, int16_t threshold, int16_t balls,
                                               int16_t counts[9]) {
    RunState& S = quin_;
    // Balls at the entry, each a step behind the last.
    Ball ball[kBallCount];
    for (int i = 0; i < kBallCount; ++i) {
        ball[i].x = int16_t(hx);
        ball[i].y = int16_t(ty);
        ball[i].dx = 0;
        ball[i].age = int16_t(-i);
    }
    int16_t finished = 0;
    dc.SetTextColor(S.ballColor);
    S.delay = 160;
    S.stepping = 0;
    // Steps until all have landed.
    do {
        DrawEntryMark(dc, hx, ty, S.ballColor);
        // The balls on the board move a step, sub-step by sub-step.
        for (int step = 0; step < kSubSteps; ++step) {
            for (Ball& b : ball) {
                if (b.age < 0) continue;
                DrawBall(dc, b.x, b.y, core::Colours().ground);
                b.x = int16_t(b.x + b.dx);
                b.y = int16_t(b.y + 2);
                DrawBall(dc, b.x, b.y, S.ballColor);
            }
            if (S.stepping) {
                // One sub-step a Space; Esc stops; another key goes back to the pace, a
                // digit to its own.
                const fw::Msg released = co_await fw::KeyReleased();
                if (released.key == fw::Key::Escape) {
                    // The rest of the step at the pace, and the stop at its end.
                    S.stop = 1;
                    S.stepping = 0;
                } else if (released.key != fw::Key::Space) {
                    S.stepping = 0;
                    if (const int d = fw::DigitOf(released.key); d >= 0) SetSpeed(d);
                }
            } else if (S.delay != 0) {
                co_await fw::Wait(uint32_t(S.delay));
            }
        }
        // Each ball a step older: one that lands is counted and starts again at the entry;
        // the others, every other step, pick their side of the next peg.
        for (Ball& b : ball) {
            const int16_t old = b.age;
            b.age = int16_t(b.age + 1);
            if (old < 0) continue;
            if (b.age == 2 * kRows + 1) {
                // Landed: its bin is its number of moves to the right.
                b.age = 0;
                DrawBall(dc, b.x, b.y, core::Colours().ground);
                const int k = (b.x - (hx - 192)) / 48;
                ++finished;
                CountLanding(dc, CountPlace(hx, ty, k), counts[k], S.ballColor);
                S.live[k] = counts[k];
                S.landed = finished;
                b.x = int16_t(hx);
                b.y = int16_t(ty);
            } else if (b.age % 2 == 1) {
                b.dx = SideStep(core::NextRandom(), threshold);
            } else {
                b.dx = 0;
            }
        }
        // A stop ends the run between steps.
        if (S.stop) co_return RunEnd::Stopped;
    } while (finished < balls);
    co_return RunEnd::Finished;
}

std::optional<fw::DataTable> CQuinView::Data() const {
    const CQuinDoc& doc = *GetDocument();
    if (!doc.m_bDone) return std::nullopt;
    return BinomialTable(doc.m_nCounts, double(doc.m_fProbLeft), 1 << kRows);
}

// --- A class session ------------------------------------------------------------------------

core::ClassLayout CQuinView::ClassPlace(int hx, int ty) const {
    core::ClassLayout l;
    l.prediction = PredictionPlace(hx, ty);
    // The students' rows on the board's foot, the class's mark below them.
    l.bandTop = l.prediction.markTop - 2;
    l.bandBottom = l.prediction.markTop + 10;
    l.prediction.markTop = l.bandBottom + 1;
    l.prediction.spreadY = (l.prediction.markTop + l.prediction.markBottom) / 2;
    const core::Palette& c = core::Colours();
    l.studentColour = l.prediction.markColour;
    l.classColour = c.overlay;
    l.textColour = c.ink;
    // Under a single prediction's result, where there is one.
    l.resultTop = l.prediction.textTop + (prediction_.centreSet ? 3 * 16 : 0);
    return l;
}

void CQuinView::DrawClassResult(gfx::Surface& dc, int hx, int ty) {
    if (class_.empty()) return;
    const core::ClassLayout l = ClassPlace(hx, ty);
    core::DrawClassPredictions(dc, l, class_);
    core::DrawClassResult(dc, l, core::Summarise(class_), BinMoments(GetDocument()->m_nCounts));
}

std::optional<core::ClassRound::Axis> CQuinView::ClassAxis() const {
    if (!predicting_) return std::nullopt;
    const gfx::Size page = PageSize();
    return AxisOf(PredictionPlace(page.cx / 2, (page.cy - kQuincunxBoard.height) / 2).scale);
}

void CQuinView::TakeClassPredictions(std::vector<core::ClassPrediction> predictions) {
    class_ = std::move(predictions);
    if (!predicting_) {
        // A finished board draws them with its counts; a run going on, when it ends.
        if (GetDocument()->m_bDone) Invalidate(false);
        return;
    }
    const gfx::Size page = PageSize();
    const int hx = page.cx / 2, ty = (page.cy - kQuincunxBoard.height) / 2;
    core::DrawClassPredictions(RunSurface(), ClassPlace(hx, ty), class_);
    MarkChanged();
    // The run goes on as if Enter skipped the window's own prediction.
    fw::Msg enter;
    enter.type = fw::MsgType::KeyDown;
    enter.window = Id();
    enter.key = fw::Key::Enter;
    fw::App::Get().Post(enter);
}

std::optional<core::Moments> CQuinView::ClassOutcome() const {
    const CQuinDoc* doc = GetDocument();
    if (!doc->m_bDone) return std::nullopt;
    return BinMoments(doc->m_nCounts);
}

}  // namespace demos
