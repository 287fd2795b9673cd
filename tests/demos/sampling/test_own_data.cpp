#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/data_population.h"
#include "core/random.h"
#include "demos/render_util.h"

namespace {

// A skewed class's numbers, not integers (so that no histogram column fills early), on a
// scale where the description's two decimals are fine.
std::vector<double> SkewedValues() {
    std::vector<double> v;
    for (int i = 0; i < 12; ++i) v.push_back(100.0 + 7.3 * double(i * i) + 0.61 * double((i * 5) % 7));
    return v;
}

std::string AsText(const std::string& name, const std::vector<double>& values) {
    std::string text = name + "\n";
    for (double x : values) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g\n", x);
        text += buf;
    }
    return text;
}

struct Spread {
    double mean = 0.0, sd = 0.0;
};

// The mean and SD of the statistics a run drew, as its description says them.
Spread FromDescription(const std::string& d) {
    Spread s;
    const size_t at = d.find("pile up around ");
    if (at == std::string::npos) return {-1.0, -1.0};
    if (std::sscanf(d.c_str() + at, "pile up around %lf with standard deviation %lf", &s.mean, &s.sd) != 2) {
        return {-1.0, -1.0};
    }
    return s;
}

// Sample means of the class's numbers centre on their mean with spread sigma / sqrt(n),
// sigma of the finite population (divided by N): pooled over many seeds, against moments
// computed here and not by the program.
TEST(OwnData, SampleMeansHaveTheDataMeanAndStandardError) {
    const std::vector<double> values = SkewedValues();
    double mu = 0.0;
    for (double x : values) mu += x;
    mu /= double(values.size());
    double ss = 0.0;
    for (double x : values) ss += (x - mu) * (x - mu);
    const double sigma = std::sqrt(ss / double(values.size()));
    const int n = 5;
    const double se = sigma / std::sqrt(double(n));

    double sumMeans = 0.0, sumSecond = 0.0;
    long total = 0;
    for (int64_t t = 1000; t < 1012; ++t) {
        SCOPED_TRACE(t);
        tools::RenderRequest r;
        r.demo = "central-limit";
        r.page = {640, 442};
        r.time = t;
        r.sets = {{"m_nSamples", "10000"},
                  {"m_nSampleSize", std::to_string(n)},
                  {"m_nShape", "4"},
                  {"m_sData", AsText("skewed", values)}};
        r.events = {testutil::KeyEvent(0, "0")};
        const tools::RenderResult res = tools::Render(r);
        ASSERT_EQ(res.status, tools::RenderResult::Written) << res.message;
        ASSERT_NE(res.description.find("10000 sample means of 5 values from the data set \"skewed\" (12 values)"),
                  std::string::npos)
            << res.description;
        // The overlay is laid on the data's own moments.
        EXPECT_NE(res.stateJson.find("\"dataName\": \"skewed\""), std::string::npos) << res.stateJson;
        const Spread s = FromDescription(res.description);
        ASSERT_GT(s.sd, 0.0) << res.description;
        sumMeans += s.mean * 10000.0;
        sumSecond += (s.sd * s.sd + s.mean * s.mean) * 10000.0;
        total += 10000;
        // Each seed alone: within five of its own standard errors.
        EXPECT_NEAR(s.mean, mu, 5.0 * se / 100.0);
    }
    const double mean = sumMeans / double(total);
    const double sd = std::sqrt(sumSecond / double(total) - mean * mean);
    EXPECT_NEAR(mean, mu, 4.0 * se / std::sqrt(double(total)) + 0.01);
    // The sample SD's relative error is about 1 / sqrt(2 N), 0.2 % here; N - 1 in place of N
    // would be 4 % off with twelve values.
    EXPECT_NEAR(sd / se, 1.0, 0.015);
}

TEST(OwnData, StandardisedScoresUseTheDataMeanAndSigma) {
    const std::vector<double> values = SkewedValues();
    double mu = 0.0;
    for (double x : values) mu += x;
    mu /= double(values.size());
    double ss = 0.0;
    for (double x : values) ss += (x - mu) * (x - mu);
    const double sigma = std::sqrt(ss / double(values.size()));
    const int n = 10;
    // What t = (x-bar - mu) / (s / sqrt n) does with these numbers, drawn here by another
    // generator: skewed data give t a mean below 0 and a spread above 1. The histogram counts
    // the t scores on its axis, -5 to 5, as the description's spread does.
    std::mt19937 gen(7);
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    double tSum = 0.0, tSecond = 0.0;
    int64_t onAxis = 0;
    const int reps = 400000;
    for (int r = 0; r < reps; ++r) {
        double sum = 0.0, sq = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = values[pick(gen)];
            sum += x;
            sq += x * x;
        }
        const double m = sum / n, v = (sq - n * m * m) / (n - 1);
        if (v <= 1e-6) continue;
        const double t = (m - mu) / std::sqrt(v / n);
        if (std::fabs(t) > 5.0) continue;
        tSum += t;
        tSecond += t * t;
        ++onAxis;
    }
    const double tMean = tSum / double(onAxis), tSd = std::sqrt(tSecond / double(onAxis) - tMean * tMean);
    const struct {
        const char* demo;
        double mean, sd;
    } expected[] = {{"zentral-limit", 0.0, 1.0}, {"students-t", tMean, tSd}};
    ASSERT_GT(sigma, 0.0);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.demo);
        double sumMeans = 0.0, sumSecond = 0.0;
        for (int64_t t = 2000; t < 2006; ++t) {
            tools::RenderRequest r;
            r.demo = e.demo;
            r.page = {640, 442};
            r.time = t;
            r.sets = {{"m_nSamples", "10000"},
                      {"m_nSampleSize", std::to_string(n)},
                      {"m_nShape", "4"},
                      {"m_sData", AsText("skewed", values)}};
            r.events = {testutil::KeyEvent(0, "0")};
            const tools::RenderResult res = tools::Render(r);
            ASSERT_EQ(res.status, tools::RenderResult::Written) << res.message;
            const Spread s = FromDescription(res.description);
            ASSERT_GT(s.sd, 0.0) << res.description;
            sumMeans += s.mean;
            sumSecond += s.sd * s.sd + s.mean * s.mean;
        }
        const double mean = sumMeans / 6.0, sd = std::sqrt(sumSecond / 6.0 - mean * mean);
        // 60000 scores: their mean within about 0.02, their SD within a few per cent.
        EXPECT_NEAR(mean, e.mean, 0.03);
        EXPECT_NEAR(sd / e.sd, 1.0, 0.03);
    }
}

// Each index equally likely, with one draw of the generator and with two.
TEST(OwnData, DrawIndexIsUniform) {
    for (size_t n : {size_t(7), size_t(50000)}) {
        SCOPED_TRACE(n);
        core::SeedRandom(4321);
        const int cells = 7;
        std::vector<long> counts(cells, 0);
        const long draws = 70000;
        for (long i = 0; i < draws; ++i) {
            const size_t k = core::DrawIndex(n);
            ASSERT_LT(k, n);
            ++counts[size_t(k * cells / n)];
        }
        double chi2 = 0.0;
        for (int c = 0; c < cells; ++c) {
            // The share of indices in cell c.
            const size_t lo = (size_t(c) * n + cells - 1) / cells, hi = (size_t(c + 1) * n + cells - 1) / cells;
            const double e = double(draws) * double(hi - lo) / double(n);
            chi2 += (double(counts[size_t(c)]) - e) * (double(counts[size_t(c)]) - e) / e;
        }
        EXPECT_LT(chi2, 22.46);  // chi-square, 6 degrees of freedom, p = 0.001
    }
}

TEST(OwnData, RefusedNumbersKeepTheDialogOpenAndSayWhichLine) {
    const struct {
        std::string text, message;
    } cases[] = {
        {"1\n2\nabc\n", "Line 3: \"abc\" is not a number"},
        {"5\n", "One value has no spread"},
        {"1\nnan\n", "Line 2: \"nan\" is not a finite number"},
        {"", "There are no numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tools::RenderResult res = testutil::RenderDemo("variance", {{"m_nShape", "4"}, {"m_sData", c.text}});
        EXPECT_EQ(res.status, tools::RenderResult::Usage);
        EXPECT_NE(res.message.find(c.message), std::string::npos) << res.message;
    }
    // The numbers are read only when they are the population.
    const tools::RenderResult shape = testutil::RenderDemo("variance", {{"m_nShape", "1"}, {"m_sData", "abc"}});
    EXPECT_EQ(shape.status, tools::RenderResult::Written) << shape.message;
}

// The panel shows the data: its name, its range and its mean and SD.
TEST(OwnData, PopulationPanelNamesTheData) {
    const tools::RenderResult res = testutil::RenderDemo(
        "central-limit", {{"m_nShape", "4"}, {"m_sData", "Heights\n150\n160.5\n170\n200\n"}}, {1024, 700});
    ASSERT_EQ(res.status, tools::RenderResult::Written) << res.message;
    const std::vector<std::string> texts = testutil::Texts(res);
    for (const char* t : {"Heights", "Population", "150", "200", "mean=170.1  SD=18.64"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    }
}

}  // namespace

namespace {

// A drawn shape's sample means: the mean and sigma / sqrt(n) of its density, integrated
// here bar by bar on a fine grid.
TEST(OwnData, DrawnShapeMeansHaveTheDensitysMoments) {
    const std::vector<double> heights = {0, 0, 1, 2, 3, 5, 8, 10, 10, 8, 5, 3, 2, 1, 0, 0, 0, 0, 6, 9, 6, 0};
    double area = 0.0, m1 = 0.0, m2 = 0.0;
    const int steps = 220000;
    for (int i = 0; i < steps; ++i) {
        const double x = -5.0 + (double(i) + 0.5) * 10.0 / steps;
        const double h = heights[size_t((x + 5.0) / 10.0 * double(heights.size()))];
        area += h;
        m1 += h * x;
        m2 += h * x * x;
    }
    const double mu = m1 / area, sigma = std::sqrt(m2 / area - mu * mu);
    const int n = 4;
    double sumMeans = 0.0, sumSecond = 0.0;
    for (int64_t t = 3000; t < 3008; ++t) {
        tools::RenderRequest r;
        r.demo = "central-limit";
        r.page = {640, 442};
        r.time = t;
        r.sets = {{"m_nSamples", "10000"},
                  {"m_nSampleSize", std::to_string(n)},
                  {"m_nShape", "5"},
                  {"m_nBars", std::to_string(heights.size())}};
        r.shape = core::DrawnShape{heights};
        r.events = {testutil::KeyEvent(0, "0")};
        const tools::RenderResult res = tools::Render(r);
        ASSERT_EQ(res.status, tools::RenderResult::Written) << res.message;
        ASSERT_NE(res.description.find("from the drawn shape"), std::string::npos) << res.description;
        const Spread s = FromDescription(res.description);
        ASSERT_GT(s.sd, 0.0);
        sumMeans += s.mean;
        sumSecond += s.sd * s.sd + s.mean * s.mean;
    }
    const double mean = sumMeans / 8.0, sd = std::sqrt(sumSecond / 8.0 - mean * mean);
    const double se = sigma / std::sqrt(double(n));
    // 80000 means; the description's two decimals add up to 0.005.
    EXPECT_NEAR(mean, mu, 4.0 * se / std::sqrt(80000.0) + 0.005);
    EXPECT_NEAR(sd / se, 1.0, 0.02);
}

}  // namespace

namespace {

std::vector<double> ShapeHeightsOf(const std::string& state) {
    std::vector<double> out;
    const size_t at = state.find("\"shapeHeights\": [");
    if (at == std::string::npos) return out;
    const char* p = state.c_str() + state.find('[', at) + 1;
    while (*p != ']' && *p != '\0') {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

// The shape is drawn over the panel before the run: a click sets the bar under it to the
// height it points at; the arrow keys choose a bar and raise or lower it; Enter runs.
TEST(OwnData, TheShapeIsDrawnWithTheMouseAndTheKeys) {
    // On the 1024 x 700 page the panel's bars run from x 832 to 1008, heights 0 at y 269 and 10
    // at y 40: ten bars of 17.6 pixels.
    auto click = [](uint32_t at, int x, int y) {
        tools::ScriptEvent e;
        e.at = at;
        e.kind = tools::ScriptEvent::Kind::Click;
        e.pt = gfx::Point{x, y};
        return e;
    };
    tools::RenderRequest r;
    r.demo = "central-limit";
    r.time = 1000;
    r.sets = {{"m_nShape", "5"}, {"m_nBars", "10"}};
    r.events = {click(100, 840, 40),
                click(200, 1000, 269),
                testutil::KeyEvent(300, "left"),
                testutil::KeyEvent(400, "down"),
                testutil::KeyEvent(500, "down"),
                click(600, 700, 100),
                testutil::KeyEvent(700, "enter"),
                testutil::KeyEvent(800, "0")};
    const tools::RenderResult res = tools::Render(r);
    ASSERT_EQ(res.status, tools::RenderResult::Written) << res.message;
    // Flat at 5 where nothing was drawn; a click outside the panel changes nothing.
    EXPECT_EQ(ShapeHeightsOf(res.stateJson), (std::vector<double>{10, 5, 5, 5, 5, 5, 5, 5, 4, 0}));
    ASSERT_NE(res.description.find("from the drawn shape"), std::string::npos) << res.description;
}

}  // namespace
