// Windows whose runs go at the same time, each at its own pace, on the virtual clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "demos/harness.h"
#include "demos/spinners/quin.h"
#include "demos/sampling/cent.h"
#include "tools/render.h"

namespace {

constexpr int64_t kTime = 1000;  // calendar seconds when the program starts
constexpr gfx::Size kPage{1024, 700};

// A key released in one window, whichever is active.
void KeyUpIn(headless::HeadlessPlatform& p, uint32_t at, fw::WindowId window, fw::Key key) {
    fw::Msg m;
    m.type = fw::MsgType::KeyUp;
    m.window = window;
    m.key = key;
    p.AddEvent(at, m);
}
// The sampling demonstrations' full speed.
void FullSpeed(headless::HeadlessPlatform& p, uint32_t at, fw::WindowId window) {
    KeyUpIn(p, at, window, fw::Key::Digit0);
}

std::vector<int64_t> Bins(const fw::Frame& f) {
    const auto& doc = static_cast<const demos::CSamplingDoc&>(f.GetDocument());
    std::vector<int64_t> out;
    if (doc.m_pBins) {
        for (const core::HistBin& b : *doc.m_pBins) out.push_back(int64_t(b.count));
    }
    return out;
}

// The same demonstration alone, from a start at `time`, through the render tool.
nlohmann::json Alone(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets, int64_t time,
                     std::vector<tools::ScriptEvent> events = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.page = kPage;
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    const tools::RenderResult result = tools::Render(r);
    EXPECT_EQ(result.status, tools::RenderResult::Written) << result.message;
    return nlohmann::json::parse(result.stateJson);
}
tools::ScriptEvent KeyEvent(uint32_t at, const char* name) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    EXPECT_TRUE(tools::ParseKeyName(name, &e.key));
    return e;
}

TEST(SideBySide, ThreeRunsAtOnceEachGiveWhatTheyGiveAlone) {
    std::vector<int64_t> binsA, binsB, countsC;
    {
        testutil::Harness<> h("central-limit", kPage, kTime);
        h.platform.SetIdleLimit(4000000);
        auto binomial = app::MakeTemplate(*app::FindByRenderName("binomial"));
        h.platform.AddDialogAnswer({true, {{"m_nSampleSize", "4"}}});
        h.platform.AddDialogAnswer({true, {{"m_nSampleSize", "16"}, {"m_nShape", "2"}}});
        h.platform.AddDialogAnswer({true, {{"m_fProbLeft", "0.3"}}});
        fw::Frame* a = h.Open();
        fw::Frame *b = nullptr, *c = nullptr;
        h.platform.AddCall(2000, [&] { b = h.Open(); });
        h.platform.AddCall(5000, [&] { c = h.app.OpenNew(*binomial); });
        // At 40 s all three are going: each shows a formula or drops balls.
        bool allRunning = false;
        h.platform.AddCall(40000, [&] {
            allRunning = a->GetView().RunInProgress() && b->GetView().RunInProgress() && c->GetView().RunInProgress();
            FullSpeed(h.platform, 40001, a->Id());
            FullSpeed(h.platform, 40001, b->Id());
            KeyUpIn(h.platform, 40001, c->Id(), fw::Key::Numpad0);
        });
        h.Run();
        EXPECT_TRUE(allRunning);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        binsA = Bins(*a);
        binsB = Bins(*b);
        const auto& quin = static_cast<const demos::CQuinDoc&>(c->GetDocument());
        EXPECT_EQ(quin.m_bDone, 1);
        countsC.assign(std::begin(quin.m_nCounts), std::end(quin.m_nCounts));
    }

    // Each alone, from the second its run began.
    const nlohmann::json aloneA = Alone("central-limit", {{"m_nSampleSize", "4"}}, kTime, {KeyEvent(1, "0")});
    const nlohmann::json aloneB = Alone("central-limit", {{"m_nSampleSize", "16"}, {"m_nShape", "2"}}, kTime + 2,
                                        {KeyEvent(1, "0")});
    const nlohmann::json aloneC = Alone("binomial", {{"m_fProbLeft", "0.3"}}, kTime + 5, {KeyEvent(1, "kp0")});
    EXPECT_EQ(binsA, aloneA["m_pBins"].get<std::vector<int64_t>>());
    EXPECT_EQ(binsB, aloneB["m_pBins"].get<std::vector<int64_t>>());
    EXPECT_NE(binsA, binsB);
    EXPECT_EQ(countsC, aloneC["m_nCounts"].get<std::vector<int64_t>>());
}

TEST(SideBySide, TwoRunsStartedInTheSameSecondShowDifferentSamples) {
    std::vector<int64_t> binsA, binsB;
    {
        testutil::Harness<> h("central-limit", kPage, kTime);
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
        fw::Frame* a = h.Open();
        fw::Frame* b = h.Open();
        FullSpeed(h.platform, 10, a->Id());
        FullSpeed(h.platform, 10, b->Id());
        h.Run();
        binsA = Bins(*a);
        binsB = Bins(*b);
    }
    ASSERT_FALSE(binsA.empty());
    EXPECT_NE(binsA, binsB);
    // The first took the second's seed, the second the one of the second after.
    const auto events = std::vector<tools::ScriptEvent>{KeyEvent(10, "0")};
    EXPECT_EQ(binsA,
              Alone("central-limit", {{"m_nSamples", "2000"}}, kTime, events)["m_pBins"].get<std::vector<int64_t>>());
    EXPECT_EQ(
        binsB,
        Alone("central-limit", {{"m_nSamples", "2000"}}, kTime + 1, events)["m_pBins"].get<std::vector<int64_t>>());
}

TEST(SideBySide, AWindowResizedMidRunIsRedrawnAtOnceAndGoesOnAtTheNewSize) {
    // Three halves of the page: the run keeps the font it chose, as a run at that size would.
    const gfx::Size large{1536, 1050};
    auto run = [&](gfx::Size start, std::optional<gfx::Size> resizeTo, gfx::Bitmap* midRun) {
        testutil::Harness<> h("central-limit", kPage, kTime);
        h.platform.SetClientSize(start);
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
        fw::Frame* f = h.Open();
        // Into the fifth formula's wait, well before the next sample at 12.5 s.
        h.platform.AddCall(11000, [&, f] {
            if (resizeTo) f->GetView().SetClientSize(*resizeTo);
            *midRun = f->GetView().Bitmap();
        });
        FullSpeed(h.platform, 11500, f->Id());
        h.Run();
        return f->GetView().Bitmap();
    };
    gfx::Bitmap resizedMid, largeMid;
    const gfx::Bitmap resizedEnd = run(kPage, large, &resizedMid);
    const gfx::Bitmap largeEnd = run(large, std::nullopt, &largeMid);
    ASSERT_EQ(resizedMid.Width(), large.cx);
    EXPECT_TRUE(resizedMid == largeMid);
    EXPECT_TRUE(resizedEnd == largeEnd);
}

TEST(SideBySide, ClosingOneOfTwoRunningWindowsLeavesTheOtherToRunToItsEnd) {
    std::vector<int64_t> binsB;
    {
        testutil::Harness<> h("central-limit", kPage, kTime);
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}, {"m_nShape", "3"}}});
        fw::Frame* a = h.Open();
        const fw::WindowId aId = a->Id();
        fw::Frame* b = nullptr;
        h.platform.AddCall(1500, [&] {
            b = h.Open();
            FullSpeed(h.platform, 9000, b->Id());
        });
        h.platform.AddCall(6000, [&] { h.app.CloseFrame(aId); });
        h.Run();
        EXPECT_EQ(h.app.FindFrame(aId), nullptr);
        ASSERT_NE(b, nullptr);
        const auto& doc = static_cast<const demos::CSamplingDoc&>(b->GetDocument());
        EXPECT_EQ(doc.m_bDone, 1);
        EXPECT_EQ(doc.m_fCount, 2000.0f);
        binsB = Bins(*b);
    }
    EXPECT_EQ(binsB, Alone("central-limit", {{"m_nSamples", "2000"}, {"m_nShape", "3"}}, kTime + 1,
                           {KeyEvent(1, "0")})["m_pBins"]
                         .get<std::vector<int64_t>>());
}

}  // namespace

namespace {

// A calendar that stands still: every run starts in the same second.
class StillCalendar : public headless::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    int64_t CalendarSeconds() override { return kTime; }
};

// Run Again: a window given the first one's settings takes them without its dialog, and
// its run is fresh even when it starts in the second the first one's did.
TEST(SideBySide, AWindowGivenAnothersSettingsRunsAfreshInTheSameSecond) {
    testutil::Harness<StillCalendar> h("central-limit", kPage, kTime);
    h.platform.SetIdleLimit(4000000);
    h.platform.AddDialogAnswer({true, {{"m_nSampleSize", "4"}, {"m_nSamples", "1000"}, {"m_nShape", "0"}}});
    fw::Frame* first = h.Open();
    FullSpeed(h.platform, 1, first->Id());
    h.Pump();
    ASSERT_EQ(Bins(*first).empty(), false);
    const fw::Document::Settings kept = first->GetDocument().KeptSettings();
    ASSERT_TRUE(kept);
    auto again = [&](bool fresh) {
        if (fresh) core::FreshSeedForNextRun();
        fw::Frame* f = h.app.OpenNew(first->GetTemplate());
        f->GetDocument().GiveSettings(kept);
        FullSpeed(h.platform, h.platform.TickCount() + 1, f->Id());
        h.Pump();
        return f;
    };
    // Without asking for a fresh run the seed, and so the run, repeats.
    fw::Frame* same = again(false);
    fw::Frame* fresh = again(true);
    EXPECT_EQ(h.platform.dialogsShown, 1);
    for (const fw::Frame* f : {same, fresh}) {
        const auto& doc = static_cast<const demos::CSamplingDoc&>(f->GetDocument());
        EXPECT_EQ(doc.m_nSampleSize, 4);
        EXPECT_EQ(doc.m_nSamples, 1000);
        EXPECT_EQ(doc.m_nShape, 0);
    }
    EXPECT_EQ(Bins(*same), Bins(*first));
    EXPECT_NE(Bins(*fresh), Bins(*first));
    EXPECT_EQ(Bins(*fresh).size(), Bins(*first).size());
}

}  // namespace
