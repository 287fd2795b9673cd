// Every demonstration whose window asks for settings at its first paint: Cancel leaves the
// start hint, "Start Demo" asks again (Cancel keeps the hint, OK starts the run), and a
// finished window never asks again.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/catalogue.h"
#include "core/start_demo.h"
#include "demos/harness.h"

namespace {

// The hints as a student reads them, for each window that has one.
const std::map<std::string, std::string>& ExpectedHints() {
    static const std::map<std::string, std::string> hints = {
        {"binomial", "Use 'Start Demo' on the 'Demo' menu to start the demonstration."},
        {"binomial-spinner", "Use 'Start Demo' on the 'Demo' menu to start the demonstration."},
        {"central-spinner", "Use 'Start Demo' on the 'Demo' menu to start the demonstration."},
        {"complete-means", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"central-limit", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"zentral-limit", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"students-t", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"variance", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"alpha", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"power", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"confidence", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"bootstrap", "Use 'Start Demo' on the Demo menu to start the demonstration."},
        {"randomization", "Use 'Start Demo' on the Demo menu to start the demonstration."},
    };
    return hints;
}

std::vector<std::string> DemosWithStartDemo() {
    std::vector<std::string> names;
    for (const auto& e : app::Catalogue()) {
        if (e.HasStartDemo()) names.push_back(e.renderName);
    }
    return names;
}

TEST(DialogFlow, EveryStartDemoWindowHasADialogAndAHint) {
    std::set<std::string> listed;
    for (const auto& e : app::Catalogue()) {
        if (!e.HasStartDemo()) continue;
        listed.insert(e.renderName);
        EXPECT_TRUE(bool(e.makeDialog)) << e.renderName;
        EXPECT_TRUE(ExpectedHints().contains(e.renderName)) << e.renderName << " has no hint in this table";
    }
    for (const auto& [name, hint] : ExpectedHints()) EXPECT_TRUE(listed.contains(name)) << name;
}

class DialogFlow : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogFlow, CancelShowsTheHintAndStartDemoAsksAgain) {
    const std::string& name = GetParam();
    const std::string& hint = ExpectedHints().at(name);
    testutil::Harness<> h(name);
    auto& p = h.platform;
    fw::Frame* f = h.Open();
    ASSERT_NE(f, nullptr);
    const fw::WindowId id = f->Id();
    auto startDemo = [&] { return h.app.UpdateCommand(core::ID_START_DEMO, id).enabled; };
    auto lastText = [&] { return h.texts.empty() ? std::string() : h.texts.back().text; };
    EXPECT_FALSE(startDemo());

    // First paint: the dialog; Cancel leaves the hint at (100, 100) in black.
    p.AddDialogAnswer({false, {}});
    h.app.PumpPending();
    EXPECT_EQ(p.dialogsShown, 1);
    ASSERT_FALSE(h.texts.empty());
    EXPECT_EQ(h.texts.back().text, hint);
    EXPECT_EQ(h.texts.back().x, 100);
    EXPECT_EQ(h.texts.back().y, 100);
    EXPECT_EQ(h.texts.back().color, gfx::RGB(0, 0, 0));
    EXPECT_TRUE(startDemo());

    // A repaint shows the hint again without asking.
    h.texts.clear();
    f->GetView().Invalidate(true);
    h.app.PumpPending();
    EXPECT_EQ(p.dialogsShown, 1);
    EXPECT_EQ(lastText(), hint);

    // "Start Demo", Cancel: asked again, and the hint and the command stay.
    h.texts.clear();
    p.AddDialogAnswer({false, {}});
    h.app.ExecuteCommand(core::ID_START_DEMO, id);
    h.app.PumpPending();
    EXPECT_EQ(p.dialogsShown, 2);
    EXPECT_EQ(lastText(), hint);
    EXPECT_TRUE(startDemo());

    // "Start Demo", OK: the run starts, the hint is gone (some windows write it in their
    // background colour) and the command with it.
    h.texts.clear();
    p.AddDialogAnswer({true, {}});
    h.app.ExecuteCommand(core::ID_START_DEMO, id);
    h.app.PumpPending();
    EXPECT_EQ(p.dialogsShown, 3);
    EXPECT_FALSE(startDemo());
    EXPECT_FALSE(h.texts.empty());
    for (const auto& t : h.texts) {
        if (t.text == hint) EXPECT_NE(t.color, gfx::RGB(0, 0, 0));
    }
    h.app.ExecuteCommand(core::ID_START_DEMO, id);
    h.Pump();
    EXPECT_EQ(p.dialogsShown, 3);
    if (h.app.FindFrame(id)) EXPECT_FALSE(startDemo());
}

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, DialogFlow, ::testing::ValuesIn(DemosWithStartDemo()),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n) {
                                 if (c == '-') c = '_';
                             }
                             return n;
                         });

}  // namespace
