#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/population.h"
#include "core/random.h"

namespace {

using namespace core;

TEST(Random, KnownSequenceAndReseedingRule) {
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    EXPECT_EQ(SeedForTime(1000), 59160);  // (1000 mod 256) x 255
    EXPECT_EQ(SeedForTime(255), 65025);
    EXPECT_EQ(SeedForTime(256), 0);
    ReseedFromClock(1000);
    EXPECT_EQ(RandomState(), 59160u);  // the upper 16 bits are cleared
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
    ASSERT_EQ(draws, 4);  // from seed 1 the first pair (41, 18467) lies outside the circle
    const double f = std::sqrt(-2.0 * std::log(s) / s);

    NormalSpare spare;
    SeedRandom(1);
    EXPECT_FLOAT_EQ(SampleNormal(spare), float(a * f));
    EXPECT_EQ(RandomState(), seed);
    EXPECT_TRUE(spare.pending);
    EXPECT_FLOAT_EQ(SampleNormal(spare), float(b * f));
    EXPECT_EQ(RandomState(), seed);  // the spare costs no draw
    EXPECT_FALSE(spare.pending);
}

// Each sampler gives exactly what its formula gives for the draw, bit for bit, over a long
// run of draws (most of the 32768 values, each many times).
TEST(Population, SamplersMatchTheirFormulasExactly) {
    struct Case {
        PopulationShape shape;
        float (*formula)(int r);
    };
    const Case cases[] = {
        {Uniform, [](int r) { return float((r / 32767.0 * 100.0 - 50.0) * 0.1); }},
        {VShaped,
         [](int r) {
             const double t = r / 32767.0 * 50.0;
             return t < 25.0 ? float(-std::sqrt(25.0 - t)) : float(std::sqrt(t - 25.0));
         }},
        {Triangular, [](int r) { return float(std::sqrt(r / 32767.0 * 100.0) - 5.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShapeName(c.shape));
        uint32_t seed = 777;
        SeedRandom(777);
        NormalSpare spare;
        int wrong = 0;
        for (int i = 0; i < 300000; ++i) {
            seed = seed * 214013u + 2531011u;
            const float want = c.formula(int((seed >> 16) & 0x7FFF));
            if (std::bit_cast<uint32_t>(Sample(c.shape, spare)) != std::bit_cast<uint32_t>(want)) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    // The normal sampler: the polar method replayed, with its pairs and spares.
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x7FFF);
    };
    SeedRandom(4242);
    NormalSpare spare;
    int wrong = 0;
    for (int i = 0; i < 100000; ++i) {
        float a, b;
        double s;
        do {
            a = float(next() / 32767.0 * 2.0 - 1.0);
            b = float(next() / 32767.0 * 2.0 - 1.0);
            s = double(a) * double(a) + double(b) * double(b);
        } while (s > 1.0);
        const double f = std::sqrt(-2.0 * std::log(s) / s);
        if (SampleNormal(spare) != float(double(a) * f)) ++wrong;
        if (SampleNormal(spare) != float(double(b) * f)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// The summing loop against the sampler called once a draw: the same bits in both sums, the
// same spare left for the next sample (odd sizes leave one), the generator at the same state.
TEST(Population, SumsOfDrawsMatchTheSamplerDrawByDraw) {
    for (PopulationShape shape : {Uniform, VShaped, Normal, Triangular, PopulationShape(7)}) {
        for (int n : {1, 2, 5, 100}) {
            for (bool squares : {false, true}) {
                SCOPED_TRACE(::testing::Message() << ShapeName(shape) << " n=" << n << " squares=" << squares);
                NormalSpare mine, theirs;
                SeedRandom(4242);
                const Sampler sampler = SamplerFor(shape);
                std::vector<float> sums, squareSums;
                for (int k = 0; k < 50; ++k) {
                    float sum = 0.0f, sumOfSquares = 0.0f;
                    for (int i = 0; i < n; ++i) {
                        const float x = sampler(theirs);
                        sum += x;
                        if (squares) sumOfSquares += x * x;
                    }
                    sums.push_back(sum);
                    squareSums.push_back(sumOfSquares);
                }
                const uint32_t state = RandomState();
                SeedRandom(4242);
                for (int k = 0; k < 50; ++k) {
                    const DrawSums d = SumDraws(shape, mine, n, squares);
                    ASSERT_EQ(std::bit_cast<uint32_t>(d.sum), std::bit_cast<uint32_t>(sums[size_t(k)])) << k;
                    ASSERT_EQ(std::bit_cast<uint32_t>(d.sumOfSquares), std::bit_cast<uint32_t>(squareSums[size_t(k)]))
                        << k;
                }
                EXPECT_EQ(RandomState(), state);
                EXPECT_EQ(mine.pending, theirs.pending);
                EXPECT_EQ(std::bit_cast<uint32_t>(mine.value), std::bit_cast<uint32_t>(theirs.value));
            }
        }
    }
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
