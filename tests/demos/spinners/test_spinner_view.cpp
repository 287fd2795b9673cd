#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/accelerators.h"
#include "backends/headless/headless_platform.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/spinners/spin_draws.h"
#include "demos/spinners/spin_view.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/keys.h"

namespace {

constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kLight = gfx::RGB(228, 228, 228);
constexpr int kTestResource = 999;
constexpr gfx::Size kPage{1024, 700};

using Draw = testutil::SpinDraw;

// A headless platform that shows the test what the screen shows at every delay, and
// when the loop waits with no timer due (a run waiting for a key).
class ProbePlatform : public headless::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    std::function<void(uint32_t)> onDelay;
    std::function<void(bool timerDue)> onWait;
    void DelayStarted(uint32_t ms) override {
        if (onDelay) onDelay(ms);
        HeadlessPlatform::DelayStarted(ms);
    }
    bool WaitForInput(std::optional<uint32_t> deadline) override {
        if (onWait) onWait(deadline.has_value());
        return HeadlessPlatform::WaitForInput(deadline);
    }
};

// A step of a test run that waits for nothing.
fw::Task<> Do(std::function<void()> step) {
    step();
    co_return;
}
fw::Task<> Then(fw::Task<> first, std::function<void()> step) {
    co_await std::move(first);
    step();
}

// Lives in a run's frame: tells when the frame is destroyed.
struct FrameProbe {
    bool* destroyed;
    ~FrameProbe() { *destroyed = true; }
};
fw::Task<> Probed(fw::Task<> run, bool* destroyed) {
    FrameProbe probe{destroyed};
    co_await std::move(run);
}

class TestSpinView : public demos::CSpinView {
public:
    void OnInitialUpdate() override { SetScaleToFitSize(kPage); }
    // Every paint starts a run of `body`, as a demonstration's paint does.
    void OnDraw(gfx::Surface&) override {
        if (body) StartRun([this](gfx::Surface& dc) { return body(*this, dc); });
    }
    void OnKeyUp(fw::Key, unsigned) override { keyUpAt.push_back(fw::App::Get().GetTickCount()); }
    // One run: the dial, then `spins` spins; each result is kept. `between` runs between
    // two spins, `atEnd` after the last one, both inside the run.
    fw::Task<> Run(gfx::Surface& dc, int16_t sectors, int16_t start, int16_t radius, int spins,
                   std::function<fw::Task<>()> between = {}, std::function<fw::Task<>()> atEnd = {}) {
        static const std::string labels(60, 'x');
        dc.Target().Fill(kGrey);
        ClearStopRequest();
        DrawSpinner(dc, 300, 300, radius, start, sectors, labels.c_str(), 18, 12);
        for (int i = 0; i < spins; ++i) {
            if (i > 0 && between) co_await between();
            results.push_back(co_await Spin(dc));
        }
        if (atEnd) co_await atEnd();
        ClearStopRequest();
    }
    // Until a key is released, as a demonstration's own waits do.
    fw::Task<> WaitForKeyRelease() { co_await fw::KeyReleased(); }
    std::function<fw::Task<>(TestSpinView&, gfx::Surface&)> body;
    std::vector<int16_t> results;
    std::vector<uint32_t> keyUpAt;
};

// A program with one test spinner window.
struct Fixture {
    explicit Fixture(int64_t time = 1000) : platform(time, kPage), app(platform) {
        app.SetAccelerators(app::KivoAccelerators());
        core::InstallResources(core::FrameResources::Create(96, kPage));
        tmpl = std::make_unique<fw::DocTemplate>(
            kTestResource, "\nSpin\nSpin\n\n\n\n", [] { return std::make_unique<fw::Document>(); },
            [] { return std::make_unique<TestSpinView>(); });
    }
    TestSpinView& Open() { return static_cast<TestSpinView&>(app.OpenNew(*tmpl)->GetView()); }
    void Key(uint32_t at, fw::Key key = fw::Key::Space) { platform.AddKey(at, key); }
    // A press and release in one window, whichever is active.
    void KeyTo(uint32_t at, fw::WindowId window, fw::Key key = fw::Key::Space) {
        fw::Msg m;
        m.type = fw::MsgType::KeyDown;
        m.window = window;
        m.key = key;
        platform.AddEvent(at, m);
        m.type = fw::MsgType::KeyUp;
        platform.AddEvent(at, m);
    }

    ProbePlatform platform;
    fw::App app;
    std::unique_ptr<fw::DocTemplate> tmpl;
};

// Which of the 2 x tickCount directions (ticks and half ticks, from the start angle) the
// pointer lies on: probed at 0.9 of the pointer's length, within 2 pixels.
std::vector<int> LitDirections(const TestSpinView& v, int16_t start, int radius) {
    const gfx::Bitmap& bm = v.Bitmap();
    const demos::SpinnerState& S = v.Spinner();
    const double a0 = start * std::numbers::pi / 180.0;
    const double r = 0.9 * (radius - 26);
    std::vector<int> lit;
    for (int j = 0; j < 2 * S.tickCount; ++j) {
        const double a = a0 + j * std::numbers::pi / S.tickCount;
        const int px = int(std::lround(S.centreX + r * std::cos(a))),
                  py = int(std::lround(S.centreY + r * std::sin(a)));
        bool on = false;
        for (int dy = -2; dy <= 2 && !on; ++dy) {
            for (int dx = -2; dx <= 2 && !on; ++dx) on = bm.At(px + dx, py + dy) == kLight;
        }
        if (on) lit.push_back(j);
    }
    return lit;
}

TEST(Spinner, TickTablesFollowTheSectorCount) {
    const struct {
        int16_t n, start;
        int16_t tickCount, perSector, divisor, limit;
    } cases[] = {
        {2, 270, 60, 30, 546, 32760}, {3, 270, 60, 20, 546, 32760}, {4, 315, 60, 15, 546, 32760},
        {5, 270, 60, 12, 546, 32760}, {7, 0, 56, 8, 585, 32760},    {60, 90, 60, 1, 546, 32760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Fixture f;
        TestSpinView& v = f.Open();
        v.body = [&](TestSpinView& self, gfx::Surface& dc) { return self.Run(dc, c.n, c.start, 150, 0); };
        f.app.Run();
        const demos::SpinnerState& S = v.Spinner();
        EXPECT_EQ(S.tickCount, c.tickCount);
        EXPECT_EQ(S.ticksPerSector, c.perSector);
        EXPECT_EQ(S.randomDivisor, c.divisor);
        EXPECT_EQ(S.randomLimit, c.limit);
        // One millisecond a step, a fifth of it more a step at the end.
        EXPECT_EQ(S.baseDelay, demos::kDelayUnitsPerMs);
        EXPECT_EQ(S.delayStep * 5, S.baseDelay);
        // The tips go round clockwise from the start angle at the pointer's length (radius
        // 150 - 26), each coordinate truncated toward the centre.
        for (int k = 0; k <= S.tickCount; ++k) {
            const double a = (c.start + 360.0 * k / S.tickCount) * std::numbers::pi / 180.0;
            EXPECT_NEAR(S.tipX[k], 300 + 124 * std::cos(a), 1.001) << k;
            EXPECT_NEAR(S.tipY[k], 300 + 124 * std::sin(a), 1.001) << k;
        }
    }
}

TEST(Spinner, SectorsRunClockwiseFromTheStartAngleAndThePointerRestsInside) {
    // Where the pointer rests for each target, and which sector that is: the angle of the
    // resting point (clockwise from 3 o'clock, y down) lies strictly inside sector
    // target div ticksPerSector.
    const struct {
        int16_t n, start;
        double centre0;  // the middle of sector 0, in degrees
    } cases[] = {
        {2, 270, 0.0},  // sector 0 is the right half
        {4, 315, 0.0},  // sector 0 is the quarter centred on 3 o'clock
        {3, 270, 330.0},
        {5, 270, 306.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Fixture f;
        TestSpinView& v = f.Open();
        v.body = [&](TestSpinView& self, gfx::Surface& dc) { return self.Run(dc, c.n, c.start, 150, 0); };
        f.app.Run();
        const demos::SpinnerState& S = v.Spinner();
        const double width = 360.0 / c.n;
        for (int t = 0; t < S.tickCount; ++t) {
            const int mx = (S.tipX[t] + S.tipX[t + 1]) / 2, my = (S.tipY[t] + S.tipY[t + 1]) / 2;
            const double angle = std::atan2(my - S.centreY, mx - S.centreX) * 180.0 / std::numbers::pi;
            const int sector = t / S.ticksPerSector;
            // Distance from the sector's middle, folded into (-180, 180].
            double off = std::remainder(angle - (c.centre0 + sector * width), 360.0);
            EXPECT_LT(std::abs(off), width / 2 - 1.0) << "target " << t;
            if (c.n == 2) {
                // Two halves: R on the right, L on the left.
                if (sector == 0) EXPECT_GT(mx, S.centreX) << t;
                else EXPECT_LT(mx, S.centreX) << t;
            }
        }
    }
}

TEST(Spinner, EachSpinShowsEveryStepAndRestsHalfATickPastItsTarget) {
    const int16_t n = 3, start = 270, radius = 200;
    const int spins = 6;
    // At this time the first value drawn is at the limit or above, and is drawn again.
    const int64_t time = 118;
    core::ReseedFromClock(time);
    ASSERT_GE(core::NextRandom(), Draw(n).limit);
    Fixture f(time);
    TestSpinView& v = f.Open();
    std::vector<std::vector<int>> shown(1);  // lit directions at each delay, per spin
    std::vector<std::vector<uint32_t>> waits(1);
    std::vector<std::vector<int>> resting;
    f.platform.onDelay = [&](uint32_t ms) {
        shown.back().push_back(-1);
        const std::vector<int> lit = LitDirections(v, start, radius);
        if (lit.size() == 1) shown.back().back() = lit[0];
        waits.back().push_back(ms);
    };
    f.platform.onWait = [&](bool timerDue) {
        // The run waits for the key that ends a spin: no delay's timer is due.
        if (!v.RunInProgress() || timerDue) return;
        resting.push_back(LitDirections(v, start, radius));
        shown.emplace_back();
        waits.emplace_back();
    };
    for (int i = 1; i <= spins; ++i) f.Key(10000u * i);
    v.body = [&](TestSpinView& self, gfx::Surface& dc) { return self.Run(dc, n, start, radius, spins); };
    f.app.Run();

    ASSERT_EQ(v.results.size(), size_t(spins));
    ASSERT_EQ(resting.size(), size_t(spins));
    core::ReseedFromClock(time);
    const Draw draw(n);
    const int T = draw.tickCount;
    for (int s = 0; s < spins; ++s) {
        SCOPED_TRACE(s);
        const int target = draw.NextTarget();
        // The pointer rests on the half tick after the target, never on a tick (the
        // boundaries are ticks), and the spin answers the sector it rests in.
        ASSERT_EQ(resting[s].size(), 1u);
        EXPECT_EQ(resting[s][0], 2 * target + 1);
        EXPECT_EQ(v.results[s], target / (T / n));
        // One position a step, from tick 0 round three times and on to the target.
        const int last = target + 3 * T;
        ASSERT_EQ(shown[s].size(), size_t(last + 1));
        EXPECT_GE(shown[s].size(), size_t(3 * T + 1));
        EXPECT_LE(shown[s].size(), size_t(4 * T));
        for (int i = 0; i <= last; ++i) ASSERT_EQ(shown[s][i], 2 * (i % T)) << "step " << i;
        // One millisecond a step; over the last 120 a fifth of a millisecond more each
        // step, the fractions carried so that no time is lost.
        int64_t fifths = 0, total = 0;
        for (int i = 0; i <= last; ++i) {
            const int64_t before = fifths / 5;
            fifths += 5 + std::max(0, i - (last - 120) - 1);
            EXPECT_EQ(waits[s][i], uint32_t(fifths / 5 - before)) << "step " << i;
            total += waits[s][i];
        }
        EXPECT_EQ(total, last + 1 + 1428);  // 1428 = 119 x 120 / 2 fifths
    }
    // After the last key release the pointer is gone.
    EXPECT_TRUE(LitDirections(v, start, radius).empty());
}

TEST(Spinner, KeysReleasedWhileThePointerTurnsEndTheWaitAtOnce) {
    Fixture f;
    TestSpinView& v = f.Open();
    uint32_t delays = 0, waited = 0;
    f.platform.onDelay = [&](uint32_t ms) {
        ++delays;
        waited += ms;
    };
    // A press and release of a key just after the spin began; it is queued, not lost.
    f.Key(5);
    uint32_t begun = 0, ended = 0;
    v.body = [&](TestSpinView& self, gfx::Surface& dc) {
        begun = f.platform.TickCount();
        return Then(self.Run(dc, 2, 270, 100, 1), [&] { ended = f.platform.TickCount(); });
    };
    f.app.Run();
    ASSERT_EQ(v.results.size(), 1u);
    // The key does not change where the pointer comes to rest.
    core::ReseedFromClock(1000);
    const Draw draw(2);
    EXPECT_EQ(v.results[0], draw.NextTarget() / (draw.tickCount / 2));
    // The release stayed queued while the pointer turned and ended the spin's wait; it was
    // the run's, so the view's handler never saw it.
    EXPECT_TRUE(v.keyUpAt.empty());
    EXPECT_GE(delays, 181u);
    EXPECT_EQ(ended - begun, waited);
    EXPECT_EQ(waited, delays + 1428);
}

TEST(Spinner, HelpRequestsStopOnlyTheirOwnRun) {
    // F1 is a help request (the frame shows the topic as well); space is any other key.
    const struct {
        const char* what;
        bool f1InSpin;                 // F1 instead of the first spin's key
        bool f1Between;                // F1 released in a wait between the two spins
        bool f1BeforeRun;              // F1 on the window before its run
        bool secondRun;                // F1 between runs: the spin of a second run
        bool otherWindow;              // the F1 between the spins goes to another spinner window
        std::vector<int16_t> stopped;  // which results are SPIN_STOPPED
    } cases[] = {
        {"during a spin's wait", true, false, false, false, false, {1, 0}},
        {"before a spin: reported by that spin after its wait", false, true, false, false, false, {0, 1}},
        {"before the run", false, false, true, false, false, {0, 0}},
        {"after a run's last spin, in its last wait", false, false, false, true, false, {0, 0}},
        {"in another spinner window during the run", false, true, false, false, true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        TestSpinView& v = f.Open();
        // Keys go to the spinner window; the F1 between the spins to another one.
        const fw::WindowId other = c.otherWindow ? f.Open().Id() : v.Id();
        uint32_t secondSpinStart = 0, secondSpinEnd = 0;
        if (c.f1BeforeRun) {
            f.KeyTo(1000, v.Id(), fw::Key::F1);
            f.platform.AddCall(2000, [&] { v.Invalidate(false); });
        }
        f.KeyTo(10000, v.Id(), c.f1InSpin ? fw::Key::F1 : fw::Key::Space);
        if (c.f1Between || c.secondRun) f.KeyTo(20000, other, fw::Key::F1);
        if (c.otherWindow) f.KeyTo(20000, v.Id());
        f.KeyTo(30000, v.Id());
        int paints = 0;
        v.body = [&](TestSpinView& self, gfx::Surface& dc) -> fw::Task<> {
            ++paints;
            if (c.f1BeforeRun && paints == 1) return Do([] {});  // the first paint: no run yet
            if (c.secondRun) {
                // Two runs of one spin; the first waits for F1 after its spin.
                if (paints == 1) {
                    return Then(self.Run(dc, 3, 270, 100, 1, {}, [&] { return self.WaitForKeyRelease(); }),
                                [&] { self.Invalidate(false); });
                }
                return self.Run(dc, 3, 270, 100, 1);
            }
            return Then(self.Run(dc, 3, 270, 100, 2,
                                 [&]() -> fw::Task<> {
                                     if (c.f1Between) {
                                         return Then(self.WaitForKeyRelease(),
                                                     [&] { secondSpinStart = f.platform.TickCount(); });
                                     }
                                     return Do([&] { secondSpinStart = f.platform.TickCount(); });
                                 }),
                        [&] { secondSpinEnd = f.platform.TickCount(); });
        };
        f.app.Run();
        ASSERT_EQ(v.results.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            if (c.stopped[i]) {
                EXPECT_EQ(v.results[i], demos::SPIN_STOPPED) << i;
            } else {
                EXPECT_TRUE(v.results[i] >= 0 && v.results[i] < 3) << i << ": " << v.results[i];
            }
        }
        if (c.f1Between && !c.otherWindow) {
            // The request came before the second spin and was reported after its key.
            EXPECT_GE(secondSpinStart, 20000u);
            EXPECT_GE(secondSpinEnd, 30000u);
        }
        // Every F1 still opened the window's help topic.
        const size_t f1s = size_t(c.f1InSpin) + size_t(c.f1Between || c.secondRun) + size_t(c.f1BeforeRun);
        ASSERT_EQ(f.platform.helpLog.size(), f1s);
        for (const auto& h : f.platform.helpLog) EXPECT_EQ(h.context, 0x20000u + kTestResource);
        EXPECT_EQ(v.Spinner().stopRequested, 0);
    }
}

TEST(Spinner, ClosingTheWindowDuringASpinDestroysItsRunWhereItWaits) {
    Fixture f;
    TestSpinView& v = f.Open();
    const fw::WindowId id = v.Id();
    fw::Msg close;
    close.type = fw::MsgType::Command;
    close.window = id;
    close.wParam = fw::ID_FILE_CLOSE;
    f.platform.AddEvent(10000, close);
    f.Key(20000);
    bool frameGone = false, ranOn = false;
    gfx::Bitmap atClose;
    size_t resultsAtClose = 99;
    f.platform.AddCall(10000, [&] {
        atClose = v.Bitmap();
        resultsAtClose = v.results.size();
    });
    v.body = [&](TestSpinView& self, gfx::Surface& dc) {
        return Probed(Then(self.Run(dc, 3, 270, 100, 2), [&] { ranOn = true; }), &frameGone);
    };
    bool sameAtDestroy = false;
    f.platform.onFrameDestroyed = [&](fw::Frame& fr) { sameAtDestroy = fr.GetView().Bitmap() == atClose; };
    f.app.Run();
    // The first spin was waiting for its key when the window closed: the run's frame was
    // destroyed there, and nothing after it ran or drew.
    EXPECT_EQ(resultsAtClose, 0u);
    EXPECT_TRUE(frameGone);
    EXPECT_FALSE(ranOn);
    EXPECT_TRUE(sameAtDestroy);
    EXPECT_EQ(f.app.FindFrame(id), nullptr);
}

TEST(Spinner, SectorsComeUpWithTheirProbabilities) {
    // Chi-square critical values at the 0.001 level, by degrees of freedom.
    const std::map<int, double> critical = {{1, 10.83}, {2, 13.82}, {3, 16.27}, {4, 18.47}};
    const int spins = 300;
    for (int16_t n = 2; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Fixture f(100 + n);
        TestSpinView& v = f.Open();
        for (int i = 1; i <= spins; ++i) f.Key(10000u * i);
        v.body = [&](TestSpinView& self, gfx::Surface& dc) { return self.Run(dc, n, 270, 60, spins); };
        f.app.Run();
        ASSERT_EQ(v.results.size(), size_t(spins));
        std::vector<int> counts(n, 0);
        for (int16_t r : v.results) {
            ASSERT_TRUE(r >= 0 && r < n) << r;
            ++counts[r];
        }
        double chi2 = 0;
        for (int c : counts) chi2 += (c - double(spins) / n) * (c - double(spins) / n) / (double(spins) / n);
        EXPECT_LT(chi2, critical.at(n - 1));
    }
}

}  // namespace
