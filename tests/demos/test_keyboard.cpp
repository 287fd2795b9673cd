// The demonstrations that needed the mouse, played with the keyboard alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/render.h"
#include "tools/script.h"

namespace {

tools::RenderResult Play(const std::string& demo, const std::string& events, std::vector<int> answers = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.time = 1000;
    r.answers = std::move(answers);
    std::string error;
    EXPECT_TRUE(tools::ParseEvents(events, &r.events, &error)) << error;
    for (const auto& e : r.events) EXPECT_NE(e.kind, tools::ScriptEvent::Kind::Click);
    for (const auto& e : r.events) EXPECT_NE(e.kind, tools::ScriptEvent::Kind::RightClick);
    return tools::Render(r);
}

double After(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// A drill: Space when ready, Shift+Left to aim at where the target comes in, Space to shoot,
// Space again once the score has been read.
std::string DrillKeys(int trials) {
    std::string out;
    uint32_t t = 500;
    auto key = [&out](uint32_t at, const char* name) { out += std::to_string(at) + " key " + name + "\n"; };
    key(t, "space");
    t += 500;
    for (int i = 0; i < trials; ++i) {
        key(t, "space");
        for (int k = 0; k < 11; ++k) key(t + 5 + uint32_t(k), "shift+left");
        const uint32_t shot = i % 2 == 0 ? 300 : 140;
        key(t + shot, "space");
        t += shot + 400;
        key(t, "space");
        t += 400;
    }
    key(t, "space");
    key(t + 500, "space");
    return out;
}

TEST(Keyboard, RegressionPlacesBothPointsWithTheCrosshair) {
    // Left of the red mark, set with Enter; right of it, set with Space.
    std::string keys;
    uint32_t t = 500;
    auto key = [&](const char* name) {
        keys += std::to_string(t) + " key " + name + "\n";
        t += 100;
    };
    for (int i = 0; i < 5; ++i) key("shift+left");
    key("down");
    key("enter");
    for (int i = 0; i < 10; ++i) key("shift+right");
    key("shift+up");
    key("space");
    const auto line = Play("regression", keys);
    ASSERT_EQ(line.status, tools::RenderResult::Written) << line.message;
    ASSERT_NE(line.description.find("your line has slope"), std::string::npos) << line.description;
    // No line fits better than least squares.
    const double err = After(line.description, "err = "), syx = After(line.description, "Syx = ");
    EXPECT_GT(syx, 0.0);
    EXPECT_GE(err, syx);
    // The line is drawn with its residuals and errors, as after two clicks.
    bool shown = false;
    for (const auto& text : line.texts) shown |= text.text.rfind("err = ", 0) == 0;
    EXPECT_TRUE(shown);

    // Each move of the crosshair is said, in the plot's units: five steps left, one down,
    // then ten right and one up.
    std::vector<double> xs, ys;
    for (const auto& a : line.announcements) {
        if (a.rfind("crosshair at ", 0) != 0) continue;
        xs.push_back(After(a, "x = "));
        ys.push_back(After(a, "y = "));
    }
    ASSERT_EQ(xs.size(), 17u);
    for (int i = 1; i < 5; ++i) EXPECT_LT(xs[i], xs[i - 1]);
    EXPECT_EQ(xs[5], xs[4]);
    EXPECT_LT(ys[5], ys[4]);  // down the page is down the y axis
    for (int i = 6; i < 16; ++i) EXPECT_GT(xs[i], xs[i - 1]);
    EXPECT_GT(ys[16], ys[15]);
    EXPECT_NE(line.announcements.back().find("second point set"), std::string::npos);

    // Esc then shows the fitted line, whose error is Syx.
    const auto answer = Play("regression", keys + std::to_string(t) + " key esc\n");
    ASSERT_NE(answer.description.find("the fitted line has slope"), std::string::npos) << answer.description;
    EXPECT_DOUBLE_EQ(After(answer.description, "err = "), After(answer.description, "Syx = "));
}

TEST(Keyboard, OnePointWaitsForTheSecond) {
    const auto r = Play("regression", "500 key left\n600 key enter\n700 key right\n");
    EXPECT_NE(r.description.find("place your line's two points"), std::string::npos) << r.description;
    for (const auto& text : r.texts) EXPECT_NE(text.text.rfind("err = ", 0), 0u);
}

TEST(Keyboard, BothDrillsArePlayedToTheTable) {
    struct Case {
        const char* demo;
        int trials;
        std::vector<const char*> cells;
    } cases[] = {
        {"anova", 16, {"m_nSlowScores", "m_nFastScores"}},
        {"anova2", 32, {"m_nSlowWholeScores", "m_nFastWholeScores"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo);
        const auto r = Play(c.demo, DrillKeys(c.trials), {fw::IDNO});
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const auto state = nlohmann::json::parse(r.stateJson);
        EXPECT_EQ(state["m_bFinished"], 1);
        EXPECT_EQ(state["m_bAbandoned"], 0);
        // The shots hit: every cell aimed at this way scores.
        for (const char* cell : c.cells) {
            int total = 0;
            for (const auto& v : state[cell]) total += v.get<int>();
            EXPECT_GT(total, 0) << cell;
        }
        EXPECT_NE(r.description.find("Analysis of variance: Source SS df MS F"), std::string::npos);
    }
}

TEST(Keyboard, CorrelationAsksHowManyPairsByKey) {
    // The dialog is answered with what it proposes: one pair.
    for (const char* key : {"p", "shift+f10"}) {
        SCOPED_TRACE(key);
        const auto r = Play("correlation", std::string("500 key ") + key + "\n");
        EXPECT_EQ(r.dialogsShown, 1);
        EXPECT_NE(r.description.find("; the last interchange swapped the y values of "), std::string::npos)
            << r.description;
    }
}

TEST(Keyboard, ArrowsDoNotAnswerHitAnyKey) {
    // Arrows while the drill waits for a key leave it waiting; the Space after them goes on.
    const auto waiting = Play("anova", "500 key left\n600 key shift+down\n", {fw::IDNO});
    EXPECT_EQ(waiting.status, tools::RenderResult::Waiting);
    EXPECT_NE(waiting.description.find("0 of 16 trials shot"), std::string::npos) << waiting.description;
    EXPECT_EQ(waiting.description.find("Hit any key when ready."), std::string::npos) << waiting.description;
}

}  // namespace
