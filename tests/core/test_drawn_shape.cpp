/*
 * Checks a density drawn as bars over -5 to 5: its random draws, its moments, its text form and a
 * change in the number of bars. Drawing takes two steps, Cumulative once for a shape and then
 * DrawFromShape with that result for each draw, on the generator that SeedRandom sets. Parsing
 * either replaces the shape or leaves it alone and gives a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/drawn_shape.h"
#include "core/random.h"

namespace {

using namespace core;

// The chi-square value a fit exceeds once in a thousand times (Wilson and Hilferty).
double ChiSquareCritical(int df) {
    // A normal value exceeds z = 3.090 once in a thousand times. For df = 9, a is about 0.0247 and
    // the result about 28.1.
    const double z = 3.090, a = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

// Draws follow the bars: each bar's share of the draws is its share of the area, and within
// a bar the two halves are equally likely.
TEST(DrawnShape, DrawsFollowTheBars) {
    const std::vector<std::vector<double>> shapes = {
        {0, 0, 1, 2, 3, 5, 8, 10, 10, 8, 5, 3, 2, 1, 0, 0, 0, 0, 6, 9, 6, 0},
        std::vector<double>(50, 4.0),
        {10, 0.5, 0, 0, 0, 0, 0, 0, 0, 0.25},
    };
    for (const std::vector<double>& h : shapes) {
        SCOPED_TRACE(h.size());
        DrawnShape shape;
        shape.heights = h;
        const std::vector<double> cumulative = Cumulative(shape);
        const size_t bars = h.size();
        const double width = 10.0 / double(bars);
        std::vector<long> halves(2 * bars, 0);
        // The fixed seed repeats the same draws on every run, so the test cannot fail now and then
        // by chance.
        SeedRandom(977);
        const long draws = 200000;
        for (long i = 0; i < draws; ++i) {
            const double x = DrawFromShape(shape, cumulative);
            ASSERT_GE(x, -5.0);
            ASSERT_LT(x, 5.0);
            // With 10 bars a half is 0.5 wide, so x = -4.3 gives 0.7 / 0.5 = 1.4 and falls in cell
            // 1, the right half of the first bar. The min catches an x just below 5 whose quotient
            // rounds up to 2 * bars.
            const size_t k = std::min(2 * bars - 1, size_t((x + 5.0) / (width / 2.0)));
            ++halves[k];
        }
        double area = 0.0;
        for (double v : h) area += v;
        double chi2 = 0.0;
        int cells = 0;
        for (size_t k = 0; k < 2 * bars; ++k) {
            const double expected = double(draws) * h[k / 2] / area / 2.0;
            // An empty bar would divide by zero in chi2, so it is checked on its own and left out
            // of the cell count.
            if (expected == 0.0) {
                EXPECT_EQ(halves[k], 0) << "a bar of height 0 was drawn from, half " << k;
                continue;
            }
            chi2 += (double(halves[k]) - expected) * (double(halves[k]) - expected) / expected;
            ++cells;
        }
        // One degree of freedom goes because the counts must add up to draws.
        EXPECT_LT(chi2, ChiSquareCritical(cells - 1));
    }
}

TEST(DrawnShape, MomentsAreTheDensitysOwn) {
    // Flat over -5 to 5: the uniform's mean 0 and variance 100 / 12.
    const ShapeMoments flat = MomentsOf(FlatShape(30));
    EXPECT_NEAR(flat.mean, 0.0, 1e-12);
    EXPECT_NEAR(flat.sd * flat.sd, 100.0 / 12.0, 1e-9);
    // One bar: uniform over its width.
    DrawnShape one;
    one.heights.assign(10, 0.0);
    // Bar 9 of ten spans 4 to 5, hence the mean 4.5 and the variance 1 / 12.
    one.heights[9] = 3.0;
    const ShapeMoments last = MomentsOf(one);
    EXPECT_NEAR(last.mean, 4.5, 1e-12);
    EXPECT_NEAR(last.sd * last.sd, 1.0 / 12.0, 1e-12);
}

TEST(DrawnShape, HeightsAreReadOrRefused) {
    const struct {
        std::string text, error;
        size_t bars;
    } cases[] = {
        {"1,2,3,4,5,6,7,8,9,10", "", 10},
        {" 0.5 , 1,2,3,4,5,6,7,8,9", "", 10},
        {"1,2,3", "10 to 50 bars", 0},
        {std::string(51 * 2 - 1, ','), "Bar 1", 0},
        {"1,2,3,4,5,6,7,8,9,x", "Bar 10: \"x\" is not a number", 0},
        {"1,2,3,4,5,6,7,8,9,11", "Bar 10: the heights run from 0 to 10", 0},
        {"1,2,3,4,5,6,7,8,9,-1", "Bar 10: the heights run from 0 to 10", 0},
        {"0,0,0,0,0,0,0,0,0,0", "a bar above 0", 0},
        {"1,1,1,1,1,1,1,1,1,nan", "Bar 10", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted row has twelve bars, so finding 12 after a refusal shows that the shape was
        // not touched.
        DrawnShape shape = FlatShape(12);
        std::string error;
        const bool ok = ParseShape(c.text, &shape, &error);
        if (c.error.empty()) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(shape.heights.size(), c.bars);
            DrawnShape again;
            ASSERT_TRUE(ParseShape(ShapeText(shape), &again, &error));
            EXPECT_EQ(again.heights, shape.heights);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(shape.heights.size(), 12u);
        }
    }
    std::string many;
    // 51 readable bars are refused for their number, while the row of commas above is refused for
    // an empty bar.
    for (int i = 0; i < 51; ++i) many += i ? ",1" : "1";
    DrawnShape shape;
    std::string error;
    EXPECT_FALSE(ParseShape(many, &shape, &error));
    EXPECT_NE(error.find("10 to 50 bars"), std::string::npos) << error;
}

TEST(DrawnShape, RebarringKeepsTheOutline) {
    DrawnShape s;
    s.heights = {0, 0, 0, 0, 0, 10, 10, 10, 10, 10};
    // Each of the ten bars splits into two of the same height, so the step moves from index 5 to
    // index 10.
    const DrawnShape twenty = Rebarred(s, 20);
    ASSERT_EQ(twenty.heights.size(), 20u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(twenty.heights[i], i < 10 ? 0.0 : 10.0) << i;
    EXPECT_EQ(Rebarred(s, 10).heights, s.heights);
    EXPECT_EQ(Rebarred(s, 99).heights.size(), size_t(kMaxBars));
}

}  // namespace
