#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/keys.h"

namespace {

// A view that records what reaches it and can run a nested wait in its paint.
class ProbeView : public fw::View {
public:
    std::vector<std::string> log;
    bool waitInPaint = false;
    bool sawStop = false;
    void OnDraw(gfx::Surface&) override {
        log.push_back("paint");
        if (!waitInPaint) return;
        waitInPaint = false;
        // A run that pumps until a key release of Esc or until it must stop.
        fw::App& app = fw::App::Get();
        for (;;) {
            fw::Msg m;
            app.GetMessage(m);
            if (MustStop()) {
                sawStop = true;
                log.push_back("stopped");
                return;
            }
            if (m.type == fw::MsgType::KeyUp && (m.flags & 0xFF) == 1) {
                log.push_back("esc");
                return;
            }
            if (!app.TranslateMessage(m)) app.DispatchMessage(m);
            if (MustStop()) {
                sawStop = true;
                log.push_back("stopped");
                return;
            }
        }
    }
    void OnKeyUp(int vk, int, unsigned) override { log.push_back("keyup " + std::to_string(vk)); }
    void OnTimer(int id) override { log.push_back("timer " + std::to_string(id)); }
    bool OnHelp() override {
        log.push_back("help");
        return false;
    }
};

class ProbeDoc : public fw::Document {};

class AppTest : public ::testing::Test {
protected:
    headless::HeadlessPlatform platform{0, gfx::Size{200, 100}};
    fw::App app{platform};
    fw::DocTemplate tmpl{4, "\nProbe\nProbe Demonstration\n\n\n\n",
                         [] { return std::make_unique<ProbeDoc>(); },
                         [] { return std::make_unique<ProbeView>(); }};
    ProbeView& Open() {
        fw::Frame* f = app.OpenNew(tmpl);
        return static_cast<ProbeView&>(f->GetView());
    }
};

TEST_F(AppTest, NewWindowsAreTitledAndPaintedOnce) {
    ProbeView& a = Open();
    ProbeView& b = Open();
    EXPECT_EQ(a.GetFrame()->Title(), "Probe1");
    EXPECT_EQ(b.GetFrame()->Title(), "Probe2");
    app.Run();   // the script is empty: the program idles, then the runner stops it
    EXPECT_EQ(a.log, std::vector<std::string>{"paint"});
    EXPECT_EQ(b.log, std::vector<std::string>{"paint"});
    EXPECT_FALSE(platform.waiting());
}

TEST_F(AppTest, TimersFireOnTheVirtualClockAndStopWhenKilled) {
    ProbeView& v = Open();
    app.SetTimer(v.Id(), 7, 250);
    platform.SetIdleLimit(1000);
    fw::Msg m;
    std::vector<uint32_t> at;
    while (app.GetMessage(m)) {
        if (m.type == fw::MsgType::Timer) {
            at.push_back(app.GetTickCount());
            if (at.size() == 3) app.KillTimer(v.Id(), 7);
        }
        app.DispatchMessage(m);
    }
    EXPECT_EQ(at, (std::vector<uint32_t>{250, 500, 750}));
}

TEST_F(AppTest, ClosingAWindowDuringItsRunUnwindsTheRunFirst) {
    ProbeView& v = Open();
    v.waitInPaint = true;
    fw::WindowId id = v.Id();
    fw::Msg close;
    close.type = fw::MsgType::Close;
    close.window = id;
    platform.AddEvent(100, close);
    app.Run();
    // The frame is gone, and the run saw the request before it went.
    EXPECT_EQ(app.FindFrame(id), nullptr);
    EXPECT_FALSE(platform.waiting());
}

TEST_F(AppTest, RunWaitingForAKeyThatNeverComesIsReportedAsWaiting) {
    ProbeView& v = Open();
    v.waitInPaint = true;
    bool called = false;
    platform.onStuck = [&](bool waiting) { called = waiting; };
    app.Run();
    EXPECT_TRUE(called);
    EXPECT_TRUE(platform.waiting());
    EXPECT_TRUE(v.sawStop);
}

TEST_F(AppTest, EscDuringARunReachesTheRunAndF1BecomesAHelpRequest) {
    ProbeView& v = Open();
    v.waitInPaint = true;
    app.SetAccelerators({{fw::VK_F1, 0, fw::ID_HELP}});
    platform.AddKey(10, fw::VK_F1, fw::PcScanCode(fw::VK_F1));
    platform.AddKey(20, fw::VK_ESCAPE, 1);
    app.Run();
    // F1 went through the view (which declined) to the demonstration's topic.
    EXPECT_EQ(v.log, (std::vector<std::string>{"paint", "help", "keyup 112", "esc"}));
    ASSERT_EQ(platform.helpLog.size(), 1u);
    EXPECT_EQ(platform.helpLog[0].context, 0x20004u);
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
    app.DispatchMessage(m);   // validates first, so it does not clear this request
    v.Invalidate(false);
    ASSERT_TRUE(app.PeekMessage(m));
    EXPECT_EQ(m.type, fw::MsgType::Paint);
}

}  // namespace
