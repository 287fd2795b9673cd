#include <gtest/gtest.h>

#include <cmath>

#include "core/population.h"
#include "core/random.h"

namespace {

using namespace core;

TEST(Random, KnownSequenceAndReseedingRule) {
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    EXPECT_EQ(SeedForTime(1000), 59160);   // (1000 mod 256) x 255
    EXPECT_EQ(SeedForTime(255), 65025);
    EXPECT_EQ(SeedForTime(256), 0);
    ReseedFromClock(1000);
    EXPECT_EQ(RandomState(), 59160u);      // the upper 16 bits are cleared
}

// A seed whose next NextRandom value is r: the generator's upper bits are what it returns.
uint16_t SeedGiving(int r) {
    for (uint32_t s = 0; s <= 0xFFFF; ++s) {
        SeedRandom(uint16_t(s));
        if (NextRandom() == r) return uint16_t(s);
    }
    ADD_FAILURE() << "no 16-bit seed gives " << r;
    return 0;
}

TEST(Population, SamplersReachBothEndsOfTheirSupport) {
    NormalSpare spare;
    for (PopulationShape shape : {Uniform, VShaped, Triangular}) {
        SCOPED_TRACE(ShapeName(shape));
        SeedRandom(SeedGiving(0));
        EXPECT_FLOAT_EQ(Sample(shape, spare), -5.0f);
        SeedRandom(SeedGiving(32767));
        EXPECT_FLOAT_EQ(Sample(shape, spare), 5.0f);
    }
}

TEST(Population, NormalSamplerRejectsPairsOutsideTheCircleAndKeepsTheSpare) {
    // The generator written out again, to replay the sampler's draws.
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x7FFF);
    };
    int draws = 0;
    double a, b, s;
    do {
        a = float(next() / 32767.0 * 2 - 1);
        b = float(next() / 32767.0 * 2 - 1);
        s = a * a + b * b;
        draws += 2;
    } while (s > 1.0);
    ASSERT_EQ(draws, 4);   // from seed 1 the first pair (41, 18467) lies outside the circle
    const double f = std::sqrt(-2.0 * std::log(s) / s);

    NormalSpare spare;
    SeedRandom(1);
    EXPECT_FLOAT_EQ(SampleNormal(spare), float(a * f));
    EXPECT_EQ(RandomState(), seed);
    EXPECT_TRUE(spare.pending);
    EXPECT_FLOAT_EQ(SampleNormal(spare), float(b * f));
    EXPECT_EQ(RandomState(), seed);   // the spare costs no draw
    EXPECT_FALSE(spare.pending);
}

TEST(Population, MomentsOfAMillionDrawsMatchTheTable) {
    NormalSpare spare;
    SeedRandom(12345);
    for (PopulationShape shape : {Uniform, VShaped, Triangular, Normal}) {
        SCOPED_TRACE(ShapeName(shape));
        const int N = 1000000;
        double sum = 0, sumSq = 0;
        for (int i = 0; i < N; ++i) {
            const double x = Sample(shape, spare);
            sum += x;
            sumSq += x * x;
        }
        const double mean = sum / N, var = sumSq / N - mean * mean;
        const double sigma2 = PopulationVariance(shape);
        // Five standard errors of the mean, and of the variance (fourth moments are small here).
        EXPECT_NEAR(mean, PopulationMean(shape), 5 * std::sqrt(sigma2 / N));
        EXPECT_NEAR(var, sigma2, 5 * sigma2 * std::sqrt(3.0 / N));
    }
}

TEST(Population, IndexOutsideTheKnownShapesIsTriangular) {
    EXPECT_EQ(ShapeFromIndex(0), Uniform);
    EXPECT_EQ(ShapeFromIndex(1), VShaped);
    EXPECT_EQ(ShapeFromIndex(3), Normal);
    EXPECT_EQ(ShapeFromIndex(2), Triangular);
    EXPECT_EQ(ShapeFromIndex(-1), Triangular);
    EXPECT_EQ(ShapeFromIndex(7), Triangular);
    EXPECT_FLOAT_EQ(PopulationCurve(VShaped, -2.5f), 5.0f);
    EXPECT_FLOAT_EQ(PopulationCurve(Triangular, 5.0f), 10.0f);
    EXPECT_NEAR(PopulationCurve(Normal, 0.0f), 40.0 / std::sqrt(50.0 * 3.141592653589793 / 9.0), 1e-5);
}

}  // namespace
