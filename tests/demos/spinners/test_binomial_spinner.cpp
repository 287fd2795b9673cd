#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/spinners/skin.h"
#include "demos/spinners/slim.h"
#include "demos/spinners/pegboard.h"
#include "demos/spinners/spin_draws.h"
#include "demos/spinners/spin_view.h"
#include "fw/format.h"
#include "fw/keys.h"

namespace {

constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kRed = gfx::RGB(192, 0, 0);
constexpr gfx::Color kLight = gfx::RGB(228, 228, 228);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 180);

// On the 1024 x 700 page: the board's top centre, and the dial.
constexpr int kHx = 512, kTy = (700 - 482) / 2;
constexpr int kDialCentre = 700 / 4, kDialRadius = 700 / 4 - 10;

tools::ScriptEvent Key(uint32_t at, const char* name = "space") {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    tools::ParseKeyName(name, &e.key);
    return e;
}

// One key every 5 s: each comes while a spin waits (the ball takes at most 2.4 s between
// spins, the pointer 1.7 s), never while the ball moves.
std::vector<tools::ScriptEvent> SpinKeys(int count, uint32_t from = 5000) {
    std::vector<tools::ScriptEvent> keys;
    for (int i = 0; i < count; ++i) keys.push_back(Key(from + 5000u * i));
    return keys;
}

tools::RenderResult RunSkin(int choice, std::vector<tools::ScriptEvent> events, int64_t time = 1000) {
    tools::RenderRequest r;
    r.demo = "binomial-spinner";
    r.time = time;
    r.sets = {{"m_nProbChoice", std::to_string(choice)}};
    r.events = std::move(events);
    return tools::Render(r);
}

// The bin counts that the spins of a run from `time` give: each ball goes right on
// sector 0 (R) and lands in the bin of its number of right moves.
std::vector<int64_t> ExpectedCounts(int choice, int64_t time) {
    core::ReseedFromClock(time);
    const testutil::SpinDraw draw(choice == 1 ? 4 : 2);
    std::vector<int64_t> counts(4, 0);
    for (int ball = 0; ball < 8; ++ball) {
        int rights = 0;
        for (int row = 0; row < 3; ++row) rights += draw.NextSector() == 0;
        ++counts[rights];
    }
    return counts;
}

bool RedNear(const gfx::Bitmap& bm, int x, int y) { return bm.At(x, y) == kRed; }

TEST(BinomialSpinner, EightBallsNeedTwentyFourSpinsAndLandWhereTheSpinsSendThem) {
    const struct {
        const char* what;
        int choice;
        int64_t time;
        std::vector<tools::ScriptEvent> events;
        bool done;
    } cases[] = {
        {"1/2, 24 keys", 0, 1000, SpinKeys(24), true},
        {"3/4, 24 keys", 1, 77, SpinKeys(24), true},
        {"3/4, another clock", 1, 200, SpinKeys(24), true},
        {"23 keys: the last spin still waits", 0, 1000, SpinKeys(23), false},
        {"a key while the ball falls is taken by the fall", 1, 77,
         [] {
             auto e = SpinKeys(23);
             e.insert(e.begin(), Key(300));
             return e;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tools::RenderResult r = RunSkin(c.choice, c.events, c.time);
        ASSERT_EQ(r.status, c.done ? tools::RenderResult::Written : tools::RenderResult::Waiting) << r.message;
        const auto state = nlohmann::json::parse(r.stateJson);
        EXPECT_EQ(state["m_bDone"], c.done ? 1 : 0);
        if (!c.done) continue;
        const std::vector<int64_t> counts = state["m_nCounts"];
        EXPECT_EQ(counts, ExpectedCounts(c.choice, c.time));
        int64_t sum = 0;
        for (int64_t n : counts) sum += n;
        EXPECT_EQ(sum, 8);
    }
}

TEST(BinomialSpinner, DialHasRAndLWhereTheChoiceSaysAndItsFirstBoundary) {
    const struct {
        int choice;
        std::vector<std::pair<std::string, double>> labels;  // label, direction in degrees
        double boundary;                                     // the first boundary line
    } cases[] = {
        {0, {{"R", 0.0}, {"L", 180.0}}, 270.0},
        {1, {{"R", 0.0}, {"L", 90.0}, {"L", 180.0}, {"L", 270.0}}, 315.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const tools::RenderResult r = RunSkin(c.choice, {});
        ASSERT_EQ(r.status, tools::RenderResult::Waiting) << r.message;  // the first spin waits
        // The labels in blue, each centred on its sector's middle.
        gfx::Bitmap probe(1, 1);
        gfx::Surface measure(probe, {1, 1});
        measure.SelectFont(core::Resources().m_font12);
        const int cw = measure.GetTextMetrics().tmMaxCharWidth;
        std::vector<std::pair<std::string, double>> seen;
        for (const auto& t : r.texts) {
            if (t.color != kBlue) continue;
            const double x = t.x + cw / 2 - 4 - kDialCentre, y = t.y + 9 - kDialCentre;
            EXPECT_NEAR(std::hypot(x, y), kDialRadius - 10, 2.0) << t.text;
            seen.push_back({t.text, std::fmod(std::atan2(y, x) * 180 / std::numbers::pi + 360.0, 360.0)});
        }
        ASSERT_EQ(seen.size(), c.labels.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, c.labels[i].first);
            EXPECT_NEAR(std::remainder(seen[i].second - c.labels[i].second, 360.0), 0.0, 2.0) << i;
        }
        // The boundary at the start angle, between the circles, in the light pen; none at
        // 12 o'clock with the quarters.
        auto lightAt = [&](double degrees) {
            const double a = degrees * std::numbers::pi / 180, rr = kDialRadius - 10;
            const int px = int(std::lround(kDialCentre + rr * std::cos(a))),
                      py = int(std::lround(kDialCentre + rr * std::sin(a)));
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (testutil::At(r, {1024, 700}, px + dx, py + dy) == kLight) return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(lightAt(c.boundary));
        EXPECT_EQ(lightAt(270.0), c.choice == 0);
    }
}

TEST(BinomialSpinner, TheDialStaysClearOfTheBoardOnAnyPage) {
    const struct {
        gfx::Size reference;
        bool kept;  // the board's own page needs no widening
    } cases[] = {
        {{1024, 700}, true}, {{640, 442}, true},  {{1600, 1000}, true},
        {{800, 700}, false}, {{700, 700}, false}, {{500, 800}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reference.cx) + "x" + std::to_string(c.reference.cy));
        const gfx::Size board = demos::PageForBoard(c.reference, demos::kSpinnerBoard);
        const gfx::Size page = demos::SkinPage(c.reference);
        EXPECT_EQ(page.cy, board.cy);
        if (c.kept) EXPECT_EQ(page.cx, board.cx);
        else EXPECT_GT(page.cx, board.cx);
        // On screen: in every row, the dial's circles (black) end left of the board (green).
        tools::RenderRequest req;
        req.demo = "binomial-spinner";
        req.page = c.reference;
        req.time = 1000;
        const tools::RenderResult r = tools::Render(req);
        ASSERT_EQ(r.status, tools::RenderResult::Waiting) << r.message;
        const gfx::Bitmap& bm = r.picture;
        int rowsWithBoth = 0;
        for (int y = 0; y < bm.Height(); ++y) {
            int black = -1, green = bm.Width();
            for (int x = 0; x < bm.Width(); ++x) {
                if (bm.At(x, y) == gfx::RGB(0, 0, 0)) black = x;
                if (bm.At(x, y) == gfx::RGB(0, 168, 0)) green = std::min(green, x);
            }
            if (black < 0 || green == bm.Width()) continue;
            ++rowsWithBoth;
            ASSERT_LT(black + 1, green) << "row " << y;
        }
        EXPECT_GT(rowsWithBoth, 0);
    }
}

TEST(BinomialSpinner, EscEndsTheRunAfterTheCurrentRowStepAndLaterPaintsDrawNothing) {
    const struct {
        const char* what;
        std::vector<tools::ScriptEvent> events;
    } cases[] = {
        // Released while the ball falls: the row step goes on to its spin, then stops.
        {"while the ball falls", {Key(300, "esc"), Key(5000)}},
        // Released as the spin's key: the spin ends, and so does the run.
        {"as the key of a spin", {Key(5000, "esc")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::Harness<> h("binomial-spinner");
        h.platform.AddDialogAnswer({true, {}});
        for (const auto& e : c.events) h.platform.AddKey(e.at, e.key);
        fw::Frame* f = h.Open();
        gfx::Bitmap before;
        size_t texts = 0;
        h.platform.AddCall(60000, [&] {
            before = f->GetView().Bitmap();
            texts = h.texts.size();
            f->GetView().Invalidate(true);
        });
        h.Run();
        const auto& doc = static_cast<demos::CSkinDoc&>(f->GetDocument());
        EXPECT_EQ(doc.m_bStopped, 1);
        EXPECT_EQ(doc.m_bDone, 0);
        for (int16_t n : doc.m_nCounts) EXPECT_EQ(n, 0);
        // The ball stays above the first peg, 48 pixels below the entry, unmoved sideways.
        const gfx::Bitmap& bm = before;
        EXPECT_TRUE(RedNear(bm, kHx, kTy + 48) && RedNear(bm, kHx - 1, kTy + 48) && RedNear(bm, kHx + 1, kTy + 48));
        int red = 0;
        for (int y = kTy + 2; y < 700; ++y) {
            for (int x = 0; x < 1024; ++x) red += bm.At(x, y) == kRed;
        }
        EXPECT_EQ(red, 5);
        // The repaint well after the run drew nothing: the window went white.
        EXPECT_EQ(h.texts.size(), texts);
        EXPECT_EQ(f->GetView().Bitmap().At(500, 600), gfx::RGB(255, 255, 255));
    }
}

TEST(BinomialSpinner, RepaintAfterTheRunShowsBoardAndCountsWithoutSpinnerOrBall) {
    const int64_t time = 77;
    testutil::Harness<> h("binomial-spinner", {1024, 700}, time);
    h.platform.AddDialogAnswer({true, {{"m_nProbChoice", "1"}}});
    for (const auto& e : SpinKeys(24)) h.platform.AddKey(e.at, e.key);
    fw::Frame* f = h.Open();
    std::vector<gfx::TextRecord> runTexts;
    h.platform.AddCall(200000, [&] {
        runTexts.swap(h.texts);
        f->GetView().Invalidate(true);
    });
    h.Run();
    const auto& doc = static_cast<demos::CSkinDoc&>(f->GetDocument());
    ASSERT_EQ(doc.m_bDone, 1);
    const std::vector<int64_t> expected = ExpectedCounts(1, time);

    // The run printed each new count in red over the last one in grey.
    std::vector<std::string> red;
    for (const auto& t : runTexts) {
        if (t.color == kRed) red.push_back(t.text);
    }
    EXPECT_EQ(red.size(), 8u);
    // The repaint: the erased hint, then the count of each non-empty bin at its place.
    ASSERT_FALSE(h.texts.empty());
    EXPECT_EQ(h.texts[0].text, demos::kSpinnerStartHint);
    EXPECT_EQ(h.texts[0].color, kGrey);
    std::vector<gfx::TextRecord> counts(h.texts.begin() + 1, h.texts.end());
    size_t i = 0;
    for (int k = 0; k < 4; ++k) {
        if (expected[k] == 0) continue;
        ASSERT_LT(i, counts.size());
        const gfx::Point p = demos::SkinCountPlace(kHx, kTy, k);
        EXPECT_EQ(counts[i].text, fw::Format("%2d", int(expected[k])));
        EXPECT_EQ(counts[i].x, p.x);
        EXPECT_EQ(counts[i].y, p.y);
        EXPECT_EQ(counts[i].color, kRed);
        ++i;
    }
    EXPECT_EQ(i, counts.size());
    // No dial (the upper left is grey), and red only in the counts' row.
    const gfx::Bitmap& bm = f->GetView().Bitmap();
    for (int y = 0; y <= kDialCentre + kDialRadius; ++y) {
        for (int x = 0; x <= kDialCentre + kDialRadius; ++x) ASSERT_EQ(bm.At(x, y), kGrey) << x << ", " << y;
    }
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 1024; ++x) {
            if (bm.At(x, y) != kRed) continue;
            ASSERT_TRUE(y >= kTy + 368 && y < kTy + 368 + 20) << x << ", " << y;
        }
    }
}

TEST(SpinnerDemonstrations, CancelShowsTheHintAndStartDemoAsksAgain) {
    const struct {
        const char* demo;
        const char* member;  // the third dialog's answer
    } cases[] = {
        {"binomial-spinner", "m_nProbChoice"},
        {"central-spinner", "m_nShape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        testutil::Harness<> h(c.demo);
        h.platform.AddDialogAnswer({false, {}});
        h.platform.AddDialogAnswer({false, {}});
        h.platform.AddDialogAnswer({true, {{c.member, "1"}}});
        fw::Frame* f = h.Open();
        auto flags = [&] {
            fw::Document& d = f->GetDocument();
            if (auto* skin = dynamic_cast<demos::CSkinDoc*>(&d)) {
                return std::pair{skin->m_bShowPrompt, skin->m_nProbChoice};
            }
            auto& slim = dynamic_cast<demos::CSlimDoc&>(d);
            return std::pair{slim.m_bShowPrompt, slim.m_nShape};
        };
        h.Pump();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_FALSE(h.texts.empty());
            EXPECT_EQ(h.texts.back().text, demos::kSpinnerStartHint);
            EXPECT_EQ(h.texts.back().x, 100);
            EXPECT_EQ(h.texts.back().y, 100);
            EXPECT_EQ(h.texts.back().color, gfx::RGB(0, 0, 0));
            EXPECT_EQ(flags().first, 1);
            EXPECT_TRUE(h.app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled);
            h.texts.clear();
            h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
            h.Pump();
        }
        // The third answer was OK: the run began, the command is off.
        EXPECT_EQ(h.platform.dialogsShown, 3);
        EXPECT_EQ(flags(), std::pair(int16_t(0), int16_t(1)));
        EXPECT_FALSE(h.app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled);
    }
}

TEST(BinomialSpinner, AFinishedWindowUncoveredDuringAnotherRunIsPaintedAtOnce) {
    testutil::Harness<> h("binomial-spinner");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddDialogAnswer({true, {}});
    for (const auto& e : SpinKeys(24)) h.platform.AddKey(e.at, e.key);
    fw::Frame* a = h.Open();
    h.platform.AddCall(130000, [&] { h.Open(); });
    // In the second window's first spin: the first window is uncovered.
    h.platform.AddCall(137000, [&] { a->GetView().Invalidate(true); });
    gfx::Color during{};
    h.platform.AddCall(138000, [&] { during = a->GetView().Bitmap().At(kHx, kTy + 470); });
    for (const auto& e : SpinKeys(24, 140000)) h.platform.AddKey(e.at, e.key);
    h.Run();
    ASSERT_EQ(static_cast<demos::CSkinDoc&>(a->GetDocument()).m_bDone, 1);
    // Drawn while the other run went on: board, no dial.
    EXPECT_EQ(during, gfx::RGB(0, 168, 0));
    EXPECT_EQ(a->GetView().Bitmap().At(kHx, kTy + 470), gfx::RGB(0, 168, 0));
    EXPECT_EQ(a->GetView().Bitmap().At(kDialCentre - kDialRadius, kDialCentre), kGrey);
}

TEST(BinomialSpinner, HelpBeforeTheRunDrawsSpinnerAndBoardAndTheRunFollows) {
    testutil::Harness<> h("binomial-spinner");
    h.platform.AddDialogAnswer({false, {}});
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddKey(1000, fw::Key::F1);
    fw::Msg start;
    start.type = fw::MsgType::Command;
    start.window = headless::HeadlessPlatform::kActiveWindow;
    start.wParam = core::ID_START_DEMO;
    h.platform.AddEvent(2000, start);
    for (const auto& e : SpinKeys(24, 7000)) h.platform.AddKey(e.at, e.key);
    fw::Frame* f = h.Open();
    h.Run();
    ASSERT_EQ(h.platform.helpLog.size(), 1u);
    EXPECT_EQ(h.platform.helpLog[0].context, 0x20000u + 116u);
    // The dial was drawn twice: by the paint that held off, and by the run's.
    EXPECT_EQ(h.TextsLike("R").size(), 2u);
    EXPECT_EQ(static_cast<demos::CSkinDoc&>(f->GetDocument()).m_bDone, 1);
}

// Two spinner windows: the second is opened while the first one's run waits for a key.
TEST(SpinnerDemonstrations, TwoSpinnerRunsGoSideBySide) {
    const struct {
        const char* second;
        int keys;  // the second window's run
        uint32_t keyStep;
    } cases[] = {
        {"binomial-spinner", 24, 5000}, {"central-spinner", 7, 100},  // one sample of four spins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        const int64_t time = 1000;
        testutil::Harness<> h("binomial-spinner", {1024, 700}, time);
        auto second = app::MakeTemplate(*app::FindByRenderName(c.second));
        h.platform.AddDialogAnswer({true, {}});
        h.platform.AddDialogAnswer(
            {true, {{c.second == std::string("central-spinner") ? "m_nSamples" : "m_nProbChoice", "1"}}});
        fw::Frame* a = h.Open();
        const fw::WindowId aId = a->Id();
        fw::Frame* b = nullptr;
        std::vector<gfx::TextRecord> bTexts;
        int16_t bDoneWhileA = -1;
        h.platform.AddCall(3000, [&] {
            b = h.app.OpenNew(*second);
            b->GetView().SetTextLog(&bTexts);
            // Keys go to the active window: the first one's, until it has run.
            h.app.SetActiveFrame(aId);
        });
        h.platform.AddCall(150000, [&] { h.app.SetActiveFrame(b->Id()); });
        for (const auto& e : SpinKeys(24)) h.platform.AddKey(e.at, e.key);
        // Just before the first run's last key.
        size_t bBlueWhileA = 0;
        h.platform.AddCall(119000, [&] {
            for (const auto& t : bTexts) bBlueWhileA += t.color == kBlue;
            bDoneWhileA = c.second == std::string("central-spinner")
                              ? static_cast<demos::CSlimDoc&>(b->GetDocument()).m_bDone
                              : static_cast<demos::CSkinDoc&>(b->GetDocument()).m_bDone;
        });
        for (int i = 0; i < c.keys; ++i) h.platform.AddKey(200000 + c.keyStep * i, fw::Key::Space);
        h.Run();
        const auto& docA = static_cast<demos::CSkinDoc&>(a->GetDocument());
        ASSERT_EQ(docA.m_bDone, 1);
        // The first run's spins were its own: nothing reseeded the random source under it.
        EXPECT_EQ(std::vector<int64_t>(std::begin(docA.m_nCounts), std::end(docA.m_nCounts)), ExpectedCounts(0, time));
        // While it ran, the second window drew its dial and labels and waited for its own
        // keys: none of the first window's reached it.
        EXPECT_GT(bBlueWhileA, 0u);
        EXPECT_EQ(bDoneWhileA, 0);
        // Then it ran on its own keys.
        const int16_t bDone = c.second == std::string("central-spinner")
                                  ? static_cast<demos::CSlimDoc&>(b->GetDocument()).m_bDone
                                  : static_cast<demos::CSkinDoc&>(b->GetDocument()).m_bDone;
        EXPECT_EQ(bDone, 1);
        EXPECT_GT(bTexts.size(), 2u);
        if (c.second == std::string("binomial-spinner")) {
            // Seeded when its run began, three seconds on: as if it had run alone.
            const auto& docB = static_cast<demos::CSkinDoc&>(b->GetDocument());
            EXPECT_EQ(std::vector<int64_t>(std::begin(docB.m_nCounts), std::end(docB.m_nCounts)),
                      ExpectedCounts(1, time + 3));
        }
    }
}

TEST(BinomialSpinner, ClosingTheWindowDuringARunEndsItAndANewWindowRuns) {
    testutil::Harness<> h("binomial-spinner");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddDialogAnswer({true, {}});
    fw::Frame* f = h.Open();
    const fw::WindowId id = f->Id();
    fw::Msg close;
    close.type = fw::MsgType::Command;
    close.window = id;
    close.wParam = fw::ID_FILE_CLOSE;
    h.platform.AddEvent(4000, close);  // in the first spin's wait
    fw::Frame* next = nullptr;
    h.platform.AddCall(6000, [&] { next = h.Open(); });
    for (const auto& e : SpinKeys(24, 10000)) h.platform.AddKey(e.at, e.key);
    h.Run();
    EXPECT_EQ(h.app.FindFrame(id), nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<demos::CSkinDoc&>(next->GetDocument()).m_bDone, 1);
}

}  // namespace
