/*
 * Runs the target-shooting game and formats the statistics made from its scores. A paint starts a
 * coroutine that waits inside Session, while the view's key and mouse handlers write to the
 * DrillState both share. The coroutine looks at those flags after a wait, so handlers never score
 * or draw themselves. Within a block, StartBlock sets the geometry first, then Trial shows a
 * prompt, moves the target, scores the shot and waits for a key. Esc is passed along as a flag
 * that each level checks.
 */
#include "demos/anova/drill.h"
#include "fw/i18n.h"

#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>

#include <boost/math/distributions/fisher_f.hpp>


#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/format.h"
#include "fw/keys.h"
#include "gfx/saved_state.h"

namespace demos::anova {

// --- Arithmetic of the game -----------------------------------------------------------

BlockGeometry ComputeGeometry(int W, int H) {
    BlockGeometry g;
    // A 1000 by 700 page gives units of 7 and 7 and a step of 2; at a width of 499 the step would
    // be 998 / 1000 = 0 without the lower bound.
    g.unitX = int16_t(std::max(7 * W / 1000, 1));
    g.unitY = int16_t(std::max(7 * H / 700, 1));
    g.stepUnit = int16_t(std::max(2 * W / 1000, 1));
    return g;
}

int16_t DriftRange(int dx, int W, int H) {
    // In 32 bits: dx x (H - 1) leaves 16 bits on large pages.
    const int w1 = std::max(W - 1, 1);
    // Rounds dx * (H - 1) / (W - 1) to the nearest whole number, then halves it, so that a target
    // starting half way down drifts about half the height at most while it crosses the page. With
    // dx = 12 on 1000 by 700: (8388 + 499) / 999 = 8, so m = 4. The lower bound of 1 also protects
    // the division in DrawDrift.
    const int m = ((dx * (H - 1) + w1 / 2) / w1) / 2;
    return int16_t(std::clamp(m, 1, 32767));
}

int16_t DrawDrift(int16_t m) {
    // Splits the random values into m equal bands of q and draws again from q * m up, which would
    // otherwise favour some drifts. With m = 4, q is 8191, values from 32764 are rejected, and
    // bands 0 to 3 become -4, -2, 0 and 2. m must not be 0.
    const int q = 32767 / m;
    int r = core::NextRandom();
    while (r >= q * m) r = core::NextRandom();
    return int16_t(2 * (r / q) - m);
}

int16_t RingScore(gfx::Point c, int hx, int hy, gfx::Point p) {
    auto inside = [&](int k) {
        return c.x - k * hx <= p.x && p.x <= c.x + k * hx && c.y - k * hy <= p.y && p.y <= c.y + k * hy;
    };
    // The rings are nested, so the smallest must be tested first. With hx = 14, a click level with
    // the centre and 20 to its right misses ring 1 (14) but lies in ring 2 (28): 15 points.
    if (inside(1)) return 25;
    if (inside(2)) return 15;
    if (inside(3)) return 5;
    return 0;
}

std::string ScoreLine(std::string_view label, Scores scores, int16_t total, const char* totalFormat) {
    std::string line(fw::Tr(label));
    for (int16_t s : scores) line += fw::Format("%hd  ", s);
    line += fw::Format(totalFormat, total);
    return line;
}

Squares Square(Scores scores) {
    Squares q;
    for (int i = 0; i < kScoresPerCell; ++i) {
        // RingScore gives at most 25, so a square is at most 625 and the sum of eight at most
        // 5000, which fits 16 bits. Higher scores would need wider types here.
        q.values[i] = int16_t(scores[i] * scores[i]);
        q.sum = int16_t(q.sum + q.values[i]);
    }
    return q;
}

std::string FRatioText(float ms, float msError, const char* zeroText) {
    if (msError == 0.0f) return fw::Tr(zeroText);
    const float f = ms / msError;
    return fw::Format("%6.2f", f);
}

double FPValue(double f, int dfEffect, int dfError) {
    const boost::math::fisher_f dist(dfEffect, dfError);
    // The complement gives the upper tail directly; 1 - cdf would lose the digits of a very small
    // p. Boost's default policy throws when F is negative or the degrees of freedom are not
    // positive.
    return boost::math::cdf(boost::math::complement(dist, f));
}

double FCritical(int dfEffect, int dfError) {
    const boost::math::fisher_f dist(dfEffect, dfError);
    // The inverse of FPValue: the F whose upper tail is 0.05. For 1 and 14 degrees of freedom it
    // is about 4.60.
    return boost::math::quantile(boost::math::complement(dist, 0.05));
}

std::string PValueText(float ms, float msError, int dfEffect, int dfError) {
    // The same test as in FRatioText, so no p stands beside the text that replaces the ratio.
    if (msError == 0.0f) return {};
    const double p = FPValue(double(ms / msError), dfEffect, dfError);
    // With three decimals a p of 0.0004 would print as 0.000, hence the separate wording for small
    // values.
    return p < 0.001 ? std::string(_("   p < 0.001")) : fw::Format("   p = %.3f", p);
}

std::string CriticalFText(int dfEffect, int dfError) {
    return fw::Format("      F crit. (0.05) = %.2f", FCritical(dfEffect, dfError));
}

void FillBlack(gfx::Surface& dc, int right, int bottom) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds cross. With right = 60 the fill starts at x = 59.
    const int x = std::clamp(core::kHintX, 0, std::max(right - 1, 0));
    const int y = std::clamp(core::kHintY, 0, std::max(bottom - 1, 0));
    const gfx::SavedState saved(dc);
    dc.SelectBrush(gfx::Brush::Solid(core::Colours().darkGround));
    dc.FloodFill(x, y, core::kFillBoundary);
}

void ClearToBlack(gfx::Surface& dc) {
    const core::FrameResources& frame = core::Resources();
    // No SavedState here: the font, colours and brush are meant to stay selected for the drawing
    // that follows.
    dc.SelectFont(gfx::Font::SystemFixed());
    dc.SetBkColor(core::Colours().darkGround);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(core::Colours().darkInk);
    dc.SelectBrush(gfx::Brush::Solid(core::Colours().darkGround));
    FillBlack(dc, frame.m_nRefWidth, frame.m_nRefHeight);
}

void CDrillDoc::DescribeTargets(fw::FieldWriter& w) const {
    w.Int("m_nSlowSpeed", m_nSlowSpeed);
    w.Int("m_nFastSpeed", m_nFastSpeed);
    w.Int("m_nTargetSize", m_nTargetSize);
}

bool CDrillDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    m_nSlowSpeed = 6;
    m_nFastSpeed = 15;
    m_nTargetSize = 2;
    m_bAbandoned = 0;
    m_bFinished = 0;
    return true;
}

void DrawAnovaCaption(gfx::Surface& dc, const char* caption) {
    const core::FrameResources& frame = core::Resources();
    core::DrawCaption(dc, frame.m_nRefWidth - 4, frame.m_nRefHeight - 2, frame.m_nRefWidth - 8, caption,
                      core::CaptionFields{}, core::CaptionCorner::BottomRight);
}

namespace {

void DrawTarget(gfx::Surface& dc, int x, int y, int hx, int hy, const gfx::Pen& pen) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(pen);
    dc.SelectBrush(gfx::Brush::NullBrush());
    // The + 1 allows for a Rectangle that leaves out its right and bottom edges, as GDI's does, so
    // the outlines match the edges RingScore counts. With no fill, redrawing in the ground colour
    // erases the target.
    for (int i = 1; i <= 3; ++i) dc.Rectangle(x - i * hx, y - i * hy, x + i * hx + 1, y + i * hy + 1);
}

// The upright line at the edge of a narrowed field.
void DrawLimit(gfx::Surface& dc, int x, int bottom, const gfx::Pen& pen) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(pen);
    dc.MoveTo(x, 0);
    dc.LineTo(x, bottom);
}

}  // namespace

// --- Session --------------------------------------------------------------------------

Session::Session(fw::View& view, gfx::Surface& dc, DrillState& state) : view_(view), dc_(dc), state_(state) {}

// A session of another window may have held the mouse before this one: it gets it back.
Session::~Session() { fw::App::Get().ReleaseCaptureOf(view_.Id()); }

// The destructor gives the mouse back, so the capture also ends when the run is destroyed in the
// middle of a wait.
void Session::Capture() { fw::App::Get().SetCapture(view_.Id()); }

namespace {

// The keys that aim (and Shift, for their large steps) are no answer to N_("Hit any key").
bool AimKey(const fw::Msg& m) {
    using enum fw::Key;
    return m.key == Left || m.key == Right || m.key == Up || m.key == Down || m.key == Shift;
}

void DrawAim(gfx::Surface& dc, gfx::Point p, const gfx::Pen& pen) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(pen);
    dc.MoveTo(p.x - 8, p.y);
    // One past the arm's end, for a LineTo that omits its last point as GDI's does: 8 units on
    // either side.
    dc.LineTo(p.x + 9, p.y);
    dc.MoveTo(p.x, p.y - 8);
    dc.LineTo(p.x, p.y + 9);
}

}  // namespace

fw::Task<> Session::WaitForKey(const char* hint) {
    // Set before the wait because KeyHint reads it while the run is suspended, and cleared
    // afterwards so that no other wait shows it.
    state_.keyHint = hint;
    // Waits for a release, so the repeats of a key held down do not answer one prompt after
    // another.
    const fw::Msg released =
        co_await fw::NextMessage([](const fw::Msg& m) { return m.type == fw::MsgType::KeyUp && !AimKey(m); }).ForKey();
    state_.keyHint = nullptr;
    // The key is the run's, not the view's: Esc ends the session from here too.
    if (released.key == fw::Key::Escape) state_.escapeRequested = 1;
}

fw::Task<> Session::WaitForTickOrClick() {
    // The caller cannot tell from the return which of the two happened and looks at
    // state_.clicked. A shot with Space is no button press, so it is noticed at the next tick.
    co_await fw::NextMessage([](const fw::Msg& m) { return m.type == fw::MsgType::LButtonDown; }, kTickMs);
}

fw::Task<bool> Session::Ask(const char* question) {
    const int answer = co_await fw::AskMessageBox(question, fw::MB_YESNO);
    co_return answer == fw::IDYES;
}

void Session::Text(int x, int y, const std::string& text) { dc_.TextOut(x, y, text); }

void Session::Erase(int x, int y, const std::string& text) {
    // Works only with the same text, place and font as the first drawing, and with a transparent
    // background. The saved state brings the ink colour back.
    const gfx::SavedState saved(dc_);
    dc_.SetTextColor(core::Colours().darkGround);
    dc_.TextOut(x, y, text);
}

void Session::StartBlock(int W, int H) {
    // Must run before a block's first Trial: the default geometry is all zeros, which gives a
    // target without size that does not advance at full pace.
    state_.blockScores.clear();
    state_.geometry = ComputeGeometry(W, H);
    core::ReseedFromClock(fw::App::Get().CalendarTime());
}

fw::Task<int16_t> Session::Trial(const TrialSetup& t) {
    const BlockGeometry& g = state_.geometry;
    // A narrowed field has its line drawn before the clip is set. The clip stops 2 units short of
    // it, so erasing the target cannot damage the line: a limit of 250 clips at 248.
    const bool quarter = t.limit < t.W;
    const int clipRight = quarter ? t.limit - 2 : t.W;
    if (quarter) {
        DrawLimit(dc_, t.limit, t.H, core::Palette::PenOf(core::Colours().darkRule));
        dc_.SetClipRect(gfx::Rect{0, 0, clipRight, t.H});
    }
    // Target size and step.
    const int hx = t.size * g.unitX, hy = t.size * g.unitY, dx = t.speed * g.stepUnit;
    // The drift.
    const int16_t dy = DrawDrift(DriftRange(dx, t.W, t.H));
    // Ready, until a key.
    dc_.SetTextColor(core::Colours().darkInk);
    for (const auto& r : t.ready) Text(r.x, r.y, r.text);
    state_.waitingFor.clear();
    // Said as drawn, in the picture's language; the description keeps the English words.
    std::string said;
    for (const auto& r : t.ready) {
        state_.waitingFor += std::string(state_.waitingFor.empty() ? "" : " ") + r.text;
        said += std::string(said.empty() ? "" : " ") + fw::Tr(r.text);
    }
    view_.Announce(said);
    co_await WaitForKey();
    for (const auto& r : t.ready) Erase(r.x, r.y, r.text);
    // Esc at the prompt ends the session there, with no target.
    if (state_.escapeRequested) {
        state_.waitingFor.clear();
        // Each way out of the trial must lift the clip, or the drill's later drawing would stay
        // confined to the narrow field.
        if (quarter) dc_.ClearClip();
        co_return 0;
    }
    state_.waitingFor = "the target is moving";
    // It starts off the left edge, half way down.
    state_.clicked = 0;
    // Clicks made during the prompt were dropped just above, or they would end the trial at once.
    // At -3 * hx the outer ring's right edge lies at 0; for hx = 14, x starts at -42.
    int16_t x = int16_t(-3 * hx), y = int16_t(t.H / 2);
    // The keyboard's aim starts in the middle of the field the target crosses.
    state_.aim = gfx::Point{t.limit / 2, t.H / 2};
    state_.aimed = 0;
    // Opens the aiming, S and Space keys to the view's handlers, so the aim has to be set up
    // before it. slowPace is not reset here: a pace chosen with S lasts into the next trials.
    state_.moving = 1;
    gfx::Point shownAim{};
    bool aimShown = false;
    // The target.
    DrawTarget(dc_, x, y, hx, hy, core::Palette::PenOf(core::Colours().darkInk));
    // It moves until a click or past the far side.
    const int end = 3 * hx + t.limit + t.endSlack;
    do {
        co_await WaitForTickOrClick();
        // Leaves before the next move, so x and y are still where the player saw the target when
        // the shot is scored.
        if (state_.clicked || state_.escapeRequested) break;
        DrawTarget(dc_, x, y, hx, hy, core::Palette::PenOf(core::Colours().darkGround));
        // The lower bound keeps a step below 3 from becoming 0, which would never reach the end.
        // The drift may shrink to 0: dx = 12 and dy = -4 become 4 and -1.
        x = int16_t(x + (state_.slowPace ? std::max(1, dx / 3) : dx));
        y = int16_t(y + (state_.slowPace ? dy / 3 : dy));
        DrawTarget(dc_, x, y, hx, hy, core::Palette::PenOf(core::Colours().darkInk));
        // The aim, once the arrow keys have moved it; drawn after the target, over it.
        if (state_.aimed) {
            // Erased where it was last drawn, not at state_.aim, which the arrow keys may have
            // moved since.
            if (aimShown) DrawAim(dc_, shownAim, core::Palette::PenOf(core::Colours().darkGround));
            shownAim = state_.aim;
            aimShown = true;
            DrawAim(dc_, shownAim, core::Palette::PenOf(core::Colours().mark));
        }
    } while (x < end);
    state_.moving = 0;
    // The score of a click.
    int16_t score = 0;
    // A target left to pass scores 0, just like a shot outside the rings, and still counts as a
    // trial.
    if (state_.clicked) {
        score = RingScore(gfx::Point{x, y}, hx, hy, state_.click);
        DrawTarget(dc_, x, y, hx, hy, core::Palette::PenOf(core::Colours().darkGround));
    }
    // The field cleared.
    FillBlack(dc_, clipRight, t.H);
    // Esc while the target moved: no score, the session ends.
    if (state_.escapeRequested) {
        // Esc outweighs a click made in the same wait: the score is dropped and blockScores stays
        // as it was. Since 0 is also a valid score, the caller must check escapeRequested.
        state_.waitingFor.clear();
        if (quarter) dc_.ClearClip();
        co_return 0;
    }
    // The score, until a key.
    const std::string text = fw::Format("%hd points. ", score);
    Text(0, t.scoreY, text);
    state_.blockScores.push_back(score);
    state_.waitingFor = text + N_("Hit any key.");
    view_.Announce(fw::Format("%hd points", score));
    // Esc at this wait does not undo the trial: its score is recorded and returned, and the flag
    // tells the caller to stop.
    co_await WaitForKey();
    state_.waitingFor.clear();
    Erase(0, t.scoreY, text);
    if (quarter) {
        // Unclipped first: the line stands outside the clip and would stay.
        dc_.ClearClip();
        DrawLimit(dc_, t.limit, t.H, core::Palette::PenOf(core::Colours().darkGround));
    }
    co_return score;
}

// --- The drills' views -----------------------------------------------------------------

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        std::string words;
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            // For the last word find returns npos, which the min turns into the end of the line.
            // Lines without words are dropped: "a   b", "" and " c" become "a b; c".
            const size_t end = std::min(line.find(' ', i), line.size());
            if (!words.empty()) words += ' ';
            words += line.substr(i, end - i);
            i = end;
        }
        if (words.empty()) continue;
        if (!out.empty()) out += "; ";
        out += words;
    }
    return out;
}

void CDrillView::OnDraw(gfx::Surface& dc) {
    const CDrillDoc& doc = DrillDoc();
    // The run gets a surface of its own because it can outlast this call; an ended session is
    // drawn on the surface passed in.
    if (!doc.m_bAbandoned && !doc.m_bFinished) StartRun([this](gfx::Surface& runDc) { return DrillPaint(runDc); });
    else fw::DrawNow(DrillPaint(dc));
}

fw::Task<> CDrillView::DrillPaint(gfx::Surface& dc) {
    // An abandoned session says so, on the drill's black screen.
    if (DrillDoc().m_bAbandoned) {
        ClearToBlack(dc);
        dc.TextOut(0, 0, kAbandonedLine);
        co_return;
    }
    // Fixed font, text on black; then the drill's own paint.
    state_.escapeRequested = 0;
    ClearToBlack(dc);
    // Esc only sets escapeRequested. Paint has to turn that into m_bAbandoned for the closing
    // screen below to appear.
    co_await Paint(dc);
    // Ended with Esc: at once, and saying so.
    if (DrillDoc().m_bAbandoned) {
        ClearToBlack(dc);
        dc.TextOut(0, 0, kAbandonedLine);
        AnnounceDescription();
    }
}

std::string CDrillView::SessionWords(int trials) const {
    const DrillState& S = state_;
    // Reads, for example, "Data session: 2 of 8 trials shot, scores 25, 15; the target is moving".
    std::string text = std::string(S.practice ? "Practice session" : "Data session") +
                       fw::Format(": %d of %d trials shot", int(S.blockScores.size()), trials);
    if (!S.blockScores.empty()) {
        text += ", scores";
        for (size_t i = 0; i < S.blockScores.size(); ++i) {
            text += fw::Format(i == 0 ? " %hd" : ", %hd", S.blockScores[i]);
        }
    }
    if (!S.waitingFor.empty()) text += "; " + S.waitingFor;
    return text;
}

void CDrillView::OnInitialUpdate() { SetScaleToFitSize(core::Resources().Page()); }

std::string CDrillView::KeyHint() const {
    // What each wait of the session takes.
    if (!RunInProgress()) return "";
    if (state_.moving) return kHintAim;
    if (RunWaitsForKey() && state_.keyHint != nullptr) return state_.keyHint;
    return "";
}

void CDrillView::OnKeyUp(fw::Key key, unsigned) {
    if (key == fw::Key::Escape) state_.escapeRequested = 1;
    // S slows the targets for keyboard play, or brings back their pace.
    if (key == fw::Key::S && state_.moving) state_.slowPace = int16_t(!state_.slowPace);
    // Space shoots at the aim while a target moves.
    if (key == fw::Key::Space && state_.moving && !state_.clicked) {
        // The aim is copied, so arrow keys pressed before the run wakes no longer shift the shot.
        // An earlier shot is not replaced.
        state_.click = state_.aim;
        state_.clicked = 1;
    }
}

void CDrillView::OnKeyDown(fw::Key key, unsigned mods) {
    if (!state_.moving) return;
    const int step = (mods & fw::kModShift) != 0 ? 40 : 4;
    gfx::Point& a = state_.aim;
    switch (key) {
        case fw::Key::Left: a.x -= step; break;
        case fw::Key::Right: a.x += step; break;
        case fw::Key::Up: a.y -= step; break;
        case fw::Key::Down: a.y += step; break;
        default: return;
    }
    // The aim is held to the whole page, not to a narrowed field, so it can be moved past the
    // limit line.
    const gfx::Size page = PageSize();
    a.x = std::clamp(a.x, 0, page.cx - 1);
    a.y = std::clamp(a.y, 0, page.cy - 1);
    state_.aimed = 1;
}

void CDrillView::OnLButtonDown(unsigned, gfx::Point pt) {
    // Converted to page units, in which the target's position and the rings are reckoned.
    state_.click = DPtoLP(pt);
    state_.clicked = 1;
}

fw::DataTable AnovaTableColumns() {
    fw::DataTable table;
    // The functions below fill a row cell by cell in this order, so each must add seven cells,
    // with empty ones holding the places that do not apply.
    table.columns = {"condition", "trial", "score (points)", "SS (points^2)", "df", "MS (points^2)", "F"};
    return table;
}

void AddScores(fw::DataTable& table, const char* condition, Scores scores) {
    for (size_t i = 0; i < scores.size(); ++i) {
        table.Row().Add(condition).Add(int(i + 1)).Add(int(scores[i])).Add("").Add("").Add("").Add("");
    }
}

void AddSource(fw::DataTable& table, const char* source, double ss, int df, double ms, double msError) {
    table.Row().Add(source).Add("").Add("").Add(ss).Add(df).Add(ms);
    // Either branch adds the seventh cell, so the row stays complete when there is no ratio.
    if (msError == 0.0) table.Add("");
    else table.Add(ms / msError);
}

void AddTotal(fw::DataTable& table, double ss, int df) {
    table.Row().Add("Total").Add("").Add("").Add(ss).Add(df).Add("").Add("");
}

}  // namespace demos::anova
