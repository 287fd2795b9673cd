// Esc stops a sampling run at once, whatever the run waits for: a sample on show at the
// starting pace, or the next key of step mode.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demos/render_util.h"

namespace {

using testutil::KeyEvent;

struct StopCase {
    const char* demo;
    std::vector<tools::ScriptEvent> events;
    uint32_t escAt;  // when Esc is pressed and released
};

class EscStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(EscStops, TheRunAtTheSampleOnShow) {
    const StopCase& c = GetParam();
    tools::RenderRequest r;
    r.demo = c.demo;
    r.time = 1000;
    r.events = c.events;
    const tools::RenderResult result = tools::Render(r);
    ASSERT_EQ(result.status, tools::RenderResult::Written) << result.message;
    const nlohmann::json state = nlohmann::json::parse(result.stateJson);
    EXPECT_EQ(state["m_bDone"], 1);
    // Finished as Esc came, with nothing more shown or waited for.
    EXPECT_EQ(result.endTime, c.escAt);
}

INSTANTIATE_TEST_SUITE_P(Sampling, EscStops,
                         ::testing::Values(
                             // The second formula is on show from 2.5 s to 5 s.
                             StopCase{"central-limit", {KeyEvent(3000, "esc")}, 3000},
                             StopCase{"zentral-limit", {KeyEvent(3000, "esc")}, 3000},
                             StopCase{"students-t", {KeyEvent(3000, "esc")}, 3000},
                             StopCase{"variance", {KeyEvent(3000, "esc")}, 3000},
                             StopCase{"confidence", {KeyEvent(3000, "esc")}, 3000},
                             // At another pace: speed 1 shows each formula for 0.1 s.
                             StopCase{"central-limit", {KeyEvent(1, "1"), KeyEvent(1050, "esc")}, 1050},
                             // In step mode the run waits for a key: Esc is that key.
                             StopCase{"central-limit", {KeyEvent(1, "numlock"), KeyEvent(60000, "esc")}, 60000},
                             StopCase{"confidence", {KeyEvent(1, "numlock"), KeyEvent(60000, "esc")}, 60000}),
                         [](const auto& info) {
                             std::string name = info.param.demo;
                             std::erase(name, '-');
                             return name + std::to_string(info.index);
                         });

}  // namespace
