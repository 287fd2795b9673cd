// A class session's hand-over: while a run waits for its prediction, the class's predictions
// end the wait, their marks stand over the picture, and the run's end compares them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/class_predictions.h"
#include "core/palette.h"
#include "core/predict.h"
#include "demos/harness.h"

namespace {

TEST(ClassRound, ThePredictionsEndTheWaitAndTheEndComparesThem) {
    core::UseTeachingAids(true);
    core::AskPredictions(true);
    for (const char* demo : {"central-limit", "zentral-limit", "students-t", "variance", "binomial"}) {
        SCOPED_TRACE(demo);
        testutil::Harness<> h(demo);
        if (std::string(demo) != "binomial") h.platform.AddDialogAnswer({true, {{"m_nSamples", "1000"}}});
        else h.platform.AddDialogAnswer({true, {}});
        fw::Frame* f = h.Open();
        ASSERT_NE(f, nullptr);
        auto* round = dynamic_cast<core::ClassRound*>(&f->GetView());
        ASSERT_NE(round, nullptr);
        EXPECT_FALSE(round->ClassAxis());  // no run waits yet
        core::ClassRound::Axis axis;
        std::vector<core::ClassPrediction> class_;
        bool hadOutcome = true;
        h.platform.AddCall(5000, [&] {
            const auto a = round->ClassAxis();
            ASSERT_TRUE(a);
            axis = *a;
            hadOutcome = round->ClassOutcome().has_value();
            // Three students across the axis's middle half.
            for (double t : {0.25, 0.5, 0.75})
                class_.push_back({axis.lo + t * (axis.hi - axis.lo), 0.1 * (axis.hi - axis.lo), ""});
            round->TakeClassPredictions(class_);
        });
        h.platform.AddKey(5100, fw::Key::Digit0);
        h.Run();
        EXPECT_LT(axis.lo, axis.hi);
        EXPECT_FALSE(hadOutcome);
        // The run went on without the window's own clicks, and finished.
        EXPECT_EQ(h.TextsLike("You predicted").size(), 0u);
        const auto outcome = round->ClassOutcome();
        ASSERT_TRUE(outcome);
        EXPECT_GT(outcome->n, 0);
        const core::ClassSummary s = core::Summarise(class_);
        // Two decimals, a centre that rounds to zero without its sign.
        const double centre = std::fabs(s.centre) < 0.005 ? 0.0 : s.centre;
        char expected[80];
        std::snprintf(expected, sizeof expected, "The class predicted %.2f \xC2\xB1 %.2f (n = 3);", centre, s.spread);
        const std::vector<std::string> lines = h.TextsLike("The class predicted");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(expected, 0), 0u) << lines.back() << " / " << expected;
    }
    core::UseTeachingAids(false);
}

// The questions of one number: the misses among Confidence Intervals' first 100, and the
// power Power shows at n = 9. Their answers stand on the window's scale, and the end
// compares the class's mean with the run's own number.
TEST(ClassRound, AQuestionOfOneNumberComparesTheClassWithTheRunsNumber) {
    core::UseTeachingAids(true);
    core::AskPredictions(true);
    struct Case {
        const char* demo;
        std::vector<std::pair<std::string, std::string>> sets;
        double hi, given;
        bool whole;
    };
    const Case cases[] = {
        {"confidence", {{"m_nSamples", "150"}}, 100.0, 100.0, true},
        {"power", {{"m_fSampleSize", "9"}}, 1.0, 9.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo);
        testutil::Harness<> h(c.demo);
        h.platform.AddDialogAnswer({true, c.sets});
        fw::Frame* f = h.Open();
        ASSERT_NE(f, nullptr);
        auto* round = dynamic_cast<core::ClassRound*>(&f->GetView());
        ASSERT_NE(round, nullptr);
        EXPECT_TRUE(round->ClassOneNumber());
        std::optional<core::ClassRound::Axis> axis;
        std::vector<core::ClassPrediction> class_;
        std::string waiting;
        size_t powerShown = 1;
        h.platform.AddCall(5000, [&] {
            axis = round->ClassAxis();
            powerShown = h.TextsLike("power = ").size();
            waiting = f->GetView().Description();
            ASSERT_TRUE(axis);
            for (double t : {0.1, 0.2, 0.6}) class_.push_back({std::round(t * axis->hi * 100) / 100, 0.0, ""});
            round->TakeClassPredictions(class_);
        });
        h.platform.AddKey(5100, fw::Key::Digit0);
        h.Run();
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->lo, 0.0);
        EXPECT_EQ(axis->hi, c.hi);
        EXPECT_TRUE(axis->oneNumber);
        EXPECT_EQ(axis->given, c.given);
        EXPECT_EQ(axis->whole, c.whole);
        EXPECT_EQ(waiting.rfind("Before the", 0), 0u) << waiting;
        EXPECT_FALSE(round->ClassAxis());
        const auto outcome = round->ClassOutcome();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->n, 1);
        const core::ClassSummary s = core::Summarise(class_);
        char expected[120];
        if (std::string(c.demo) == "confidence") {
            // The misses among the first 100 intervals, from the data's "covers" column.
            const auto data = f->GetView().Data();
            ASSERT_TRUE(data);
            ASSERT_EQ(data->rows.size(), 150u);
            int misses = 0;
            for (size_t i = 0; i < 100; ++i) misses += data->rows[i][4] == "0";
            EXPECT_EQ(outcome->Mean(), double(misses));
            std::snprintf(expected, sizeof expected, "Missed: %d of 100", misses);
            EXPECT_EQ(h.TextsLike(expected).size(), 1u) << expected;
            std::snprintf(expected, sizeof expected, "Class: %.1f misses", s.centre);
        } else {
            // Power at n = 9: the chance that a mean of 9 values of sd 1 about 1 passes 1.645 / 3.
            const double power = 0.5 * std::erfc(-(1.0 - 1.645 / 3.0) * 3.0 / std::sqrt(2.0));
            EXPECT_NEAR(outcome->Mean(), power, 1e-6);
            std::snprintf(expected, sizeof expected,
                          "The class predicted %.2f on average (n = 3); at n = 9 the power is %.3f.", s.centre, power);
            // The power hidden while the class answered, shown after.
            EXPECT_EQ(powerShown, 0u);
            EXPECT_GE(h.TextsLike("power = ").size(), 1u);
        }
        const std::vector<std::string> lines = h.TextsLike(expected);
        EXPECT_FALSE(lines.empty()) << expected;
        EXPECT_EQ(h.TextsLike("You predicted").size(), 0u);
    }
    core::UseTeachingAids(false);
}

}  // namespace
