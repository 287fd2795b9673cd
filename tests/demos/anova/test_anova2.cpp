// The two-way Anova drill, and where the target of either drill stops, played headlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <tuple>

#include "core/aids.h"
#include "demos/anova/scor.h"
#include "demos/anova/scor2.h"
#include "demos/harness.h"
#include "fw/format.h"
#include "player.h"

namespace {

using anovatest::Player;
// The colour that tells a drawing from an erasure: the drill erases a text by drawing it again in
// black, so the tests filter the log by this value.
constexpr gfx::Color kText = gfx::RGB(228, 228, 228);
constexpr gfx::Color kBlack = gfx::RGB(0, 0, 0);
constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
// V is the row pitch of the two-way screen, 442 / 16 = 27 in whole numbers; the expected text
// positions below are multiples of it.
constexpr int W = 640, H = 442, V = H / 16;
// The 8 is the target's half width on a 640 page, 2 * (7 * 640 / 1000). The ends are therefore 665
// for the whole page and 185 for the quarter, one unit beyond the one-way rule of 3hx + W.
constexpr int kWholeEnd = 3 * 8 + W + 1, kQuarterEnd = 3 * 8 + W / 4 + 1;

std::vector<int> ShownScores(const std::vector<gfx::TextRecord>& texts) {
    std::vector<int> out;
    const std::string tail = " points. ";
    for (const auto& t : texts) {
        // The size test demands at least one character before the tail, as std::stoi throws when
        // it finds no number. It stops at the blank, so "25 points. " gives 25. Checking the
        // colour keeps an erased score from being counted twice.
        if (t.color == kText && t.text.size() > tail.size() && t.text.ends_with(tail)) out.push_back(std::stoi(t.text));
    }
    return out;
}

using Cells = std::array<std::array<int, 8>, 4>;  // Slow x Whole, Fast x Whole, Slow x 1/4, Fast x 1/4

// One block of 8 passes, each Slow x Whole, Fast x Whole, Slow x 1/4, Fast x 1/4.
void PlayBlock(Player& pl, const Cells& c) {
    // Reseeding comes before the first trial because Player draws one drift per trial from this
    // seed. A trial added, dropped or moved shifts the later drifts, and the clicks would then
    // miss the target.
    pl.BeginBlock();
    for (int i = 0; i < 8; ++i) {
        pl.Score(6, kWholeEnd, c[0][i]);
        pl.Score(15, kWholeEnd, c[1][i]);
        pl.Score(6, kQuarterEnd, c[2][i]);
        pl.Score(15, kQuarterEnd, c[3][i]);
    }
    // Score has already sent the key that follows the last trial's score; this one answers the
    // separate wait at the end of the block.
    pl.Key();  // "Hit any key."
}

// The rows follow the order of Cells and add up to 160, 70, 105 and 30, with squares adding up to
// 3600, 1150, 1975 and 300. The hand-made analysis test uses the same figures, so a change here
// must be carried over there and into the table.
const Cells kWorked = {{{25, 15, 25, 5, 25, 15, 25, 25},
                        {5, 0, 15, 5, 0, 25, 5, 15},
                        {15, 5, 25, 0, 15, 5, 15, 25},
                        {0, 5, 0, 5, 15, 0, 5, 0}}};

const std::vector<std::string> kWorkedTable = {
    "Source              SS         df          MS            F",
    "Space           "
    "  282.03"
    "       "
    " 1"
    "      "
    "  282.03"
    "      "
    "  4.59",
    "Speed           "
    "  850.78"
    "       "
    " 1"
    "      "
    "  850.78"
    "      "
    " 13.83",
    "Interaction     "
    "    7.03"
    "       "
    " 1"
    "      "
    "    7.03"
    "      "
    "  0.11",
    "Error           "
    " 1721.88"
    "       "
    "28"
    "      "
    "   61.50",
    "Totals          "
    " 2861.72"
    "       "
    "31",
};

// --- The analysis ----------------------------------------------------------------------------

TEST(TwoWayAnova, WorkedExample) {
    const int16_t totals[4] = {160, 70, 105, 30};
    const int16_t squares[4] = {3600, 1150, 1975, 300};
    const auto a = demos::ComputeTwoWay(totals, squares);
    // The four parts must make up the total sum of squares. The comparison allows for float
    // rounding, since the parts are rounded separately.
    EXPECT_FLOAT_EQ(a.SSSpace + a.SSSpeed + a.SSInteraction + a.SSError, a.SST);
    EXPECT_EQ(demos::TwoWayTableLines(a), kWorkedTable);
}

TEST(TwoWayAnova, NoVarianceWithinTheCellsPrintsATextForEveryF) {
    // Eight scores each of 25, 5, 15 and 0 give these totals and squares. The error is 7000 - (200
    // * 200 + 40 * 40 + 120 * 120) / 8 = 0, so each F would divide by zero.
    const int16_t totals[4] = {200, 40, 120, 0};  // every score of a cell alike
    const int16_t squares[4] = {5000, 200, 1800, 0};
    const auto lines = demos::TwoWayTableLines(demos::ComputeTwoWay(totals, squares));
    // Row 0 is the heading and rows 1 to 3 are the effects, the rows that carry an F.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(lines[row].ends_with("      undefined (MS Error = 0)")) << lines[row];
    }
    // The error row still prints its numbers: 28 degrees of freedom from four cells of 8 - 1 each,
    // and a mean square of 0.
    EXPECT_EQ(lines[4], "Error           "
                        "    0.00"
                        "       "
                        "28"
                        "      "
                        "    0.00");
}

TEST(TwoWayAnova, PracticeIsEnoughFrom80And40And40And16) {
    // The first case sits exactly on all four limits, which count as enough. The next four each
    // take one point from a single total, so each limit is shown to matter by itself.
    const struct {
        int16_t t[4];
        bool ready;
    } cases[] = {{{80, 40, 40, 16}, true},  {{80, 40, 40, 15}, false}, {{79, 40, 40, 16}, false},
                 {{80, 39, 40, 16}, false}, {{80, 40, 39, 16}, false}, {{200, 200, 200, 200}, true}};
    for (const auto& c : cases) EXPECT_EQ(demos::ReadyForData(c.t), c.ready) << c.t[3];
}

// --- Sessions ------------------------------------------------------------------------------

TEST(TwoWaySession, PracticeThenTheWorkedExamplePlayedOnTheMovingTarget) {
    testutil::Harness<> h("anova2", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(true);
    // 80, 40, 40 and 20: good enough.
    PlayBlock(pl, {{{25, 25, 25, 5, 0, 0, 0, 0},
                    {25, 15, 0, 0, 0, 0, 0, 0},
                    {25, 15, 0, 0, 0, 0, 0, 0},
                    {15, 5, 0, 0, 0, 0, 0, 0}}});
    pl.Key();  // "You're ready for the data session.  Hit any key."
    pl.Key();  // "Hit any key when ready for DATA SESSION."
    // Player's clock stands at the moment the data session starts, and BeginBlock takes the seed
    // from its whole seconds. Keys for the waits in between must be scripted first, or the seed
    // may come from the wrong second.
    PlayBlock(pl, kWorked);
    pl.Key();  // "Hit any key to check your answer."
    // The whole script is queued by now; Run plays it against the window on the virtual clock.
    fw::Frame* f = h.Open();
    h.Run();

    EXPECT_EQ(h.platform.messageBoxLog,
              std::vector<std::string>{"Do you need a practice session? (Novices should answer Yes.)"});
    std::vector<int> played;
    for (const auto& block : {Cells{{{25, 25, 25, 5, 0, 0, 0, 0},
                                     {25, 15, 0, 0, 0, 0, 0, 0},
                                     {25, 15, 0, 0, 0, 0, 0, 0},
                                     {15, 5, 0, 0, 0, 0, 0, 0}}},
                              kWorked}) {
        for (int i = 0; i < 8; ++i) {
            // The cells are stored by condition but played pass by pass, so the inner loop runs
            // over the conditions: the practice block starts 25, 25, 25, 15, then 25, 15, 15, 5.
            for (int cell = 0; cell < 4; ++cell) played.push_back(block[cell][i]);
        }
    }
    EXPECT_EQ(ShownScores(h.texts), played);

    const std::vector<std::string> scoreLines = {
        "Slow x Whole scores =  25  15  25  5  25  15  25  25    Total = 160",
        "Fast x Whole scores =  5  0  15  5  0  25  5  15    Total = 70",
        "Slow x 1/4 scores =  15  5  25  0  15  5  15  25    Total = 105",
        "Fast x 1/4 scores =  0  5  0  5  15  0  5  0    Total = 30",
    };
    const std::vector<std::string> squareLines = {
        "Slow x Whole squares =  625  225  625  25  625  225  625  625    Total = 3600",
        "Fast x Whole squares =  25  0  225  25  0  625  25  225    Total = 1150",
        "Slow x 1/4 squares =  225  25  625  0  225  25  225  625    Total = 1975",
        "Fast x 1/4 squares =  0  25  0  25  225  0  25  0    Total = 300",
    };
    // The data session's screen, in drawing order, after the last trial.
    std::vector<std::tuple<std::string, int, gfx::Color>> expected;
    for (int i = 0; i < 4; ++i) expected.emplace_back(scoreLines[size_t(i)], (i + 1) * V, kText);
    expected.emplace_back("Hit any key.", 5 * V, kText);
    // The prompt must be erased because the first line of squares is drawn on the same row, 5V.
    expected.emplace_back("Hit any key.", 5 * V, kBlack);
    for (int i = 0; i < 4; ++i) expected.emplace_back(squareLines[size_t(i)], (i + 5) * V, kText);
    expected.emplace_back("Now compute the F ratio and check its significance.", 9 * V, kText);
    expected.emplace_back("Hit any key to check your answer.", 10 * V, kText);
    // Both instructions go before the table is drawn: it starts at 10V, where the second of them
    // stood, and runs down to 15V = 405, still inside the page.
    expected.emplace_back("Now compute the F ratio and check its significance.", 9 * V, kBlack);
    expected.emplace_back("Hit any key to check your answer.", 10 * V, kBlack);
    for (int i = 0; i < 6; ++i) expected.emplace_back(kWorkedTable[size_t(i)], (i + 10) * V, kText);
    // This has to stop the test before the subtraction below, which is unsigned and would wrap
    // round if fewer texts had been drawn.
    ASSERT_GE(h.texts.size(), expected.size());
    std::vector<std::tuple<std::string, int, gfx::Color>> tail;
    for (size_t i = h.texts.size() - expected.size(); i < h.texts.size(); ++i)
        tail.emplace_back(h.texts[i].text, h.texts[i].y, h.texts[i].color);
    // Comparing the tail as one list checks the order of drawing and erasing as well as the texts,
    // rows and colours.
    EXPECT_EQ(tail, expected);

    // The practice block ended on the ready screen and its erasure.
    const std::string ready = "You're ready for the data session.  Hit any key.";
    auto it = std::find_if(h.texts.begin(), h.texts.end(), [&](const auto& t) { return t.text == ready; });
    ASSERT_NE(it, h.texts.end());
    EXPECT_EQ(it->y, V / 2);
    // Ready prompt and score text of a trial.
    for (const auto& [text, y] :
         {std::pair<std::string, int>{"Hit any key", V / 2}, {"  when ready.", V / 2 + 24}, {"25 points. ", V / 2}}) {
        auto t = std::find_if(h.texts.begin(), h.texts.end(), [&](const auto& r) { return r.text == text; });
        ASSERT_NE(t, h.texts.end()) << text;
        EXPECT_EQ(t->y, y) << text;
    }

    const auto& doc = static_cast<demos::CScor2Doc&>(f->GetDocument());
    EXPECT_EQ(doc.m_bFinished, 1);
    // The pointers stand in the order of Cells, so one index picks both the expected row and the
    // stored scores.
    const int16_t* stored[4] = {doc.m_nSlowWholeScores, doc.m_nFastWholeScores, doc.m_nSlowQuarterScores,
                                doc.m_nFastQuarterScores};
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_TRUE(std::equal(kWorked[cell].begin(), kWorked[cell].end(), stored[cell])) << cell;
    EXPECT_EQ(doc.m_nSlowWholeTotal, 160);
    EXPECT_EQ(doc.m_nFastWholeTotal, 70);
    EXPECT_EQ(doc.m_nSlowQuarterTotal, 105);
    EXPECT_EQ(doc.m_nFastQuarterTotal, 30);
    // The last trial was a quarter one: its boundary line is gone.
    EXPECT_EQ(f->GetView().Bitmap().At(W / 4, H - 1), kBlack);

    // Later paints: the summary, row 8V empty, no instructions.
    h.texts.clear();
    // The log was cleared just before, so what it holds after this forced paint comes from the
    // repaint alone.
    f->GetView().Invalidate(true);
    f->GetView().UpdateWindow();
    std::vector<std::pair<std::string, int>> got, summary;
    for (const auto& t : h.texts) got.emplace_back(t.text, t.y);
    // The summary sits one row higher than the session's screen: scores from 0 instead of V,
    // squares from 4V instead of 5V, the table from 9V instead of 10V.
    for (int i = 0; i < 4; ++i) summary.emplace_back(scoreLines[size_t(i)], i * V);
    for (int i = 0; i < 4; ++i) summary.emplace_back(squareLines[size_t(i)], (i + 4) * V);
    for (int i = 0; i < 6; ++i) summary.emplace_back(kWorkedTable[size_t(i)], (i + 9) * V);
    EXPECT_EQ(got, summary);
}

TEST(TwoWaySession, PracticeBelowTheFastQuarterThresholdAsksForMore) {
    testutil::Harness<> h("anova2", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(true);
    // The totals are 80, 40, 40 and 15: three exactly on their limits and the last one point short
    // of 16, so that cell alone decides the outcome.
    PlayBlock(pl, {{{25, 25, 25, 5, 0, 0, 0, 0},
                    {25, 15, 0, 0, 0, 0, 0, 0},
                    {25, 15, 0, 0, 0, 0, 0, 0},
                    {15, 0, 0, 0, 0, 0, 0, 0}}});
    pl.Key();  // "You need more practise.  Hit any key."
    pl.Answer(false);
    h.Open();
    h.Run();
    EXPECT_EQ(h.platform.messageBoxLog,
              (std::vector<std::string>{"Do you need a practice session? (Novices should answer Yes.)",
                                        "Do you want another practice session?"}));
    std::vector<std::string> after;
    bool seen = false;
    for (const auto& t : h.texts) {
        if (t.text == "You need more practise.  Hit any key.") seen = true;
        // The message that sets the flag is collected too, so it is the first of the two texts
        // expected and the data prompt is the second.
        if (seen && t.color == kText) after.push_back(t.text);
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1], "Hit any key when ready for DATA SESSION.");
}

// Where an unclicked target stops: moved one unit a tick, it is followed to its last step.
TEST(AnovaTrials, TheTargetStopsAtTheEndOfItsSpace) {
    const struct {
        const char* demo;
        int before;  // trials played first (clicked at once)
        int end;     // the centre's x at which the trial ends
        bool quarter;
    } cases[] = {
        {"anova", 0, 3 * 8 + W, false},  // left edge past the right border
        {"anova2", 0, 3 * 8 + W + 1, false},
        {"anova2", 2, 3 * 8 + W / 4 + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo + std::string(c.quarter ? " quarter" : ""));
        testutil::Harness<> h(c.demo, {W, H});
        Player pl(h.platform, W, H);
        pl.Answer(false);
        pl.Key();
        pl.BeginBlock();
        // These trials are clicked, and Trial looks at the end only when there is no shot, so
        // passing the quarter's end for whole-page trials does no harm. Two of them bring the
        // two-way drill to its Slow x 1/4 trial.
        for (int i = 0; i < c.before; ++i) pl.Score(i % 2 == 0 ? 1 : 15, c.end, 25);
        const auto trial = pl.Trial(1, c.end, std::nullopt);
        // At one unit a tick from x = -24, the ends 664, 665 and 185 are reached after 688, 689
        // and 209 moves.
        const uint32_t endTick = uint32_t(c.end + 24);  // x = -24 + ticks
        fw::Frame* f = h.Open();
        auto& doc = f->GetDocument();
        // The script was worked out for a slow speed of 1, so the document must be given the same
        // speed before Run. The name is compared as a std::string to compare the text, not the
        // pointers.
        if (c.demo == std::string("anova")) static_cast<demos::CScorDoc&>(doc).m_nSlowSpeed = 1;
        else static_cast<demos::CScor2Doc&>(doc).m_nSlowSpeed = 1;

        // 99 is a count the test does not expect, so a callback that did not run would fail the
        // checks below.
        size_t beforeEnd = 99, afterEnd = 99;
        // The first look falls half a tick after the last move but one, the second 1 ms after the
        // final move. The score must appear between them, which pins the end to a single step.
        h.platform.AddCall(trial.readyAt + anovatest::kTick * (endTick - 1) + 14,
                           [&] { beforeEnd = ShownScores(h.texts).size(); });
        h.platform.AddCall(trial.readyAt + anovatest::kTick * endTick + 1,
                           [&] { afterEnd = ShownScores(h.texts).size(); });
        if (c.quarter) {
            // Centre at x = 144 after 168 moves, drifting up 1 a tick: the outer ring's top
            // edge (row 53 - 24) runs from x = 120 to 168 but shows only left of 158.
            h.platform.AddCall(trial.readyAt + anovatest::kTick * 168 + 14, [&] {
                const gfx::Bitmap& b = f->GetView().Bitmap();
                const int y = H / 2 + 168 * trial.dy - 24;
                // With a step of 1 the drift range is kept at 1, and the draw 2 * (r / 32767) - 1
                // can then give only -1. The row is therefore 221 - 168 - 24 = 29.
                EXPECT_EQ(trial.dy, -1);
                for (int x = 120; x <= 157; ++x) EXPECT_EQ(b.At(x, y), kText) << x;
                EXPECT_EQ(b.At(158, y), kBlack);
                EXPECT_EQ(b.At(159, y), kBlack);
                for (int x = 161; x <= 168; ++x) EXPECT_EQ(b.At(x, y), kBlack) << x;
                // The grey boundary stands at x = W / 4 = 160. Row y is among those sampled to
                // show that the ring passing there leaves the line whole.
                for (int row : {0, y, H / 2, H - 1}) EXPECT_EQ(b.At(160, row), kGrey) << row;
            });
        }
        h.Run();
        EXPECT_EQ(beforeEnd, size_t(c.before));
        EXPECT_EQ(afterEnd, size_t(c.before + 1));
        EXPECT_EQ(ShownScores(h.texts).back(), 0);
    }
}

TEST(AnovaTrials, NarrowPagesStillMoveTheTarget) {
    for (const char* demo : {"anova", "anova2"}) {
        // The step unit 2 * 400 / 1000 comes to 0 here and is raised to 1. Without that the target
        // would stand still, and Player's loop counting the moves to the end would not finish.
        const int w = 400, h2 = 300;
        testutil::Harness<> h(demo, {w, h2});
        Player pl(h.platform, w, h2);
        const bool twoWay = demo == std::string("anova2");
        const int end = 3 * pl.HalfX() + w + (twoWay ? 1 : 0);
        // The two-way drill's third trial crosses the quarter (and clears from inside x < 98).
        const int thirdEnd = twoWay ? 3 * pl.HalfX() + w / 4 + 1 : end;
        pl.Answer(false);
        pl.Key();
        pl.BeginBlock();
        pl.Score(6, end, 25);
        pl.Score(15, end, 15);
        // The third trial is a slow one in both drills, so one call serves both and only the end
        // differs: 412 for the one-way drill, 12 + 100 + 1 = 113 for the two-way.
        pl.Trial(6, thirdEnd, std::nullopt);
        h.Open();
        h.Run();
        EXPECT_EQ(ShownScores(h.texts), (std::vector<int>{25, 15, 0})) << demo;
    }
}

}  // namespace

namespace {

// P(F(1, df) > f) = 2 P(t(df) > sqrt f), the t density integrated by Simpson's rule.
double POfF(double f, int df) {
    // The infinite tail is cut off at 400, beyond which the density for 28 degrees of freedom is
    // far too small to matter.
    const double nu = df, x = std::sqrt(f), hi = 400.0;
    const double c = std::tgamma((nu + 1) / 2) / (std::sqrt(nu * M_PI) * std::tgamma(nu / 2));
    auto density = [&](double t) { return c * std::pow(1 + t * t / nu, -(nu + 1) / 2); };
    // Simpson's rule needs an even number of steps, as the weights alternate 4 and 2 between the
    // two ends.
    const int steps = 400000;
    const double h = (hi - x) / steps;
    double sum = density(x) + density(hi);
    for (int i = 1; i < steps; ++i) sum += density(x + i * h) * (i % 2 ? 4 : 2);
    return 2 * sum * h / 3;
}

TEST(TwoWayAnovaAids, EachEffectGainsItsPOnTwentyEightDegreesAndTheErrorRowTheCriticalF) {
    const int16_t totals[4] = {160, 70, 105, 30};
    const int16_t squares[4] = {3600, 1150, 1975, 300};
    const auto a = demos::ComputeTwoWay(totals, squares);
    core::UseTeachingAids(true);
    const auto lines = demos::TwoWayTableLines(a);
    // The switch is shared by the whole program, so it is turned off before the first ASSERT: a
    // failing one leaves the test at once, and later tests would then get the longer lines.
    core::UseTeachingAids(false);
    ASSERT_EQ(lines.size(), kWorkedTable.size());
    // These follow the table's rows Space, Speed and Interaction, so row - 1 finds the mean square
    // for a row.
    const float ms[3] = {a.MSSpace, a.MSSpeed, a.MSInteraction};
    for (int row = 1; row <= 3; ++row) {
        const double p = POfF(double(ms[row - 1] / a.MSError), 28);
        // Small values have a text of their own. For Speed p is about 0.0009, which "%.3f" would
        // round up to 0.001.
        const std::string expected = p < 0.001 ? "   p < 0.001" : fw::Format("   p = %.3f", p);
        EXPECT_EQ(lines[size_t(row)], kWorkedTable[size_t(row)] + expected);
    }
    EXPECT_TRUE(lines[2].ends_with("p < 0.001"));  // F(1, 28) = 13.83
    EXPECT_EQ(lines[4], kWorkedTable[4] + "      F crit. (0.05) = 4.20");
    EXPECT_EQ(lines[5], kWorkedTable[5]);
}

}  // namespace
