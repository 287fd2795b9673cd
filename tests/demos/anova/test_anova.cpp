// The one-way Anova drill and the target game both drills share, played headlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/aids.h"
#include "core/random.h"
#include "demos/anova/scor.h"
#include "demos/anova/drill.h"
#include "demos/harness.h"
#include "fw/format.h"
#include "player.h"

namespace {

using anovatest::Player;
constexpr gfx::Color kText = gfx::RGB(228, 228, 228);
constexpr gfx::Color kBlack = gfx::RGB(0, 0, 0);
constexpr int W = 640, H = 442;
constexpr int kEnd = 3 * 8 + W;  // the target stops once its centre is here (3hx + W)

// The texts drawn in the drill's text colour (erasures are drawn in black).
std::vector<gfx::TextRecord> Shown(const std::vector<gfx::TextRecord>& texts) {
    std::vector<gfx::TextRecord> out;
    for (const auto& t : texts) {
        if (t.color == kText) out.push_back(t);
    }
    return out;
}

// The trial scores shown, in order.
std::vector<int> ShownScores(const std::vector<gfx::TextRecord>& texts) {
    std::vector<int> out;
    const std::string tail = " points. ";
    for (const auto& t : Shown(texts)) {
        // The strict size test leaves at least one character in front of the tail for stoi, which
        // throws when it finds no digits. It stops at the space, so "25 points. " gives 25.
        if (t.text.size() > tail.size() && t.text.ends_with(tail)) out.push_back(std::stoi(t.text));
    }
    return out;
}

// An exact match in the text colour, so the black copy that erases a line is passed over. The
// pointer goes into the caller's vector and dies when that is cleared; nullptr means no match.
const gfx::TextRecord* Find(const std::vector<gfx::TextRecord>& texts, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < texts.size(); ++i) {
        if (texts[i].text == text && texts[i].color == kText) return &texts[i];
    }
    return nullptr;
}

demos::CScorDoc& Doc(fw::Frame* f) { return static_cast<demos::CScorDoc&>(f->GetDocument()); }

// --- The game's arithmetic -----------------------------------------------------------------

TEST(AnovaGame, GeometryAndDriftRangeFollowThePage) {
    const struct {
        int W, H;
        int unitX, unitY, step;
        int mSlow, mFast;  // drift ranges for the speeds 6 and 15
    } cases[] = {
        {640, 442, 4, 4, 1, 2, 5},
        {1024, 700, 7, 7, 2, 4, 10},
        // dx x (H - 1) = 48555 needs more than 16 bits here.
        {1920, 1080, 13, 10, 3, 5, 12},
        // Narrower than 500: a step of 0 would leave the target standing.
        {400, 300, 2, 3, 1, 2, 5},
        {100, 60, 1, 1, 1, 2, 4},
    };
    for (const auto& c : cases) {
        const auto g = demos::anova::ComputeGeometry(c.W, c.H);
        EXPECT_EQ(g.unitX, c.unitX) << c.W;
        EXPECT_EQ(g.unitY, c.unitY) << c.W;
        EXPECT_EQ(g.stepUnit, c.step) << c.W;
        EXPECT_EQ(demos::anova::DriftRange(6 * g.stepUnit, c.W, c.H), c.mSlow) << c.W;
        EXPECT_EQ(demos::anova::DriftRange(15 * g.stepUnit, c.W, c.H), c.mFast) << c.W;
    }
    // A step of 1 on the 640 page gives a range of 0: kept at 1.
    EXPECT_EQ(demos::anova::DriftRange(1, 640, 442), 1);
}

// A draw picks one of m equal slots k = 0..m-1 and gives 2k - m, so the values go in steps of two
// from -m to m - 2 and +m does not occur. For m = 5 that is -5, -3, -1, 1, 3; for m = 1 it is -1
// alone.
TEST(AnovaGame, DriftTakesEveryValueOfItsRangeAndNoOther) {
    const struct {
        int16_t m;
        std::set<int> values;
    } cases[] = {{2, {-2, 0}}, {5, {-5, -3, -1, 1, 3}}, {1, {-1}}};
    for (const auto& c : cases) {
        // The seed Player computes for a block begun in its first virtual second: (1000 % 256) x
        // 255 = 232 x 255 = 59160. A fixed seed makes the 2000 draws the same in each run.
        core::SeedRandom(59160);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(demos::anova::DrawDrift(c.m));
        EXPECT_EQ(seen, c.values) << c.m;
    }
}

// --- The analysis ----------------------------------------------------------------------------

TEST(OneWayAnova, WorkedExampleAndTheLinesItPrints) {
    const int16_t slow[8] = {25, 15, 25, 5, 25, 15, 25, 25};
    const int16_t fast[8] = {5, 0, 15, 5, 0, 25, 5, 15};
    const auto slowSq = demos::anova::Square(demos::anova::Scores(slow));
    const auto fastSq = demos::anova::Square(demos::anova::Scores(fast));
    EXPECT_EQ(slowSq.sum, 3600);
    EXPECT_EQ(fastSq.sum, 1150);
    const auto a = demos::ComputeOneWay(160, 70, slowSq.sum, fastSq.sum);
    EXPECT_FLOAT_EQ(a.SSB, 506.25f);
    EXPECT_FLOAT_EQ(a.MSB, 506.25f);
    EXPECT_FLOAT_EQ(a.SSW, 937.5f);
    EXPECT_FLOAT_EQ(a.SST, 506.25f + 937.5f);
    EXPECT_EQ(demos::OneWayTableLines(a), (std::vector<std::string>{
                                              "Source              SS         df          MS            F",
                                              "Between         "
                                              "  506.25"
                                              "       "
                                              " 1"
                                              "      "
                                              "  506.25"
                                              "      "
                                              "  7.56",
                                              "Within          "
                                              "  937.50"
                                              "       "
                                              "14"
                                              "      "
                                              "   66.96",
                                              "Totals          "
                                              " 1443.75"
                                              "       "
                                              "15",
                                          }));
}

TEST(OneWayAnova, NoVarianceWithinTheGroupsPrintsATextForF) {
    const struct {
        int16_t slow, fast;  // every score of the group
    } cases[] = {{25, 5}, {15, 15}, {0, 0}};
    for (const auto& c : cases) {
        const int16_t sq = int16_t(8 * c.slow * c.slow), fq = int16_t(8 * c.fast * c.fast);
        const auto a = demos::ComputeOneWay(int16_t(8 * c.slow), int16_t(8 * c.fast), sq, fq);
        EXPECT_EQ(a.MSW, 0.0f);
        const std::string between = demos::OneWayTableLines(a)[1];
        EXPECT_TRUE(between.ends_with("      undefined (MSW = 0)")) << between;
        EXPECT_EQ(between.find("inf"), std::string::npos);
        EXPECT_EQ(between.find("nan"), std::string::npos);
    }
}

// Both limits are inclusive and both must be met. Ring scores are multiples of 5, so in play 35 is
// the nearest miss for the fast total, while 79 and 39 pin the comparison itself.
TEST(OneWayAnova, PracticeIsEnoughFromEightyAndForty) {
    const struct {
        int16_t slow, fast;
        bool ready;
    } cases[] = {{80, 40, true}, {80, 35, false}, {79, 40, false}, {80, 39, false}, {200, 200, true}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(demos::ReadyForData(c.slow, c.fast), c.ready) << c.slow << " " << c.fast;
}

// --- Sessions ------------------------------------------------------------------------------

TEST(OneWaySession, WorkedExamplePlayedOnTheMovingTarget) {
    testutil::Harness<> h("anova", {W, H});
    const int16_t slow[8] = {25, 15, 25, 5, 25, 15, 25, 25};
    const int16_t fast[8] = {5, 0, 15, 5, 0, 25, 5, 15};
    Player pl(h.platform, W, H);
    pl.Answer(false);  // no practice: the data session at once
    pl.Key();
    pl.BeginBlock();
    for (int i = 0; i < 8; ++i) {
        pl.Score(6, kEnd, slow[i]);
        pl.Score(15, kEnd, fast[i]);
    }
    pl.Key();  // "Hit any key."
    pl.Key();  // "Hit any key to check your answer."
    fw::Frame* f = h.Open();
    h.Run();

    EXPECT_EQ(h.platform.messageBoxLog,
              std::vector<std::string>{"Do you need a practice session? (Novices should answer Yes.)"});
    const auto shown = Shown(h.texts);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "Hit any key when ready for DATA SESSION.");
    EXPECT_EQ(Find(h.texts, "PRACTICE SESSION"), nullptr);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {slow[i], fast[i]});
    EXPECT_EQ(ShownScores(h.texts), expected);

    const std::string slowLine = "Slow scores =  25  15  25  5  25  15  25  25      Total = 160";
    const std::string fastLine = "Fast scores =  5  0  15  5  0  25  5  15      Total = 70";
    const std::string slowSquares = "Slow squares =  625  225  625  25  625  225  625  625      Total = 3600";
    const std::string fastSquares = "Fast squares =  25  0  225  25  0  625  25  225      Total = 1150";
    const std::vector<std::string> table = {
        "Source              SS         df          MS            F",
        "Between         "
        "  506.25"
        "       "
        " 1"
        "      "
        "  506.25"
        "      "
        "  7.56",
        "Within          "
        "  937.50"
        "       "
        "14"
        "      "
        "   66.96",
        "Totals          "
        " 1443.75"
        "       "
        "15",
    };
    const std::vector<std::pair<std::string, int>> session = {
        {slowLine, 40},
        {fastLine, 80},
        {slowSquares, 120},
        {fastSquares, 160},
        {"Now compute the F ratio and check its significance.", 200},
        {"Hit any key to check your answer.", 240},
        {table[0], 280},
        {table[1], 320},
        {table[2], 360},
        {table[3], 400}};
    for (const auto& [text, y] : session) {
        const gfx::TextRecord* t = Find(h.texts, text);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_EQ(t->x, 0);
        EXPECT_EQ(t->y, y) << text;
        EXPECT_EQ(t->font, gfx::Font::SystemFixed().Description());
    }
    const auto& doc = Doc(f);
    EXPECT_EQ(doc.m_bFinished, 1);
    EXPECT_EQ(doc.m_bAbandoned, 0);
    EXPECT_TRUE(std::equal(slow, slow + 8, doc.m_nSlowScores));
    EXPECT_TRUE(std::equal(fast, fast + 8, doc.m_nFastScores));
    EXPECT_EQ(doc.m_nSlowTotal, 160);
    EXPECT_EQ(doc.m_nFastTotal, 70);
    EXPECT_EQ(h.app.GetCapture(), 0);

    // Every later paint shows the summary, with no question and nothing to wait for.
    for (int paint = 0; paint < 2; ++paint) {
        h.texts.clear();
        f->GetView().Invalidate(true);
        f->GetView().UpdateWindow();
        std::vector<std::pair<std::string, int>> got;
        for (const auto& t : h.texts) got.emplace_back(t.text, t.y);
        EXPECT_EQ(
            got, (std::vector<std::pair<std::string, int>>{{slowLine, 0},
                                                           {fastLine, 40},
                                                           {slowSquares, 80},
                                                           {fastSquares, 120},
                                                           {"Now compute the F ratio and check its significance.", 160},
                                                           {"Hit any key to check your answer.", 200},
                                                           {table[0], 240},
                                                           {table[1], 280},
                                                           {table[2], 320},
                                                           {table[3], 360}}));
        EXPECT_EQ(h.platform.messageBoxLog.size(), 1u);
        // Black behind the text, light text.
        EXPECT_EQ(f->GetView().Bitmap().At(W - 1, H - 1), kBlack);
    }
}

TEST(OneWaySession, ClicksScoreByTheRingTheyFallIn) {
    testutil::Harness<> h("anova", {W, H});
    // Slow and fast targets in turn, at centre x = 36 (10 moves of 6, 4 of 15); rings 8, 16
    // and 24 units out.
    const struct {
        int ox, oy, score;
    } shots[] = {
        {24, 0, 5}, {25, 0, 0},    {-24, 0, 5}, {-25, 0, 0}, {0, 24, 5},  {0, -25, 0}, {8, 8, 25},
        {9, 0, 15}, {16, -16, 15}, {17, 0, 5},  {24, 24, 5}, {24, 25, 0}, {0, 0, 25},
    };
    Player pl(h.platform, W, H);
    pl.Answer(false);
    pl.Key();
    pl.BeginBlock();
    std::vector<int> expected;
    bool slow = true;
    for (const auto& s : shots) {
        pl.Trial(slow ? 6 : 15, kEnd, Player::Shot{slow ? 10 : 4, s.ox, s.oy});
        expected.push_back(s.score);
        slow = !slow;
    }
    // No click at all: the target passes out at the right.
    pl.Trial(slow ? 6 : 15, kEnd, std::nullopt);
    expected.push_back(0);
    h.Open();
    h.Run();
    EXPECT_EQ(ShownScores(h.texts), expected);
}

TEST(OneWaySession, PracticeGoesOnToTheDataSessionOnlyWhenGoodEnough) {
    const struct {
        std::vector<int> slow, fast;  // the practice block's scores
        bool ready;
    } cases[] = {
        {{25, 25, 25, 5, 0, 0, 0, 0}, {25, 15, 0, 0, 0, 0, 0, 0}, true},  // 80 and 40
        {{25, 25, 25, 5, 0, 0, 0, 0}, {25, 5, 5, 0, 0, 0, 0, 0}, false},  // 80 and 35
    };
    for (const auto& c : cases) {
        testutil::Harness<> h("anova", {W, H});
        Player pl(h.platform, W, H);
        pl.Answer(true);
        pl.BeginBlock();
        for (int i = 0; i < 8; ++i) {
            pl.Score(6, kEnd, int16_t(c.slow[i]));
            pl.Score(15, kEnd, int16_t(c.fast[i]));
        }
        pl.Key();  // "Hit any key."
        if (!c.ready) {
            pl.Key();          // "You need more practise.  Hit any key."
            pl.Answer(false);  // no more practice
        }
        h.Open();
        h.Run();
        const auto shown = Shown(h.texts);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].text, "PRACTICE SESSION");
        EXPECT_EQ(shown[0].y, 0);
        // What follows the block's "Hit any key.".
        size_t i = 0;
        while (i < shown.size() && shown[i].text != "Hit any key.") ++i;
        ASSERT_LT(i + 1, shown.size());
        const gfx::TextRecord& next = shown[i + 1];
        std::vector<std::string> boxes = {"Do you need a practice session? (Novices should answer Yes.)"};
        if (c.ready) {
            EXPECT_EQ(next.text, "Hit any key when ready for DATA SESSION.");
        } else {
            EXPECT_EQ(next.text, "You need more practise.  Hit any key.");
            EXPECT_EQ(next.y, 20);
            EXPECT_EQ(shown[i + 2].text, "Hit any key when ready for DATA SESSION.");
            boxes.push_back("Do you want another practice session?");
        }
        EXPECT_EQ(h.platform.messageBoxLog, boxes);
        // The practice screen is erased: title and score lines drawn again in black.
        size_t erased = 0;
        for (const auto& t : h.texts) {
            if (t.color == kBlack && (t.text == "PRACTICE SESSION" || t.text.starts_with("Slow scores") ||
                                      t.text.starts_with("Fast scores")))
                ++erased;
        }
        EXPECT_EQ(erased, 3u);
    }
}

TEST(OneWaySession, AKeyWaitEndsWithTheKeysRelease) {
    testutil::Harness<> h("anova", {W, H});
    h.platform.AddMessageBoxAnswer(fw::IDNO);
    fw::Msg key;
    key.window = headless::HeadlessPlatform::kActiveWindow;
    key.key = fw::Key::Space;
    key.type = fw::MsgType::KeyDown;
    h.platform.AddEvent(10, key);
    key.type = fw::MsgType::KeyUp;
    h.platform.AddEvent(500, key);
    auto erased = [&] {
        return std::count_if(h.texts.begin(), h.texts.end(), [](const auto& t) {
            return t.color == kBlack && t.text == "Hit any key when ready for DATA SESSION.";
        });
    };
    long pressed = -1;
    h.platform.AddCall(400, [&] { pressed = erased(); });
    h.Open();
    h.Run();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(erased(), 1);
}

TEST(OneWaySession, SSlowsTheTargetsForKeyboardPlay) {
    // The first target let pass: at its pace it is gone (and scored 0) by `gone`; slowed with
    // S it is still crossing then, and passes in about three times as long.
    for (bool slowed : {false, true}) {
        SCOPED_TRACE(slowed ? "slowed" : "full pace");
        testutil::Harness<> h("anova", {W, H});
        Player pl(h.platform, W, H);
        pl.Answer(false);
        pl.Key();
        pl.BeginBlock();
        pl.Key();  // "Hit any key when ready."
        const uint32_t ready = pl.Now();
        uint32_t gone = 0;
        int ticks = 0;
        while (-3 * pl.HalfX() + ticks * pl.Step(6) < kEnd) ++ticks;
        gone = ready + anovatest::kTick * uint32_t(ticks + 1) + 10;
        fw::Frame* f = h.Open();
        if (slowed) h.platform.AddKey(ready + 40, fw::Key::S);
        bool scoredByThen = false, scoredLater = false;
        h.platform.AddCall(gone, [&] { scoredByThen = !ShownScores(h.texts).empty(); });
        h.platform.AddCall(3 * gone, [&] { scoredLater = !ShownScores(h.texts).empty(); });
        h.platform.AddKey(3 * gone + 10, fw::Key::Escape);
        h.Run();
        EXPECT_EQ(scoredByThen, !slowed);
        EXPECT_TRUE(scoredLater);
        EXPECT_EQ(Doc(f).m_bAbandoned, 1);
    }
}

TEST(OneWaySession, EscapeEndsTheSessionAtOnceAndSaysSo) {
    testutil::Harness<> h("anova", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(false);
    pl.Key();
    pl.BeginBlock();
    pl.Score(6, kEnd, 25);
    // Escape at "Hit any key when ready.": no target comes, the session ends there.
    pl.Trial(15, kEnd, Player::Shot{4, 0, 0}, fw::Key::Escape);
    pl.Score(6, kEnd, 25);  // never played
    fw::Frame* f = h.Open();
    h.Run();
    EXPECT_EQ(ShownScores(h.texts), (std::vector<int>{25}));
    size_t prompts = 0;
    for (const auto& t : Shown(h.texts)) prompts += t.text == "Hit any key when ready." ? 1 : 0;
    EXPECT_EQ(prompts, 2u);
    const auto& doc = Doc(f);
    EXPECT_EQ(doc.m_bAbandoned, 1);
    EXPECT_EQ(doc.m_bFinished, 0);
    EXPECT_EQ(doc.m_nSlowTotal, 0);  // scores are stored only by a finished session
    EXPECT_EQ(h.app.GetCapture(), 0);
    EXPECT_FALSE(h.platform.waiting());
    EXPECT_EQ(h.texts.back().text, demos::anova::kAbandonedLine);

    // Later paints say the same, on the drill's black screen, and ask nothing.
    for (int paint = 0; paint < 2; ++paint) {
        h.texts.clear();
        f->GetView().Invalidate(true);
        f->GetView().UpdateWindow();
        ASSERT_EQ(h.texts.size(), 1u);
        EXPECT_EQ(h.texts[0].text, demos::anova::kAbandonedLine);
        EXPECT_EQ(f->GetView().Bitmap().At(W / 2, H / 2), gfx::RGB(0, 0, 0));
        EXPECT_EQ(h.platform.messageBoxLog.size(), 1u);
    }
}

TEST(OneWaySession, EscapeWhileTheTargetMovesEndsTheSessionWithoutAScore) {
    testutil::Harness<> h("anova", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(false);
    pl.Key();
    pl.BeginBlock();
    pl.Score(6, kEnd, 25);
    const uint32_t moving = pl.Now() + 60;  // the second target under way, not yet shot
    pl.Score(15, kEnd, 25);                 // never scored
    fw::Frame* f = h.Open();
    fw::Msg esc;
    esc.type = fw::MsgType::KeyUp;
    esc.window = f->Id();
    esc.key = fw::Key::Escape;
    h.platform.AddEvent(moving, esc);
    h.Run();
    EXPECT_EQ(ShownScores(h.texts), (std::vector<int>{25}));
    EXPECT_EQ(Doc(f).m_bAbandoned, 1);
    EXPECT_EQ(h.texts.back().text, demos::anova::kAbandonedLine);
}

TEST(OneWaySession, ASecondWindowRunsItsOwnSessionBesideTheFirst) {
    testutil::Harness<> h("anova", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(false);
    pl.Key();
    pl.BeginBlock();
    pl.Score(6, kEnd, 25);
    const uint32_t waiting = pl.Now() + 100;  // in the next "Hit any key when ready."
    pl.Gap(1000);
    // Escape at its second "Hit any key when ready." ends this first session.
    pl.Trial(15, kEnd, Player::Shot{4, 12, 0}, fw::Key::Escape);
    // The second window's question: no practice.
    h.platform.AddMessageBoxAnswer(fw::IDNO);
    fw::Frame* first = h.Open();
    fw::Frame* second = nullptr;
    gfx::Bitmap before;
    h.platform.AddCall(waiting, [&] {
        // The drill's window is uncovered, and a second Anova window opens.
        before = first->GetView().Bitmap();
        first->GetView().Invalidate(true);
        second = h.Open();
        h.app.SetActiveFrame(first->Id());
    });
    size_t boxesDuring = 0;
    bool keptScreen = false;
    h.platform.AddCall(waiting + 200, [&] {
        EXPECT_FALSE(first->GetView().IsInvalid());
        EXPECT_FALSE(second->GetView().IsInvalid());
        keptScreen = first->GetView().Bitmap() == before;
        boxesDuring = h.platform.messageBoxLog.size();
    });
    h.Run();
    // The first session's screen stayed as it drew it; the second window's session began
    // at once and asked its question, while the first went on with its own keys.
    EXPECT_TRUE(keptScreen);
    EXPECT_EQ(boxesDuring, 2u);
    EXPECT_EQ(ShownScores(h.texts), (std::vector<int>{25}));
    EXPECT_EQ(h.platform.messageBoxLog.size(), 2u);
    EXPECT_EQ(static_cast<demos::CScorDoc&>(first->GetDocument()).m_bAbandoned, 1);
}

TEST(OneWaySession, ClosingTheWindowEndsTheSessionFirst) {
    testutil::Harness<> h("anova", {W, H});
    Player pl(h.platform, W, H);
    pl.Answer(false);
    pl.Key();
    pl.BeginBlock();
    const auto trial = pl.Trial(6, kEnd, std::nullopt);
    fw::Frame* f = h.Open();
    const fw::WindowId id = f->Id();
    fw::Msg close;
    close.type = fw::MsgType::Close;
    close.window = id;
    h.platform.AddEvent(trial.readyAt + 10 * anovatest::kTick + 5, close);  // the target is moving
    bool afterwards = false;
    h.platform.AddCall(trial.readyAt + 20 * anovatest::kTick, [&] {
        afterwards = true;
        EXPECT_EQ(h.app.FindFrame(id), nullptr);
        EXPECT_EQ(h.app.GetCapture(), 0);
        EXPECT_FALSE(h.app.NextTimerDue().has_value());
        // A new window starts a session of its own.
        h.Open();
    });
    h.Run();
    EXPECT_TRUE(afterwards);
    EXPECT_EQ(ShownScores(h.texts), std::vector<int>{});
    EXPECT_EQ(h.platform.messageBoxLog.size(), 2u);
}

}  // namespace

namespace aids {

// The upper tail of Student's t with `df` degrees of freedom beyond `x`, by Simpson's rule:
// F with 1 and df degrees of freedom is t squared, so P(F > f) = 2 P(t > sqrt f).
double TailOfT(double x, int df) {
    const double nu = df;
    const double c = std::tgamma((nu + 1) / 2) / (std::sqrt(nu * M_PI) * std::tgamma(nu / 2));
    auto density = [&](double t) { return c * std::pow(1 + t * t / nu, -(nu + 1) / 2); };
    // 400 stands in for infinity: with 14 or 28 degrees of freedom the tail beyond it is far below
    // the 1e-6 asked of the results. Simpson's weights run 1, 4, 2, ..., 4, 1, which needs an even
    // number of steps.
    const double hi = 400.0;
    const int steps = 400000;
    const double h = (hi - x) / steps;
    double sum = density(x) + density(hi);
    for (int i = 1; i < steps; ++i) sum += density(x + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}
// The factor 2 counts both tails, since t^2 > f on either side of zero. For f = 4.60 and df = 14
// the root is about 2.145, and the two tails make 0.05.
double POfF(double f, int df) { return 2 * TailOfT(std::sqrt(f), df); }

}  // namespace aids

TEST(TeachingAids, CriticalFAndPAgreeWithTheTDistributionIntegrated) {
    for (int df : {14, 28}) {
        // The level the critical F leaves above it is 0.05, and the table's value to 2 places.
        EXPECT_NEAR(aids::POfF(demos::anova::FCritical(1, df), df), 0.05, 1e-6) << df;
        for (double f : {0.29, 1.0, 4.2, 7.56, 10.29})
            EXPECT_NEAR(demos::anova::FPValue(f, 1, df), aids::POfF(f, df), 1e-6);
    }
    EXPECT_EQ(demos::anova::CriticalFText(1, 14), "      F crit. (0.05) = 4.60");
    EXPECT_EQ(demos::anova::CriticalFText(1, 28), "      F crit. (0.05) = 4.20");
}

TEST(TeachingAids, TheOneWayTableGainsPAndTheCriticalFOnlyWithAidsOn) {
    const auto a = demos::ComputeOneWay(160, 70, 3600, 1150);
    const std::vector<std::string> classic = demos::OneWayTableLines(a);
    core::UseTeachingAids(true);
    const std::vector<std::string> lines = demos::OneWayTableLines(a);
    const std::vector<std::string> noVariance = demos::OneWayTableLines(demos::ComputeOneWay(200, 40, 5000, 200));
    core::UseTeachingAids(false);
    ASSERT_EQ(lines.size(), classic.size());
    const double f = double(a.MSB / a.MSW);
    EXPECT_EQ(lines[1], classic[1] + fw::Format("   p = %.3f", aids::POfF(f, 14)));
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "0.016");  // F(1, 14) = 7.56
    EXPECT_EQ(lines[2], classic[2] + "      F crit. (0.05) = 4.60");
    EXPECT_EQ(lines[3], classic[3]);
    // No p where F has no value.
    EXPECT_TRUE(noVariance[1].ends_with("undefined (MSW = 0)")) << noVariance[1];
    EXPECT_EQ(demos::OneWayTableLines(a), classic);
}
