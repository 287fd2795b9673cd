#pragma once
#include <cstdint>
#include "fw/i18n.h"
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fw/data_table.h"
#include "fw/document.h"
#include "fw/message.h"
#include "fw/task.h"
#include "fw/view.h"
#include "gfx/surface.h"

// The target-shooting game both Anova drills produce their data with, and the pump their
// sessions wait in.
namespace demos::anova {

constexpr uint32_t kTickMs = 28;

// The session's questions and prompts, the same in both drills.
inline constexpr const char* kPracticeQuestion = N_("Do you need a practice session? (Novices should answer Yes.)");
inline constexpr const char* kAnotherPractice = N_("Do you want another practice session?");
inline constexpr const char* kPracticeTitle = N_("PRACTICE SESSION");
inline constexpr const char* kMorePractice = N_("You need more practise.  Hit any key.");
inline constexpr const char* kDataPrompt = N_("Hit any key when ready for DATA SESSION.");
inline constexpr const char* kComputePrompt = N_("Now compute the F ratio and check its significance.");
inline constexpr const char* kCheckPrompt = N_("Hit any key to check your answer.");
// The status bar at each wait of a session.
inline constexpr const char* kHintReady = N_("Any key: go on; Esc ends the session");
inline constexpr const char* kHintCheck = N_("Any key: show the analysis of variance table");
inline constexpr const char* kHintAim =
    N_("Click the target, or aim with the arrow keys and shoot with Space; S slows the targets; Esc ends the session");
// An abandoned session's window.
inline constexpr const char* kAbandonedLine = N_("Session ended with Esc. Open a new window to start again.");

constexpr int kScoresPerCell = 8;

using Scores = std::span<const int16_t, kScoresPerCell>;

// Computed at the start of every block.
struct BlockGeometry {
    int16_t unitX = 0, unitY = 0, stepUnit = 0;
};
// Pages narrower than 500 units would give a step of 0, a target that never moves and a
// drift range of 0 to divide by: step and units are kept at 1 at least.
BlockGeometry ComputeGeometry(int W, int H);

// The drift range m for a horizontal step dx (at least 1, see ComputeGeometry).
int16_t DriftRange(int dx, int W, int H);
// One vertical drift from the random source: one of -m, -m + 2, ..., m - 2.
int16_t DrawDrift(int16_t m);

// 25 inside ring 1, 15 inside ring 2, 5 inside ring 3, else 0; edges belong to the ring.
int16_t RingScore(gfx::Point centre, int hx, int hy, gfx::Point click);

// N_("Slow scores =  ") and the like, each score with "%hd  ", then the total with
// `totalFormat` (N_("    Total = %hd") or N_("  Total = %hd")).
std::string ScoreLine(std::string_view label, Scores scores, int16_t total, const char* totalFormat);
// The squares of the scores and their sum.
struct Squares {
    int16_t values[kScoresPerCell] = {};
    int16_t sum = 0;
};
Squares Square(Scores scores);

// "%6.2f" of MS / MS error; when the error mean square is 0 the ratio has no value and
// `zeroText` stands in its place.
std::string FRatioText(float ms, float msError, const char* zeroText);

// Teaching aids beside the F column: the chance of an F this large or larger when the
// effect is nil ("   p = 0.012", N_("   p < 0.001"); empty when F has no value), and the F an
// effect must reach at the 0.05 level.
double FPValue(double f, int dfEffect, int dfError);
double FCritical(int dfEffect, int dfError);
std::string PValueText(float ms, float msError, int dfEffect, int dfError);
std::string CriticalFText(int dfEffect, int dfError);

// The drills' data: each score with its condition, then the analysis of variance as rows
// of source, sums of squares, degrees of freedom, mean square and F ratio.
fw::DataTable AnovaTableColumns();
void AddScores(fw::DataTable& table, const char* condition, Scores scores);
// F is left empty when the error mean square is 0 (the ratio has no value).
void AddSource(fw::DataTable& table, const char* source, double ss, int df, double ms, double msError);
void AddTotal(fw::DataTable& table, double ss, int df);

// Fills the view black, as far as the clip lets it, with a flood fill up to a colour
// nothing draws. The fill starts at (100, 100), moved inside when the clip or the page is
// smaller than that.
void FillBlack(gfx::Surface& dc, int right, int bottom);

// With aids on, the drill's caption (its pattern) in the bottom right corner of the page,
// below the table, in the present text colour.
void DrawAnovaCaption(gfx::Surface& dc, const char* caption);

// The drills' screen: the fixed font, light text without a background, and the page black.
void ClearToBlack(gfx::Surface& dc);

// What both drills' documents hold alike: the targets' speeds and size, and how the
// session ended.
class CDrillDoc : public fw::Document {
public:
    // A new window: the targets' defaults, and no session yet.
    bool OnNewDocument() override;

    int16_t m_nSlowSpeed = 6;
    int16_t m_nFastSpeed = 15;
    int16_t m_nTargetSize = 2;
    int16_t m_bAbandoned = 0;
    int16_t m_bFinished = 0;

protected:
    // The speeds and the size, for the state's description.
    void DescribeTargets(fw::FieldWriter& w) const;
};

// The state of one window's session.
struct DrillState {
    int16_t escapeRequested = 0;
    int16_t clicked = 0;
    gfx::Point click{};
    int16_t practice = 0;
    BlockGeometry geometry;
    // The keyboard's aim: moved by the arrow keys while a target moves, Space shoots.
    int16_t moving = 0;
    int16_t aimed = 0;  // an arrow key has moved the aim this trial
    gfx::Point aim{};
    // S while a target moves: the targets cross at a third of their pace, so that aiming
    // with the keys can keep up (S again: back to the full pace).
    int16_t slowPace = 0;
    // For the description: the block's scores so far and what the screen waits for.
    int16_t running = 0;
    std::vector<int16_t> blockScores;
    std::string waitingFor;
    // What the status bar says of the key the session waits for (a pattern to translate).
    const char* keyHint = nullptr;
};

// Lines of the screen as one sentence: runs of spaces closed up, lines joined by "; ".
std::string JoinLines(const std::vector<std::string>& lines);

// What both drills' views do alike: Escape and clicks only set their window's flags.
class CDrillView : public fw::View {
public:
    // The paint, written with its waits: the session runs in the window's run, a finished
    // or abandoned window is drawn at once.
    void OnDraw(gfx::Surface& dc) override;
    void OnInitialUpdate() override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    std::string KeyHint() const override;
    void OnLButtonDown(unsigned flags, gfx::Point pt) override;
    void OnKeyDown(fw::Key key, unsigned mods) override;

protected:
    explicit CDrillView(DrillState& state) : state_(state) {}
    // The drill's own paint on the cleared screen of a session not abandoned.
    virtual fw::Task<> Paint(gfx::Surface& dc) = 0;
    // A session in progress, in words; `trials` is the number a block has.
    std::string SessionWords(int trials) const;
    // The drill's own state, a member of the drill's view.
    DrillState& state_;

private:
    const CDrillDoc& DrillDoc() const { return *static_cast<const CDrillDoc*>(GetDocument()); }
    // The paint: the black screen, then the drill's.
    fw::Task<> DrillPaint(gfx::Surface& dc);
};

// How one trial is laid out on the page.
struct TrialSetup {
    int16_t speed = 0, size = 0;
    int W = 0, H = 0;
    int limit = 0;     // the space the target crosses: W, or W / 4 for the quarter
    int endSlack = 0;  // the target moves while x < 3hx + limit + endSlack
    struct Text {
        int x, y;
        const char* text;
    };
    std::vector<Text> ready;  // N_("Hit any key when ready.") and the like
    int scoreY = 20;
};

// One session in progress in the run of `view`. Every wait lets the loop dispatch the
// program's messages; a window closed mid-session destroys its run where it waits.
class Session {
public:
    Session(fw::View& view, gfx::Surface& dc, DrillState& state);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    gfx::Surface& Dc() { return dc_; }

    // Until a key release reaches the session's window; the status bar says `hint`. Esc
    // released here ends the session (the caller looks at escapeRequested).
    fw::Task<> WaitForKey(const char* hint = kHintReady);
    // Until a tick of the 28 ms timer or a left-button press in the window.
    fw::Task<> WaitForTickOrClick();
    // A Yes/No question.
    fw::Task<bool> Ask(const char* question);

    // From now until the session ends every mouse-button press goes to its window.
    void Capture();

    void Text(int x, int y, const std::string& text);
    // Draws the text again in black.
    void Erase(int x, int y, const std::string& text);

    // Geometry and reseeding at the start of a block.
    void StartBlock(int W, int H);
    // The trial's score.
    fw::Task<int16_t> Trial(const TrialSetup& setup);

private:
    fw::View& view_;
    gfx::Surface& dc_;
    DrillState& state_;
};

}  // namespace demos::anova
