#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/keys.h"
#include "fw/run.h"

namespace {

// A view that records what reaches it.
class ProbeView : public fw::View {
public:
    std::vector<std::string> log;
    std::vector<uint32_t> timerAt;
    int killTimerAfter = 0;  // kills timer 7 after that many ticks
    void OnDraw(gfx::Surface&) override { log.push_back("paint"); }
    void OnKeyUp(fw::Key key, unsigned) override {
        log.push_back(key == fw::Key::F1       ? "keyup F1"
                      : key == fw::Key::Escape ? "keyup Esc"
                      : key == fw::Key::Digit5 ? "keyup 5"
                      : key == fw::Key::Digit0 ? "keyup 0"
                                               : "keyup other");
        keyUpAt.push_back(fw::App::Get().GetTickCount());
    }
    void OnLButtonDown(unsigned, gfx::Point) override { log.push_back("press"); }
    std::vector<uint32_t> keyUpAt;
    void OnTimer(int id) override {
        log.push_back("timer " + std::to_string(id));
        timerAt.push_back(fw::App::Get().GetTickCount());
        if (int(timerAt.size()) == killTimerAfter) fw::App::Get().KillTimer(Id(), 7);
    }
    bool OnHelp() override {
        log.push_back("help");
        return false;
    }
};

// Something a run holds while it waits: its destructor says the run has unwound.
struct UnwindProbe {
    bool* unwound;
    ~UnwindProbe() { *unwound = true; }
};

// A run that waits for key releases until Esc's, logging into its view.
fw::Task<> UntilEsc(ProbeView* view, bool* unwound) {
    UnwindProbe probe{unwound};
    for (;;) {
        const fw::Msg m = co_await fw::KeyReleased();
        if (m.key == fw::Key::Escape) {
            view->log.push_back("esc");
            co_return;
        }
    }
}

// A run that waits for one key press and logs it into its view.
fw::Task<> OnePress(ProbeView* view) {
    const fw::Msg m = co_await fw::KeyPressed();
    view->log.push_back(m.key == fw::Key::Digit5 ? "press 5" : "press other");
}

class ProbeDoc : public fw::Document {};

class AppTest : public ::testing::Test {
protected:
    headless::HeadlessPlatform platform{0, gfx::Size{200, 100}};
    fw::App app{platform};
    fw::DocTemplate tmpl{4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
                         [] { return std::make_unique<ProbeView>(); }};
    ProbeView& Open() {
        fw::Frame* f = app.OpenNew(tmpl);
        return static_cast<ProbeView&>(f->GetView());
    }
};

TEST_F(AppTest, NewWindowsAreTitledAndPaintedOnce) {
    ProbeView& a = Open();
    ProbeView& b = Open();
    EXPECT_EQ(a.GetFrame()->Title(), "Probe 1");
    EXPECT_EQ(b.GetFrame()->Title(), "Probe 2");
    app.Run();  // the script is empty: the program idles, then the runner stops it
    EXPECT_EQ(a.log, std::vector<std::string>{"paint"});
    EXPECT_EQ(b.log, std::vector<std::string>{"paint"});
    EXPECT_FALSE(platform.waiting());
}

TEST_F(AppTest, TimersFireOnTheVirtualClockAndStopWhenKilled) {
    ProbeView& v = Open();
    app.SetTimer(v.Id(), 7, 250);
    v.killTimerAfter = 3;
    platform.SetIdleLimit(1000);
    app.Run();
    EXPECT_EQ(v.timerAt, (std::vector<uint32_t>{250, 500, 750}));
    EXPECT_EQ(v.log, (std::vector<std::string>{"paint", "timer 7", "timer 7", "timer 7"}));
}

TEST_F(AppTest, ClosingAWindowDuringItsRunUnwindsTheRunFirst) {
    ProbeView& v = Open();
    bool unwound = false;
    ASSERT_TRUE(v.StartRun(UntilEsc(&v, &unwound)));
    fw::WindowId id = v.Id();
    fw::Msg close;
    close.type = fw::MsgType::Close;
    close.window = id;
    platform.AddEvent(100, close);
    app.Run();
    // The frame is gone, and the run was destroyed where it waited.
    EXPECT_EQ(app.FindFrame(id), nullptr);
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(app.HasRuns());
    EXPECT_FALSE(platform.waiting());
}

TEST_F(AppTest, RunWaitingForAKeyThatNeverComesIsReportedAsWaiting) {
    ProbeView& v = Open();
    bool unwound = false;
    ASSERT_TRUE(v.StartRun(UntilEsc(&v, &unwound)));
    bool called = false;
    platform.onStuck = [&](bool waiting) { called = waiting; };
    app.Run();
    EXPECT_TRUE(called);
    EXPECT_TRUE(platform.waiting());
    // Still waiting when the loop gave up; it unwinds when its window goes.
    EXPECT_TRUE(v.RunInProgress());
    EXPECT_FALSE(unwound);
    app.CloseAllFrames();
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(app.HasRuns());
}

// A run that waits an hour at a time, `hours` times (for ever when negative).
fw::Task<> Hours(int hours, int* waited) {
    for (int i = 0; hours < 0 || i < hours; ++i) {
        co_await fw::Wait(3600000);
        ++*waited;
    }
}

TEST_F(AppTest, ARunOfDaysGoesToItsEnd) {
    ProbeView& v = Open();
    int waited = 0;
    ASSERT_TRUE(v.StartRun(Hours(24 * 6, &waited)));
    app.Run();
    EXPECT_EQ(waited, 24 * 6);
    EXPECT_EQ(platform.TickCount(), 6u * 24u * 3600000u);
    EXPECT_FALSE(platform.waiting());
    EXPECT_TRUE(platform.problems.empty());
    EXPECT_FALSE(app.HasRuns());
}

TEST_F(AppTest, ARunThatNeverEndsIsCutOffAndSaysSo) {
    ProbeView& v = Open();
    int waited = 0;
    ASSERT_TRUE(v.StartRun(Hours(-1, &waited)));
    app.Run();
    EXPECT_EQ(uint32_t(waited), headless::HeadlessPlatform::kRunLimitMs / 3600000u);
    EXPECT_TRUE(platform.waiting());
    ASSERT_EQ(platform.problems.size(), 1u);
    EXPECT_EQ(platform.problems[0].kind, headless::HeadlessPlatform::Problem::Kind::NeverEnds);
    EXPECT_NE(platform.problems[0].message.find("the run was cut off"), std::string::npos);
    app.CloseAllFrames();
}

TEST_F(AppTest, EscDuringARunReachesTheRunAndF1BecomesAHelpRequest) {
    ProbeView& v = Open();
    app.PumpPending();  // the first paint, before the run owns the picture
    bool unwound = false;
    ASSERT_TRUE(v.StartRun(UntilEsc(&v, &unwound)));
    EXPECT_FALSE(v.StartRun(UntilEsc(&v, &unwound)));  // one run at a time
    app.SetAccelerators({{fw::Key::F1, 0, fw::ID_HELP}});
    platform.AddKey(10, fw::Key::F1);
    platform.AddKey(20, fw::Key::Escape);
    app.Run();
    // F1 went through the view (which declined) to the demonstration's topic; each release
    // ended the run's wait and was the run's alone: the view's handler saw neither.
    EXPECT_EQ(v.log, (std::vector<std::string>{"paint", "help", "esc"}));
    ASSERT_EQ(platform.helpLog.size(), 1u);
    EXPECT_EQ(platform.helpLog[0].context, 0x20004u);
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(v.RunInProgress());
    EXPECT_FALSE(platform.waiting());
}

TEST_F(AppTest, AKeyGoesToTheRunWaitingForItOrElseToTheView) {
    ProbeView& v = Open();
    app.PumpPending();
    ASSERT_TRUE(v.StartRun(OnePress(&v)));
    // The press of 5 ends the run's wait and is the run's; its release, with no run waiting
    // for it, is the view's, as are both halves of Esc after the run.
    platform.AddKey(10, fw::Key::Digit5);
    platform.AddKey(20, fw::Key::Escape);
    app.Run();
    EXPECT_EQ(v.log, (std::vector<std::string>{"paint", "press 5", "keyup 5", "keyup Esc"}));
    EXPECT_FALSE(v.RunInProgress());
}

// Two windows side by side: what one of them holds (the mouse, a delay) is its own.
fw::Msg To(fw::WindowId window, fw::MsgType type, fw::Key key = fw::Key::None) {
    fw::Msg m;
    m.type = type;
    m.window = window;
    m.key = key;
    return m;
}

TEST_F(AppTest, TheWindowHoldingTheMouseTakesMouseInputOnly) {
    ProbeView& a = Open();
    ProbeView& b = Open();
    app.PumpPending();
    app.SetCapture(b.Id());
    app.Post(To(a.Id(), fw::MsgType::KeyUp, fw::Key::Digit0));
    app.Post(To(a.Id(), fw::MsgType::LButtonDown));
    app.PumpPending();
    EXPECT_EQ(a.log, (std::vector<std::string>{"paint", "keyup 0"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"paint", "press"}));
}

fw::Task<> Pause(ProbeView* view, uint32_t ms) {
    co_await fw::Delay(ms);
    view->log.push_back("delay over");
}

TEST_F(AppTest, ADelayInOneWindowHoldsThatWindowsInputAlone) {
    ProbeView& a = Open();
    ProbeView& b = Open();
    app.PumpPending();
    ASSERT_TRUE(a.StartRun(Pause(&a, 1000)));
    platform.AddEvent(10, To(b.Id(), fw::MsgType::KeyUp, fw::Key::Escape));
    platform.AddEvent(20, To(a.Id(), fw::MsgType::KeyUp, fw::Key::Escape));
    app.Run();
    // B's key at once; A's waits for its delay to end.
    EXPECT_EQ(b.keyUpAt, std::vector<uint32_t>{10});
    ASSERT_EQ(a.keyUpAt.size(), 1u);
    EXPECT_GE(a.keyUpAt[0], 1000u);
    EXPECT_EQ(a.log, (std::vector<std::string>{"paint", "delay over", "keyup Esc"}));
}

TEST_F(AppTest, ATurnAtATimeDoesWhatTheLoopDoesAndNeverWaits) {
    // A host with its own event loop: it turns the loop until idle, then moves the clock to
    // the next timer or input itself, as a browser's timeout would.
    ProbeView& v = Open();
    // The first paint, before the run owns the picture: one busy turn, then idle.
    EXPECT_EQ(app.Turn(), fw::App::TurnResult::Busy);
    EXPECT_EQ(app.Turn(), fw::App::TurnResult::Idle);
    EXPECT_EQ(v.log, std::vector<std::string>{"paint"});
    bool unwound = false;
    ASSERT_TRUE(v.StartRun(UntilEsc(&v, &unwound)));
    app.SetTimer(v.Id(), 7, 250);
    v.killTimerAfter = 2;
    platform.AddKey(600, fw::Key::Escape);
    int idles = 0;
    for (int turns = 0; turns < 1000; ++turns) {
        const fw::App::TurnResult r = app.Turn();
        ASSERT_NE(r, fw::App::TurnResult::Quit);
        if (r == fw::App::TurnResult::Busy) continue;
        ++idles;
        if (!platform.WaitForInput(app.NextTimerDue())) break;
    }
    EXPECT_EQ(v.timerAt, (std::vector<uint32_t>{250, 500}));
    EXPECT_EQ(v.log, (std::vector<std::string>{"paint", "timer 7", "timer 7", "esc"}));
    EXPECT_TRUE(unwound);
    EXPECT_GE(idles, 3);  // before each timer and before the key
    app.PostQuitMessage(0);
    EXPECT_EQ(app.Turn(), fw::App::TurnResult::Quit);
}

TEST_F(AppTest, MessagesForAClosedWindowAreDropped) {
    ProbeView& v = Open();
    fw::WindowId id = v.Id();
    app.CloseFrame(id);
    fw::Msg key;
    key.type = fw::MsgType::KeyUp;
    key.window = id;
    app.Post(key);
    app.Run();
    EXPECT_EQ(app.FindFrame(id), nullptr);
}

TEST_F(AppTest, InvalidationDuringAPaintAsksForAnotherPaint) {
    ProbeView& v = Open();
    fw::Msg m;
    ASSERT_TRUE(app.PeekMessage(m));
    EXPECT_EQ(m.type, fw::MsgType::Paint);
    v.Invalidate(false);
    app.DispatchMessage(m);  // validates first, so it does not clear this request
    v.Invalidate(false);
    ASSERT_TRUE(app.PeekMessage(m));
    EXPECT_EQ(m.type, fw::MsgType::Paint);
}

}  // namespace
