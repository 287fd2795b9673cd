// The generators against the normal curve: z scores of means of 64 uniform values, the
// Central Limit lesson's own picture. The classic generator's lattice makes some of its
// 256 clock seeds visibly spiky; the modern generator fits at every seed tried.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/random.h"
#include "tools/render.h"

namespace {

struct Fit {
    double chiSquare = 0.0;
    int df = 0;
    // Wilson and Hilferty's normal approximation of the chi-square tail.
    double P() const {
        const double k = df;
        const double z = (std::cbrt(chiSquare / k) - (1.0 - 2.0 / (9.0 * k))) / std::sqrt(2.0 / (9.0 * k));
        return 0.5 * std::erfc(z / std::sqrt(2.0));
    }
};

// The histogram's columns against the overlay's expected counts, neighbours pooled until
// each expects at least 5.
Fit FitOf(const fw::DataTable& t) {
    Fit fit;
    double o = 0, e = 0;
    int cells = 0;
    for (const auto& row : t.rows) {
        o += std::stod(row[2]);
        e += std::stod(row[3]);
        if (e >= 5.0) {
            fit.chiSquare += (o - e) * (o - e) / e;
            ++cells;
            o = e = 0;
        }
    }
    fit.df = cells - 1;
    return fit;
}

Fit ZScoresOf64Uniform(core::Generator g, int64_t seconds, int32_t micros = 0) {
    tools::RenderRequest r;
    r.demo = "zentral-limit";
    r.time = seconds;
    r.timeMicros = micros;
    r.generator = g;
    r.texts = false;
    r.sets = {{"m_nSamples", "20000"}, {"m_nSampleSize", "64"}, {"m_nShape", "0"}};
    const tools::RenderResult result = tools::Render(r);
    EXPECT_TRUE(result.data.has_value());
    return result.data ? FitOf(*result.data) : Fit{};
}

TEST(GeneratorFit, TheClassicLatticeFailsWhereTheModernGeneratorFits) {
    // Clock seconds whose classic seeds the audit found spiky.
    for (int64_t t : {148, 84, 20, 212}) {
        const Fit f = ZScoresOf64Uniform(core::Generator::Classic, t);
        EXPECT_LT(f.P(), 1e-10) << "classic at " << t << ": chi-square/df " << f.chiSquare / f.df;
    }
    // The modern generator at those seconds, at fractions of them and elsewhere.
    int tried = 0;
    for (int64_t t : {148, 84, 20, 212, 0, 1, 7, 1000, 1700000000}) {
        for (int32_t micros : {0, 250000, 1}) {
            const Fit f = ZScoresOf64Uniform(core::Generator::Modern, t, micros);
            EXPECT_GT(f.P(), 1e-4) << "modern at " << t << "." << micros << ": chi-square/df " << f.chiSquare / f.df;
            ++tried;
        }
    }
    EXPECT_EQ(tried, 27);
}

// A modern run is reproducible from its clock, to the microsecond, and another microsecond
// draws other numbers; the classic generator stays the default.
TEST(GeneratorFit, ModernRunsFollowTheClockToTheMicrosecond) {
    auto data = [](core::Generator g, int32_t micros) {
        tools::RenderRequest r;
        r.demo = "central-limit";
        r.time = 1000;
        r.timeMicros = micros;
        r.generator = g;
        r.texts = false;
        r.sets = {{"m_nSamples", "1000"}, {"m_nSampleSize", "4"}, {"m_nShape", "0"}};
        return fw::ToCsv(*tools::Render(r).data);
    };
    EXPECT_TRUE(data(core::Generator::Modern, 5) == data(core::Generator::Modern, 5));
    EXPECT_TRUE(data(core::Generator::Modern, 5) != data(core::Generator::Modern, 6));
    EXPECT_TRUE(data(core::Generator::Modern, 0) != data(core::Generator::Classic, 0));
    // The classic seed reads whole seconds only.
    EXPECT_TRUE(data(core::Generator::Classic, 0) == data(core::Generator::Classic, 100000));
    EXPECT_EQ(tools::RenderRequest{}.generator, core::Generator::Classic);
}

}  // namespace
