// Each family of demonstrations driven through an events file by the keys' names: the key
// does what the demonstration says it does, and nothing where it has no meaning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_util.h"
#include "tools/render.h"
#include "tools/script.h"

namespace {

struct Script {
    std::string demo;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<int> answers;
    std::string events;  // the events file's text
};

tools::RenderResult Play(const Script& s) {
    tools::RenderRequest r;
    r.demo = s.demo;
    r.time = 7;
    r.sets = s.sets;
    r.answers = s.answers;
    std::string error;
    EXPECT_TRUE(tools::ParseEvents(s.events, &r.events, &error)) << error;
    return tools::Render(r);
}

// The same key at every 100 ms from 100 on, `count` times.
std::string Repeated(const std::string& name, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::to_string(100 * i) + " key " + name + "\n";
    return text;
}

// The formulas shown: each is drawn, then drawn again in the background's colour.
size_t Formulas(const tools::RenderResult& r) {
    size_t n = 0;
    for (const auto& t : r.texts) n += t.text.rfind("(", 0) == 0 ? 1 : 0;
    return n / 2;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(NamedKeys, SamplingSpeedAndStepKeys) {
    const std::vector<std::pair<std::string, std::string>> sets = {{"m_nSamples", "1000"}, {"m_nSampleSize", "5"}};
    // Keypad 0 and the main row's 0 both switch the formula off after the first sample;
    // 9 keeps it on.
    for (const char* zero : {"kp0", "0"}) {
        SCOPED_TRACE(zero);
        const auto r = Play({"central-limit", sets, {}, std::string("1 key ") + zero + "\n"});
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        EXPECT_EQ(Formulas(r), 1u);
        EXPECT_TRUE(Has(r.description, "1000 sample means")) << r.description;
    }
    const auto slow = Play({"central-limit", sets, {}, "1 key 9\n"});
    EXPECT_EQ(Formulas(slow), 1000u);
    // Num Lock steps one sample a key; Esc then ends the stepping and stops the histogram.
    const auto stepped = Play({"central-limit", sets, {}, "1 key numlock\n3000 key numlock\n3500 key esc\n"});
    ASSERT_EQ(stepped.status, tools::RenderResult::Written) << stepped.message;
    EXPECT_TRUE(Has(stepped.description, "Stopped with Esc after")) << stepped.description;
}

TEST(NamedKeys, SpinnersGoOnByAnyKeyAndStopByEsc) {
    // A Central Spinner sample: a key starts it, one a spin, one after it; Esc at the last.
    const auto stopped = Play({"central-spinner", {{"m_nSamples", "1"}}, {}, Repeated("space", 6) + "700 key esc\n"});
    ASSERT_EQ(stopped.status, tools::RenderResult::Written) << stopped.message;
    EXPECT_TRUE(Has(stopped.stateJson, "\"m_bStopped\": 1")) << stopped.stateJson;
    const auto spaced = Play({"central-spinner", {{"m_nSamples", "1"}}, {}, Repeated("space", 7)});
    EXPECT_TRUE(Has(spaced.stateJson, "\"m_bStopped\": 0")) << spaced.stateJson;
    // The Quincunx reads the keypad: keypad 0 runs at full speed, Esc stops the balls.
    const auto quincunx = Play({"binomial", {}, {}, "1 key kp0\n2 key esc\n"});
    EXPECT_TRUE(Has(quincunx.stateJson, "\"m_bStopped\": 1")) << quincunx.stateJson;
    EXPECT_TRUE(Has(quincunx.description, "stopped after 0 of 256 balls")) << quincunx.description;
}

TEST(NamedKeys, CorrelationInterchangesByDigitAndRegressionAnswersByEsc) {
    auto rLines = [](const tools::RenderResult& r) {
        size_t n = 0;
        for (const auto& t : r.texts) n += t.text.rfind("r = ", 0) == 0 ? 1 : 0;
        return n;
    };
    const auto fresh = Play({"correlation", {}, {}, ""});
    const auto digits = Play({"correlation", {}, {}, "100 key 3\n200 key kp5\n"});
    EXPECT_EQ(rLines(digits), rLines(fresh) + 2);
    EXPECT_NE(digits.stateJson, fresh.stateJson);
    const auto letters = Play({"correlation", {}, {}, "100 key a\n200 key left\n300 key esc\n"});
    EXPECT_EQ(letters.stateJson, fresh.stateJson);
    // The arrows move the crosshair, Enter sets a point; Esc shows the least-squares answer.
    const std::string placed = "100 key left\n200 key enter\n300 key right\n400 key right\n500 key enter\n";
    const auto line = Play({"regression", {}, {}, placed});
    const auto answer = Play({"regression", {}, {}, placed + "600 key esc\n"});
    EXPECT_TRUE(Has(line.description, "your line has slope")) << line.description;
    EXPECT_TRUE(Has(answer.description, "the fitted line has slope")) << answer.description;
}

TEST(NamedKeys, DrillsGoOnByAnyKeyAndEndByEsc) {
    // The first key answers "Hit any key"; Space then goes on every two seconds. Esc as the
    // first key ends the session after the trial it starts.
    std::string after;
    for (int s = 5; s < 80; s += 2) after += std::to_string(1000 * s) + " key space\n";
    for (const char* demo : {"anova", "anova2"}) {
        SCOPED_TRACE(demo);
        const auto ended = Play({demo, {}, {fw::IDNO}, "100 key esc\n" + after});
        ASSERT_EQ(ended.status, tools::RenderResult::Written) << ended.message;
        EXPECT_TRUE(Has(ended.stateJson, "\"m_bAbandoned\": 1")) << ended.stateJson;
        const auto going = Play({demo, {}, {fw::IDNO}, "100 key space\n" + after});
        EXPECT_TRUE(Has(going.stateJson, "\"m_bAbandoned\": 0")) << going.stateJson;
    }
}

TEST(NamedKeys, TestingFiguresTakeNoKeys) {
    const std::string keys = "100 key esc\n200 key space\n300 key 1\n400 key kp1\n500 key numlock\n600 key shift+f10\n";
    for (const char* demo : {"alpha", "power"}) {
        SCOPED_TRACE(demo);
        const auto still = Play({demo, {}, {}, ""});
        const auto pressed = Play({demo, {}, {}, keys});
        ASSERT_EQ(pressed.status, tools::RenderResult::Written) << pressed.message;
        EXPECT_EQ(pressed.stateJson, still.stateJson);
        EXPECT_EQ(testutil::Texts(pressed), testutil::Texts(still));
        EXPECT_TRUE(pressed.picture.Pixels() == still.picture.Pixels());
    }
}

}  // namespace
