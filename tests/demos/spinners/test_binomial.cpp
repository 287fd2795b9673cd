#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/spinners/quin.h"
#include "fw/format.h"
#include "fw/keys.h"

namespace {

using testutil::KeyEvent;

constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kRed = gfx::RGB(192, 0, 0);

// 256 balls land one a row step from the 17th step on (ball i, entering after i steps, lands
// every 17 steps), so the last lands after 16 + 256 = 272 steps; each step has 12 sub-steps.
constexpr uint32_t kFrames = 272 * 12;

// A full-speed run with probability of left `p` at calendar time `time`, on the 1024 x 700 page.
std::vector<int64_t> Counts(const std::string& p, int64_t time, tools::RenderResult* out = nullptr) {
    tools::RenderRequest r;
    r.demo = "binomial";
    r.time = time;
    r.sets = {{"m_fProbLeft", p}};
    r.events = {KeyEvent(1, "kp0")};
    tools::RenderResult result = tools::Render(r);
    EXPECT_EQ(result.status, tools::RenderResult::Written) << result.message;
    auto state = nlohmann::json::parse(result.stateJson);
    EXPECT_EQ(state["m_bDone"], 1);
    std::vector<int64_t> counts = state["m_nCounts"];
    if (out) *out = std::move(result);
    return counts;
}

int64_t Sum(const std::vector<int64_t>& v) {
    int64_t s = 0;
    for (int64_t c : v) s += c;
    return s;
}

// Bin k's count position on the 1024 x 700 page: hx = 512, ty = 110.
gfx::Point CountPlace(int k) { return gfx::Point{512 - 192 + 48 * k - 10, 110 + 416}; }

TEST(Binomial, ThresholdSplitsTheRandomValues) {
    const struct {
        float p;
        int16_t threshold;
    } cases[] = {{0.0f, 0}, {0.3f, 9830}, {0.5f, 16384}, {1.0f, 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        const int16_t t = demos::LeftThreshold(c.p);
        EXPECT_EQ(t, c.threshold);
        int left = 0;
        for (int r = 0; r <= 32767; ++r) left += demos::SideStep(r, t) == -2;
        // Exactly the values below the threshold go left; 32767 always goes right.
        EXPECT_EQ(left, c.threshold);
        EXPECT_EQ(demos::SideStep(32767, t), 2);
    }
}

TEST(Binomial, EndProbabilitiesFillTheEndBins) {
    // Probability 0: every move is to the right, into bin 8.
    EXPECT_EQ(Counts("0", 1000), (std::vector<int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 256}));

    // Probability 1: only a random value of 32767 goes right. Find a clock whose run draws
    // exactly one, early enough to belong to a ball that lands (each draw of the first 256
    // steps does, and from the 17th on each step has at least 8); a run draws under 2600.
    std::optional<int64_t> time;
    for (int64_t t = 0; t < 256 && !time; ++t) {
        core::ReseedFromClock(t);
        int found = 0, first = -1;
        for (int i = 0; i < 2600; ++i) {
            if (core::NextRandom() == 32767 && found++ == 0) first = i;
        }
        if (found == 1 && first < 1900) time = t;
    }
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(Counts("1", *time), (std::vector<int64_t>{255, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Binomial, BinCountsFollowTheBinomialDistribution) {
    // Critical values of chi-square at the 0.001 level, by degrees of freedom.
    const std::map<int, double> critical = {{4, 18.47}, {5, 20.52}, {6, 22.46}, {7, 24.32}, {8, 26.12}};
    for (const char* p : {"0.5", "0.3"}) {
        SCOPED_TRACE(p);
        const double right = 1.0 - demos::LeftThreshold(std::stof(p)) / 32768.0;
        std::vector<int64_t> total(9, 0);
        const int runs = 40;
        for (int t = 0; t < runs; ++t) {
            const std::vector<int64_t> c = Counts(p, t);
            ASSERT_EQ(c.size(), 9u);
            EXPECT_EQ(Sum(c), 256) << "time " << t;
            for (int k = 0; k < 9; ++k) total[k] += c[k];
        }
        // Bin k holds the balls with k moves to the right out of 8.
        auto expected = [&](int k) {
            return runs * 256.0 * std::tgamma(9) / (std::tgamma(k + 1) * std::tgamma(9 - k)) * std::pow(right, k) *
                   std::pow(1 - right, 8 - k);
        };
        int groups = 0;
        const double chi2 = testutil::ChiSquare(total, expected, 1, &groups);
        ASSERT_TRUE(critical.count(groups - 1)) << groups;
        EXPECT_LT(chi2, critical.at(groups - 1)) << "bins counted " << groups;
    }
}

TEST(Binomial, CountsArePrintedInPlaceAndOnlyNonEmptyBinsAreRepainted) {
    testutil::Harness<> h("binomial");
    h.platform.AddDialogAnswer({true, {{"m_fProbLeft", "0"}}});
    h.platform.AddKey(1, fw::Key::Numpad0);
    fw::Frame* f = h.Open();
    std::vector<gfx::TextRecord> runTexts;
    uint32_t seed = 0;
    h.platform.AddCall(10000, [&] {
        runTexts.swap(h.texts);
        seed = core::RandomState();
        f->GetView().Invalidate(true);
    });
    h.Run();
    auto& doc = static_cast<demos::CQuinDoc&>(f->GetDocument());
    ASSERT_EQ(doc.m_bDone, 1);
    EXPECT_EQ(core::RandomState(), seed);

    // Each new count of bin 8 replaces the last at the same place, three digits from 100 on.
    std::vector<std::pair<std::string, gfx::Color>> expected;
    for (int n = 1; n <= 256; ++n) {
        if (n > 1) expected.push_back({fw::Format("%2d", n - 1), kGrey});
        expected.push_back({fw::Format("%2d", n), kRed});
    }
    std::vector<std::pair<std::string, gfx::Color>> drawn;
    for (const auto& t : runTexts) {
        if (t.text.rfind("Use", 0) == 0) continue;
        EXPECT_EQ(t.x, CountPlace(8).x) << t.text;
        EXPECT_EQ(t.y, CountPlace(8).y) << t.text;
        drawn.push_back({t.text, t.color});
    }
    EXPECT_EQ(drawn, expected);

    // A repaint, well after the run: the board and the one count, no balls and no entry mark.
    ASSERT_EQ(h.texts.size(), 2u);
    EXPECT_EQ(h.texts[0].text, demos::kQuinStartHint);
    EXPECT_EQ(h.texts[0].color, kGrey);
    EXPECT_EQ(h.texts[1].text, "256");
    EXPECT_EQ(h.texts[1].color, kRed);
    EXPECT_EQ(h.texts[1].x, CountPlace(8).x);
    // Red is only inside the count's box.
    gfx::Bitmap probe(1, 1);
    gfx::Surface measure(probe, {1, 1});
    measure.SelectFont(core::Resources().m_font12);
    const gfx::Size box = measure.GetTextExtent("256");
    const gfx::Bitmap& bm = f->GetView().Bitmap();
    int red = 0;
    for (int y = 0; y < bm.Height(); ++y) {
        for (int x = 0; x < bm.Width(); ++x) {
            if (bm.At(x, y) != kRed) continue;
            ++red;
            const bool inBox = x >= CountPlace(8).x && x < CountPlace(8).x + box.cx && y >= CountPlace(8).y &&
                               y < CountPlace(8).y + box.cy;
            EXPECT_TRUE(inBox) << "red at (" << x << ", " << y << ")";
            if (!inBox) return;
        }
    }
    EXPECT_GT(red, 0);
}

TEST(Binomial, DigitsOfEitherKeyboardSetTheFrameDelay) {
    const struct {
        const char* what;
        fw::Key key;
        int16_t delay;
    } cases[] = {
        {"keypad 0", fw::Key::Numpad0, 0},
        {"keypad 1", fw::Key::Numpad1, 10},
        {"keypad 4", fw::Key::Numpad4, 160},
        {"keypad 9", fw::Key::Numpad9, 810},
        // A laptop's top row: it has no keypad.
        {"main 0", fw::Key::Digit0, 0},
        {"main 5", fw::Key::Digit5, 250},
        {"Home, on the keypad's 7", fw::Key::Home, 160},
        {"keypad 5 with Num Lock off", fw::Key::Clear, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::Harness<> h("binomial");
        h.platform.SetIdleLimit(4000000);
        h.platform.AddDialogAnswer({true, {}});
        h.platform.AddKey(1, c.key);
        fw::Frame* f = h.Open();
        h.Run();
        EXPECT_EQ(static_cast<demos::CQuinDoc&>(f->GetDocument()).m_bDone, 1);
        EXPECT_EQ(static_cast<demos::CQuinView&>(f->GetView()).FrameDelay(), c.delay);
        // The first frame waited the initial 160 ms before the key came; every other
        // frame waits the new delay, or not at all.
        EXPECT_EQ(h.platform.TickCount(), 160 + (kFrames - 1) * uint32_t(c.delay));
    }
}

TEST(Binomial, SpaceStepsOneFrameAtATimeAndAnotherKeyGoesBack) {
    testutil::Harness<> h("binomial");
    h.platform.SetIdleLimit(4000000);
    h.platform.AddDialogAnswer({true, {}});
    // Space at 1 ms: from the next frame on, each waits for a key. Three more Spaces, each
    // a frame; then Enter goes back to the timed pace.
    h.platform.AddKey(1, fw::Key::Space);
    for (uint32_t at : {10000u, 20000u, 30000u}) h.platform.AddKey(at, fw::Key::Space);
    h.platform.AddKey(40000, fw::Key::Enter);
    fw::Frame* f = h.Open();
    auto& view = static_cast<demos::CQuinView&>(f->GetView());
    std::string hintWhileStepping;
    h.platform.AddCall(15000, [&] { hintWhileStepping = view.KeyHint(); });
    h.Run();
    EXPECT_EQ(static_cast<demos::CQuinDoc&>(f->GetDocument()).m_bDone, 1);
    EXPECT_EQ(hintWhileStepping, "Space: next step, any other key: back to the timed pace, Esc stop");
    // Frame 1 timed (160 ms), frames 2 to 5 ended by the keys at 10, 20, 30 and 40 s, and
    // the rest at 160 ms again.
    EXPECT_EQ(h.platform.TickCount(), 40000 + (kFrames - 5) * 160u);
}

TEST(Binomial, EscStopsTheRunAndLaterPaintsShowTheCountsSoFar) {
    const struct {
        const char* what;
        bool fullSpeed;
        int16_t stopped, done;
    } cases[] = {
        {"at the default speed", false, 1, 0},
        {"unseen at full speed", true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::Harness<> h("binomial");
        h.platform.AddDialogAnswer({true, {}});
        if (c.fullSpeed) h.platform.AddKey(1, fw::Key::Numpad0);
        h.platform.AddKey(200050, fw::Key::Escape);
        fw::Frame* f = h.Open();
        size_t texts = 0;
        std::vector<std::string> countsAtStop;
        int ballsAtStop = 0;
        // Esc at 200.05 s comes in frame 1251 (200050 / 160 = 1250.3) and ends the run at
        // the end of its row step, the 105th, whose last frame ends at 105 x 12 x 160 ms.
        const uint32_t stepEnd = 105 * 12 * 160;
        int16_t stoppedBefore = -1, stoppedAfter = -1;
        auto& doc = static_cast<demos::CQuinDoc&>(f->GetDocument());
        h.platform.AddCall(stepEnd - 1, [&] { stoppedBefore = doc.m_bStopped; });
        h.platform.AddCall(stepEnd + 1, [&] { stoppedAfter = doc.m_bStopped; });
        // Well after the run, the window is erased and painted again.
        h.platform.AddCall(400000, [&] {
            for (int y = 0; y < 514; ++y) {
                for (int x = 0; x < 1024; ++x) ballsAtStop += f->GetView().Bitmap().At(x, y) == kRed;
            }
            texts = h.texts.size();
            // The counts in the bins as the run left them: drawn last for each bin.
            std::map<std::pair<int, int>, std::string> bins;
            for (const auto& t : h.texts) {
                if (t.y > 514 && t.color == kRed) bins[{t.x, t.y}] = t.text;
            }
            for (const auto& [place, text] : bins) countsAtStop.push_back(text);
            f->GetView().Invalidate(true);
        });
        h.Run();
        EXPECT_EQ(doc.m_bStopped, c.stopped);
        EXPECT_EQ(doc.m_bDone, c.done);
        if (!c.stopped) continue;
        EXPECT_EQ(stoppedBefore, 0);
        EXPECT_EQ(stoppedAfter, 1);
        // A stopped run keeps no result; its balls were left on the board (above the bins,
        // which start at ty + 404 = 514).
        for (int16_t n : doc.m_nCounts) EXPECT_EQ(n, 0);
        EXPECT_GT(ballsAtStop, 0);
        EXPECT_FALSE(countsAtStop.empty());
        // A later paint: never a white window, but the board, the counts so far and the
        // lines saying the run was stopped.
        EXPECT_FALSE(f->GetView().IsInvalid());
        int white = 0;
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 1024; ++x) white += f->GetView().Bitmap().At(x, y) == gfx::RGB(255, 255, 255);
        }
        EXPECT_EQ(white, 0);
        std::vector<std::string> repainted;
        bool said = false;
        for (size_t i = texts; i < h.texts.size(); ++i) {
            if (h.texts[i].y > 514 && h.texts[i].color == kRed) repainted.push_back(h.texts[i].text);
            said = said || h.texts[i].text == demos::kQuinStopped;
        }
        EXPECT_EQ(repainted, countsAtStop);
        EXPECT_TRUE(said);
    }
}

TEST(Binomial, StartDemoAfterCancelAsksAgainAndThenRuns) {
    testutil::Harness<> h("binomial");
    h.platform.AddDialogAnswer({false, {}});
    fw::Frame* f = h.Open();
    h.Pump();
    auto& doc = static_cast<demos::CQuinDoc&>(f->GetDocument());
    EXPECT_EQ(doc.m_bShowPrompt, 1);
    EXPECT_TRUE(h.app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled);
    ASSERT_FALSE(h.texts.empty());
    EXPECT_EQ(h.texts.back().text, "Use 'Start Demo' on the 'Demo' menu to start the demonstration.");
    EXPECT_EQ(h.texts.back().x, 100);
    EXPECT_EQ(h.texts.back().y, 100);
    EXPECT_EQ(h.texts.back().color, gfx::RGB(0, 0, 0));

    h.platform.AddDialogAnswer({true, {{"m_fProbLeft", "0.25"}}});
    h.platform.AddKey(1, fw::Key::Numpad0);
    h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    EXPECT_EQ(doc.m_bShowPrompt, 0);
    EXPECT_FALSE(h.app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled);
    h.Run();
    EXPECT_EQ(doc.m_fProbLeft, 0.25f);
    EXPECT_EQ(doc.m_bDone, 1);
    EXPECT_EQ(h.platform.dialogsShown, 2);
    // With the probability set, the command opens no dialog.
    h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    EXPECT_EQ(h.platform.dialogsShown, 2);
}

// Records, when the second dialog opens, whether the first window's run had ended.
class SecondWindowPlatform : public headless::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    demos::CQuinDoc* first = nullptr;
    std::optional<int16_t> firstDoneAtSecondDialog;
    void OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) override {
        if (dialogsShown == 1 && first) firstDoneAtSecondDialog = first->m_bDone;
        HeadlessPlatform::OpenDialog(dialog, std::move(done));
    }
};

TEST(Binomial, ASecondWindowRunsBesideTheFirst) {
    testutil::Harness<SecondWindowPlatform> h("binomial");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddDialogAnswer({true, {{"m_fProbLeft", "0"}}});
    h.platform.AddKey(1, fw::Key::Numpad1);  // 10 ms frames
    fw::Frame* a = h.Open();
    h.platform.first = &static_cast<demos::CQuinDoc&>(a->GetDocument());
    fw::Frame* b = nullptr;
    h.platform.AddCall(1000, [&] { b = h.Open(); });
    h.Run();
    ASSERT_NE(b, nullptr);
    // The second window's dialog opened while the first board was still running.
    ASSERT_TRUE(h.platform.firstDoneAtSecondDialog.has_value());
    EXPECT_EQ(*h.platform.firstDoneAtSecondDialog, 0);
    EXPECT_EQ(h.platform.first->m_bDone, 1);
    const auto& second = static_cast<demos::CQuinDoc&>(b->GetDocument());
    EXPECT_EQ(second.m_bDone, 1);
    EXPECT_EQ(second.m_nCounts[8], 256);
}

TEST(Binomial, ClosingTheWindowEndsTheRunWithoutDrawing) {
    testutil::Harness<> h("binomial");
    h.platform.AddDialogAnswer({true, {}});
    fw::Frame* f = h.Open();
    const fw::WindowId id = f->Id();
    gfx::Bitmap atClose;
    size_t textsAtClose = 0;
    h.platform.AddCall(30000, [&] {
        atClose = f->GetView().Bitmap();
        textsAtClose = h.texts.size();
        h.app.CloseFrame(id);
    });
    bool sameAtDestroy = false;
    int16_t done = -1;
    h.platform.onFrameDestroyed = [&](fw::Frame& fr) {
        sameAtDestroy = fr.GetView().Bitmap() == atClose && h.texts.size() == textsAtClose;
        done = static_cast<demos::CQuinDoc&>(fr.GetDocument()).m_bDone;
    };
    h.Run();
    EXPECT_EQ(h.app.FindFrame(id), nullptr);
    EXPECT_TRUE(sameAtDestroy);
    EXPECT_EQ(done, 0);
    EXPECT_LT(h.platform.TickCount(), 31000u);
}

TEST(Binomial, DialogTakesProbabilitiesFromZeroToOne) {
    headless::HeadlessPlatform platform(0, {640, 442});
    fw::App app(platform);
    const std::string range = "Please enter a number between 0 and 1.";
    const struct {
        const char* entry;
        const char* message;  // nullptr: accepted
        float value;
    } cases[] = {
        {"-0.1", range.c_str(), 0},        {"1.5", range.c_str(), 0}, {"abc", "Please enter a number.", 0},
        {"", "Please enter a number.", 0}, {"0", nullptr, 0.0f},      {"1", nullptr, 1.0f},
        {" 0.3 ", nullptr, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.entry + "'");
        demos::CLeftProbDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(1002), "0.5");
        dlg.SetDlgItemText(1002, c.entry);
        dlg.Click(fw::IDOK);
        if (c.message) {
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(dlg.LastError(), c.message);
            EXPECT_EQ(dlg.FocusId(), 1002);
        } else {
            EXPECT_TRUE(dlg.IsEnded());
            EXPECT_EQ(dlg.m_fProbLeft, c.value);
        }
    }
    demos::CLeftProbDlg dlg;
    const fw::DialogTemplate& t = dlg.Template();
    EXPECT_EQ(t.resourceId, 118);
    EXPECT_EQ(t.caption, "Choose Probability of Left");
    EXPECT_EQ(t.w, 186);
    EXPECT_EQ(t.h, 47);
    EXPECT_TRUE(dlg.OnHelp());
    ASSERT_EQ(platform.helpLog.size(), 1u);
    EXPECT_EQ(platform.helpLog[0].context, 0x20000u + 118);
}

TEST(Binomial, SmallReferencePageShowsTheWholeBoard) {
    // On a 640 x 442 main window the board (480 rows) is drawn on a 696 x 480 page.
    tools::RenderResult r;
    {
        tools::RenderRequest q;
        q.demo = "binomial";
        q.page = {640, 442};
        q.time = 1000;
        q.events = {KeyEvent(1, "kp0")};
        r = tools::Render(q);
    }
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const gfx::Size page{696, 480};
    const int hx = 348, ty = 0;
    auto at = [&](int x, int y) { return testutil::At(r, page, x, y); };
    const gfx::Color green = gfx::RGB(0, 168, 0);
    // The body's bottom corners and its top beside the neck are filled; outside is grey.
    EXPECT_EQ(at(hx - 260, ty + 474), green);
    EXPECT_EQ(at(hx + 260, ty + 474), green);
    EXPECT_EQ(at(hx - 10, ty + 3), green);
    EXPECT_EQ(at(hx, ty + 3), kGrey);  // the channel
    EXPECT_EQ(at(10, 470), kGrey);
    // The counts stand at their places on that page.
    for (const auto& t : r.texts) {
        if (t.color != kRed) continue;
        EXPECT_EQ(t.y, ty + 416);
        EXPECT_EQ((t.x + 10 - (hx - 192)) % 48, 0) << t.x;
    }
    const std::vector<int64_t> counts = nlohmann::json::parse(r.stateJson)["m_nCounts"];
    EXPECT_EQ(Sum(counts), 256);
}

}  // namespace
