// A class session's hand-over: while a run waits for its prediction, the class's predictions
// end the wait, their marks stand over the picture, and the run's end compares them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

}  // namespace
