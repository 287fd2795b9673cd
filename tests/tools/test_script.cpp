// The events file: the lines it takes, the lines it refuses (naming them), and the order
// its input reaches the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/keys.h"
#include "tool_test_util.h"
#include "tools/script.h"

namespace {

using Kind = tools::ScriptEvent::Kind;

// Each row pairs one line with the event it must become. Key, point and command are compared only
// for the kinds that carry them, so the placeholders in the other columns are never checked; the
// member count is compared for every row.
TEST(EventsFile, GoodLinesBecomeTheirEvents) {
    const struct {
        const char* line;
        Kind kind;
        uint32_t at;
        fw::Key key;
        unsigned mods;
        int command;
        gfx::Point pt;
        size_t members;
    } cases[] = {
        {"0 key 5", Kind::Key, 0, fw::Key::Digit5, 0, 0, {}, 0},
        {"10 key kp5", Kind::Key, 10, fw::Key::Numpad5, 0, 0, {}, 0},
        {"20 key esc", Kind::Key, 20, fw::Key::Escape, 0, 0, {}, 0},
        {"30 key f1", Kind::Key, 30, fw::Key::F1, 0, 0, {}, 0},
        {"40 key space", Kind::Key, 40, fw::Key::Space, 0, 0, {}, 0},
        {"50 key enter", Kind::Key, 50, fw::Key::Enter, 0, 0, {}, 0},
        {"60 key numlock", Kind::Key, 60, fw::Key::NumLock, 0, 0, {}, 0},
        {"70 key q", Kind::Key, 70, fw::Key::Q, 0, 0, {}, 0},
        {"  80\tkey   Q  ", Kind::Key, 80, fw::Key::Q, 0, 0, {}, 0},
        {"85 key f10", Kind::Key, 85, fw::Key::F10, 0, 0, {}, 0},
        {"86 key shift+f10", Kind::Key, 86, fw::Key::F10, fw::kModShift, 0, {}, 0},
        {"87 key shift+left", Kind::Key, 87, fw::Key::Left, fw::kModShift, 0, {}, 0},
        {"88 key down", Kind::Key, 88, fw::Key::Down, 0, 0, {}, 0},
        {"90 click 10 -20", Kind::Click, 90, fw::Key::None, 0, 0, {10, -20}, 0},
        {"100 rclick 32767 -32767", Kind::RightClick, 100, fw::Key::None, 0, 0, {32767, -32767}, 0},
        {"110 command 57665", Kind::Command, 110, fw::Key::None, 0, 57665, {}, 0},
        {"120 command 0", Kind::Command, 120, fw::Key::None, 0, 0, {}, 0},
        {"2147483647 dialog ok m_nSamples=1000 m_nShape=2", Kind::DialogOk, 2147483647u, fw::Key::None, 0, 0, {}, 2},
        {"130 dialog cancel", Kind::DialogCancel, 130, fw::Key::None, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<tools::ScriptEvent> events;
        std::string error;
        // The comment and the blank line ahead of the row must give no event of their own, which
        // is why exactly one event is expected below.
        ASSERT_TRUE(tools::ParseEvents(std::string("# a comment\n\n") + c.line + "\n", &events, &error)) << error;
        // The count is asserted rather than expected because events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        const tools::ScriptEvent& e = events[0];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.at, c.at);
        if (c.kind == Kind::Key) {
            EXPECT_EQ(e.key, c.key);
            EXPECT_EQ(e.mods, c.mods);
        }
        if (c.kind == Kind::Click || c.kind == Kind::RightClick) EXPECT_EQ(e.pt, c.pt);
        if (c.kind == Kind::Command) EXPECT_EQ(e.command, c.command);
        EXPECT_EQ(e.members.size(), c.members);
    }
}

// Shared by the two tests below, one on the parser and one on the tool. The second column is the
// middle of the message, between the line number and the echoed line. Several rows sit one past a
// limit that the good rows reach: time 2147483648 against 2147483647, and coordinate 32768 against
// 32767.
const struct {
    const char* line;
    const char* what;
} kBadLines[] = {
    {"-1 key 5", "bad time"},
    {"2147483648 key 5", "bad time"},
    {"1e3 key 5", "bad time"},
    {"10", "no action"},
    {"10 key", "unknown key"},
    {"10 key kp", "unknown key"},
    {"10 key f2", "unknown key"},
    {"10 key ab", "unknown key"},
    {"10 key 5 6", "unknown key"},
    {"10 click 5", "a click needs X Y"},
    {"10 click 5 y", "a click needs X Y"},
    {"10 click 32768 0", "a click needs X Y"},
    {"10 rclick 0 -32768", "a click needs X Y"},
    {"10 command 65536", "bad command"},
    {"10 command -1", "bad command"},
    {"10 command", "bad command"},
    {"10 dialog", "dialog ok|cancel"},
    {"10 dialog yes", "dialog ok|cancel"},
    {"10 dialog ok m_nSamples", "dialog fields are MEMBER=VALUE"},
    {"10 dialog ok =5", "dialog fields are MEMBER=VALUE"},
    {"10 press 5", "unknown action"},
};

TEST(EventsFile, BadLinesAreRefusedByNumber) {
    for (const auto& c : kBadLines) {
        SCOPED_TRACE(c.line);
        std::vector<tools::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(
            tools::ParseEvents(std::string("0 key 1\n# fine so far\n") + c.line + "\n5 key 2\n", &events, &error));
        EXPECT_EQ(error, std::string("events line 3: ") + c.what + ": " + c.line);
    }
}

TEST(EventsFile, BadLinesAreUsageErrorsOfTheTool) {
    for (const auto& c : kBadLines) {
        SCOPED_TRACE(c.line);
        tooltest::FreshFolder folder;
        std::string out;
        const std::string script = "printf '0 key 1\\n%s\\n' '" + std::string(c.line) +
                                   "' > e && $R binomial --time 1 --events e -o x.png";
        EXPECT_EQ(tooltest::RunShell(folder.Path(), script, &out), 2);
        // The whole output is compared, standard error included, so the tool may print nothing
        // besides this one message.
        EXPECT_EQ(out, std::string("kivo-render: events line 2: ") + c.what + ": " + c.line + "\n");
    }
}

TEST(EventsFile, PrintableEscapesControlsAndCutsLongText) {
    // A backslash is escaped as well, so that a typed "\x09" cannot be taken for the escape of a
    // real tab.
    EXPECT_EQ(tools::Printable("a\tb\x1b[0m\x7f\\"), "a\\x09b\\x1b[0m\\x7f\\x5c");
    EXPECT_EQ(tools::Printable(std::string(200, 'x')), std::string(120, 'x') + "...");
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 letters readable.
    EXPECT_EQ(tools::Printable("caf\xc3\xa9"), "caf\xc3\xa9");
}

// A view that logs the commands that reach it, with the time they came.
class Doc : public fw::Document {};

class CommandLog : public fw::View {
public:
    std::vector<std::pair<uint32_t, int>> got;
    void OnDraw(gfx::Surface&) override {}
    bool OnCommand(int id) override {
        got.emplace_back(fw::App::Get().GetTickCount(), id);
        return true;
    }
};

// The times are written as 300, 100, 300, 0, 100. The commands must arrive as 4, then 2 and 5,
// then 1 and 3, so ordering by time has to keep the written order among equal times.
TEST(EventsFile, InputOutOfOrderArrivesInTimeOrderSameTimesAsWritten) {
    headless::HeadlessPlatform platform(0, gfx::Size{100, 100});
    fw::App app(platform);
    fw::DocTemplate tmpl{4, "\nProbe\nProbe\n\n\n\n", [] { return std::make_unique<Doc>(); },
                         [] { return std::make_unique<CommandLog>(); }};
    std::vector<tools::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(tools::ParseEvents("300 command 1\n100 command 2\n300 command 3\n0 command 4\n100 command 5\n", &events,
                                   &error))
        << error;
    // The script is queued before the window exists, yet the command due at 0 must still reach the
    // view.
    tools::QueueScript(platform, {}, {}, events);
    auto& view = static_cast<CommandLog&>(app.OpenNew(tmpl)->GetView());
    // No command here quits the app, so Run has to return by itself once the queued input is used
    // up.
    app.Run();
    EXPECT_EQ(view.got, (std::vector<std::pair<uint32_t, int>>{{0, 4}, {100, 2}, {100, 5}, {300, 1}, {300, 3}}));
}

}  // namespace
