// Confidence Intervals: each interval follows from its sample by its formula, and over many
// seeds the intervals cover the population mean as often as theory says, including where the
// textbook formula falls short.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/aids.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/sampling/conf.h"
#include "demos/sampling/interval_math.h"
#include "fw/data_table.h"

namespace {

using testutil::KeyEvent;

using Sets = std::vector<std::pair<std::string, std::string>>;

tools::RenderResult RunConf(Sets sets, int64_t time = 1000, std::vector<tools::ScriptEvent> events = {},
                            bool aids = false) {
    tools::RenderRequest r;
    r.demo = "confidence";
    r.page = {1024, 700};
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    r.aids = aids;
    tools::RenderResult result = tools::Render(r);
    core::UseTeachingAids(false);
    return result;
}

// A run at full speed after its first interval: 0 pressed while that one shows.
tools::RenderResult FullSpeed(Sets sets, int64_t time, bool aids = false) {
    return RunConf(std::move(sets), time, {KeyEvent(100, "0")}, aids);
}

using IntervalRecordEnds = std::pair<double, double>;

struct Row {
    double mean, sd, lower, upper;
    bool covers;
};

std::vector<Row> Rows(const tools::RenderResult& r) {
    std::vector<Row> rows;
    if (!r.data) return rows;
    EXPECT_EQ(r.data->columns, (std::vector<std::string>{"sample mean", "s", "lower", "upper", "covers"}));
    for (const auto& cells : r.data->rows) {
        rows.push_back(
            {std::stod(cells[0]), std::stod(cells[1]), std::stod(cells[2]), std::stod(cells[3]), cells[4] == "1"});
    }
    return rows;
}

// --- Quantiles -------------------------------------------------------------------------------

TEST(ConfidenceQuantiles, MatchTheTextbookTables) {
    // Two-sided levels: z and t quantiles as printed in the usual tables (4 decimals).
    struct Case {
        double level;
        int df;  // 0: the normal
        double table;
    };
    const Case cases[] = {
        {0.80, 0, 1.2816},  {0.90, 0, 1.6449},  {0.95, 0, 1.9600},  {0.99, 0, 2.5758},
        {0.95, 1, 12.7062}, {0.99, 3, 5.8409},  {0.90, 4, 2.1318},  {0.95, 9, 2.2622},
        {0.80, 29, 1.3114}, {0.99, 99, 2.6264}, {0.95, 99, 1.9842},
    };
    for (const Case& c : cases) {
        const double q = c.df == 0 ? demos::NormalQuantile(c.level) : demos::TQuantile(c.level, c.df);
        EXPECT_NEAR(q, c.table, 5e-5) << c.level << " df " << c.df;
    }
}

// --- Each interval from its sample ----------------------------------------------------------

struct EndsCase {
    const char* name;
    Sets sets;
    double mu, sigma;  // of the population
};

void PrintTo(const EndsCase& c, std::ostream* os) { *os << c.name; }

class ConfidenceEnds : public ::testing::TestWithParam<EndsCase> {};

// The ends are recomputed from each row's sample mean and s by the textbook formula, with
// Boost's quantiles, and "covers" from them; the running count agrees with the rows.
TEST_P(ConfidenceEnds, FollowFromEachSampleByTheFormula) {
    const EndsCase& c = GetParam();
    const tools::RenderResult r = FullSpeed(c.sets, 1003);
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const std::vector<Row> rows = Rows(r);
    ASSERT_EQ(rows.size(), 500u);
    int n = 0, level = 0, method = 0;
    for (const auto& [k, v] : c.sets) {
        if (k == "m_nSampleSize") n = std::stoi(v);
        if (k == "m_nLevel") level = std::stoi(v);
        if (k == "m_nMethod") method = std::stoi(v);
    }
    const double conf[] = {0.80, 0.90, 0.95, 0.99};
    const double upperTail = 1.0 - (1.0 - conf[level]) / 2.0;
    const double z = boost::math::quantile(boost::math::normal_distribution<double>(), upperTail);
    const double t = boost::math::quantile(boost::math::students_t_distribution<double>(n - 1), upperTail);
    int covered = 0, widths = 0;
    double firstWidth = -1.0;
    for (const Row& row : rows) {
        double lo = 0, hi = 0;
        if (method == 0) {
            lo = row.mean - z * c.sigma / std::sqrt(n);
            hi = row.mean + z * c.sigma / std::sqrt(n);
        } else if (method == 1) {
            lo = row.mean - t * row.sd / std::sqrt(n);
            hi = row.mean + t * row.sd / std::sqrt(n);
        } else if (method == 2) {
            const double h = z * std::sqrt(row.mean * (1 - row.mean) / n);
            lo = row.mean - h;
            hi = row.mean + h;
        } else {
            const double p = row.mean, z2 = z * z;
            const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
            const double h = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n));
            lo = centre - h;
            hi = centre + h;
        }
        EXPECT_NEAR(row.lower, lo, 1e-9 * (1 + std::fabs(lo)));
        EXPECT_NEAR(row.upper, hi, 1e-9 * (1 + std::fabs(hi)));
        EXPECT_EQ(row.covers, lo <= c.mu && c.mu <= hi);
        if (row.covers) ++covered;
        if (firstWidth < 0) firstWidth = hi - lo;
        if (std::fabs((hi - lo) - firstWidth) > 1e-9) ++widths;
        // A share of ones has a whole count; s belongs to the mean of 0s and 1s.
        if (method >= 2) {
            const double k = row.mean * n;
            EXPECT_NEAR(k, std::round(k), 1e-9);
            EXPECT_NEAR(row.sd * row.sd, n * row.mean * (1 - row.mean) / (n - 1), 1e-9);
        }
    }
    // z intervals are all of one width; the others vary with the sample.
    if (method == 0) EXPECT_EQ(widths, 0);
    else EXPECT_GT(widths, 0);
    const std::string running = "Covered " + std::to_string(covered) + " of 500 (";
    EXPECT_TRUE(std::any_of(r.texts.begin(), r.texts.end(), [&](const gfx::TextRecord& t) {
        return t.text.rfind(running, 0) == 0;
    })) << running;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfidenceEnds,
    ::testing::Values(
        EndsCase{
            "z_uniform_90",
            {{"m_nSamples", "500"}, {"m_nSampleSize", "5"}, {"m_nShape", "0"}, {"m_nLevel", "1"}, {"m_nMethod", "0"}},
            0.0,
            std::sqrt(100.0 / 12.0)},
        EndsCase{
            "t_triangular_80",
            {{"m_nSamples", "500"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}, {"m_nLevel", "0"}, {"m_nMethod", "1"}},
            double(5.0f / 3.0f),
            std::sqrt(50.0 / 9.0)},
        EndsCase{"wald_99",
                 {{"m_nSamples", "500"},
                  {"m_nSampleSize", "20"},
                  {"m_nShape", "4"},
                  {"m_nLevel", "3"},
                  {"m_nMethod", "2"},
                  {"m_dProb", "0.3"}},
                 double(0.3f),
                 0.0},
        EndsCase{"wilson_95",
                 {{"m_nSamples", "500"},
                  {"m_nSampleSize", "10"},
                  {"m_nShape", "4"},
                  {"m_nLevel", "2"},
                  {"m_nMethod", "3"},
                  {"m_dProb", "0.1"}},
                 double(0.1f),
                 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Coverage over many seeds ------------------------------------------------------------------

struct Tally {
    int64_t covered = 0, count = 0;
    double Share() const { return double(covered) / double(count); }
};

// Three runs of 10000 intervals at full speed, each from a seed of its own.
Tally Coverage(const Sets& sets) {
    Tally tally;
    for (int64_t time : {2001, 2002, 2003}) {
        const tools::RenderResult r = FullSpeed(sets, time);
        EXPECT_EQ(r.status, tools::RenderResult::Written) << r.message;
        for (const Row& row : Rows(r)) {
            ++tally.count;
            if (row.covers) ++tally.covered;
        }
    }
    EXPECT_EQ(tally.count, 30000);
    return tally;
}

// Two-sided binomial test at 0.001 by the normal approximation (30000 intervals).
constexpr double kCritical = 3.2905;
bool ConsistentWith(const Tally& t, double p) {
    return std::fabs(double(t.covered) - double(t.count) * p) <= kCritical * std::sqrt(double(t.count) * p * (1 - p));
}

TEST(ConfidenceCoverage, ZCoversAtTheLevelForEveryPopulation) {
    // n = 25: the means are as near normal as the test can tell, whatever the population.
    for (const char* shape : {"0", "1", "2", "3"}) {
        const Tally t =
            Coverage({{"m_nSamples", "10000"}, {"m_nSampleSize", "25"}, {"m_nShape", shape}, {"m_nMethod", "0"}});
        EXPECT_TRUE(ConsistentWith(t, 0.95)) << "shape " << shape << ": " << t.covered << " of " << t.count;
    }
    // And at another level.
    const Tally t90 = Coverage(
        {{"m_nSamples", "10000"}, {"m_nSampleSize", "25"}, {"m_nShape", "3"}, {"m_nLevel", "1"}, {"m_nMethod", "0"}});
    EXPECT_TRUE(ConsistentWith(t90, 0.90)) << t90.covered;
}

TEST(ConfidenceCoverage, TCoversAtTheLevelOnTheNormalEvenForSmallSamples) {
    const Tally t = Coverage({{"m_nSamples", "10000"}, {"m_nSampleSize", "4"}, {"m_nShape", "3"}, {"m_nMethod", "1"}});
    EXPECT_TRUE(ConsistentWith(t, 0.95)) << t.covered;
}

// The Triangular population (the most skewed) at n = 4: the t interval covers less often
// than 95 %, by as much as a Monte Carlo of its own, from the population's density, finds.
TEST(ConfidenceCoverage, TFallsShortOnTheSkewedPopulationByTheMonteCarloAmount) {
    std::mt19937_64 gen(20270103);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int n = 4, reps = 400000;
    const double mu = 5.0 / 3.0;
    const double t = boost::math::quantile(boost::math::students_t_distribution<double>(n - 1), 0.975);
    int64_t hits = 0;
    for (int rep = 0; rep < reps; ++rep) {
        double x[n], sum = 0;
        // Density (x + 5) / 50 on [-5, 5]: x = sqrt(100 u) - 5.
        for (double& v : x) sum += v = std::sqrt(100.0 * u(gen)) - 5.0;
        const double mean = sum / n;
        double ss = 0;
        for (double v : x) ss += (v - mean) * (v - mean);
        const double h = t * std::sqrt(ss / (n - 1)) / std::sqrt(double(n));
        if (mean - h <= mu && mu <= mean + h) ++hits;
    }
    const double mc = double(hits) / reps;
    // The shortfall itself is clear of the Monte Carlo's own error.
    EXPECT_LT(mc, 0.95 - 10 * std::sqrt(0.05 * 0.95 / reps));
    const Tally demo =
        Coverage({{"m_nSamples", "10000"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}, {"m_nMethod", "1"}});
    const double se = std::sqrt(demo.Share() * (1 - demo.Share()) / double(demo.count) + mc * (1 - mc) / reps);
    EXPECT_NEAR(demo.Share(), mc, kCritical * se) << "Monte Carlo " << mc;
    EXPECT_FALSE(ConsistentWith(demo, 0.95)) << demo.Share();
}

// The binomial sum, written out here: the chance of each count k of ones times whether the
// interval for k covers p.
double BinomialCoverage(int method, int n, double p, double z) {
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double ph = double(k) / n;
        double lo, hi;
        if (method == 2) {
            const double h = z * std::sqrt(ph * (1 - ph) / n);
            lo = ph - h;
            hi = ph + h;
        } else {
            const double z2 = z * z, centre = (ph + z2 / (2 * n)) / (1 + z2 / n);
            const double h = z / (1 + z2 / n) * std::sqrt(ph * (1 - ph) / n + z2 / (4.0 * n * n));
            lo = centre - h;
            hi = centre + h;
        }
        const double logChance = std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                                 k * std::log(p) + (n - k) * std::log1p(-p);
        if (lo <= p && p <= hi) sum += std::exp(logChance);
    }
    return sum;
}

TEST(ConfidenceCoverage, WaldAndWilsonMatchTheBinomialSumTheAidsShow) {
    struct Case {
        int n;
        const char* p;
    };
    const Case cases[] = {{10, "0.1"}, {30, "0.5"}, {50, "0.05"}};
    const double z = 1.959963984540054;
    for (const Case& c : cases) {
        for (int method : {2, 3}) {
            SCOPED_TRACE(std::to_string(c.n) + " " + c.p + (method == 2 ? " Wald" : " Wilson"));
            // The population's p as the document keeps it.
            const double p = double(std::stof(c.p));
            const double exact = BinomialCoverage(method, c.n, p, z);
            const std::optional<double> aids = demos::ExactCoverage(demos::IntervalKind(method), 0.95, c.n, false, p);
            ASSERT_TRUE(aids.has_value());
            EXPECT_NEAR(*aids, exact, 1e-12);
            const Sets sets = {{"m_nSamples", "10000"},
                               {"m_nSampleSize", std::to_string(c.n)},
                               {"m_nShape", "4"},
                               {"m_nMethod", std::to_string(method)},
                               {"m_dProb", c.p}};
            const Tally t = Coverage(sets);
            EXPECT_TRUE(ConsistentWith(t, exact)) << t.Share() << " against " << exact;
            // With the aids the closing line gives that theory.
            const tools::RenderResult shown = FullSpeed({{"m_nSamples", "20"},
                                                         {"m_nSampleSize", std::to_string(c.n)},
                                                         {"m_nShape", "4"},
                                                         {"m_nMethod", std::to_string(method)},
                                                         {"m_dProb", c.p}},
                                                        2001, true);
            char theory[64];
            std::snprintf(theory, sizeof theory, "; theory: %.1f %%", 100 * exact);
            EXPECT_NE(shown.description.find(theory), std::string::npos) << shown.description;
            if (c.n == 10 && method == 2) {
                // Wald's shortfall: a sample without ones gives [0, 0], and that is 35 % of them.
                EXPECT_LT(exact, 0.70);
                EXPECT_FALSE(ConsistentWith(t, 0.95));
            }
            if (method == 3) {
                EXPECT_GT(exact, 0.92);
            }
        }
    }
    // z and t have an exact coverage on the normal population only.
    EXPECT_EQ(demos::ExactCoverage(demos::IntervalKind::T, 0.90, 5, true, 0), 0.90);
    EXPECT_FALSE(demos::ExactCoverage(demos::IntervalKind::T, 0.90, 5, false, 0).has_value());
}

// --- Dialog and run control --------------------------------------------------------------

TEST(ConfidenceDialog, RefusesWhatDoesNotGoTogetherAndWhatIsOutOfRange) {
    struct Case {
        Sets sets;
        const char* message;
    };
    const Case cases[] = {
        {{{"m_nShape", "4"}, {"m_nMethod", "1"}},
         "For the population of 0s and 1s, choose the Wald or the Wilson interval."},
        {{{"m_nShape", "2"}, {"m_nMethod", "3"}},
         "The Wald and Wilson intervals are for the population of 0s and 1s: choose z or t."},
        {{{"m_nSamples", "19"}}, "Please enter an integer between 20 and 10000."},
        {{{"m_nSamples", "10001"}}, "Please enter an integer between 20 and 10000."},
        {{{"m_nSampleSize", "1"}}, "Please enter an integer between 2 and 100."},
        {{{"m_dProb", "0"}, {"m_nShape", "4"}, {"m_nMethod", "2"}}, "Please enter a number between 0.01 and 0.99."},
    };
    for (const Case& c : cases) {
        const tools::RenderResult r = RunConf(c.sets);
        EXPECT_EQ(r.status, tools::RenderResult::Usage);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // The edges themselves are taken.
    for (const Sets& sets : {Sets{{"m_nSamples", "20"}, {"m_nSampleSize", "2"}},
                             Sets{{"m_nSamples", "20"}, {"m_nShape", "4"}, {"m_nMethod", "3"}, {"m_dProb", "0.99"}}}) {
        const tools::RenderResult r = FullSpeed(sets, 1000);
        EXPECT_EQ(r.status, tools::RenderResult::Written) << r.message;
        EXPECT_EQ(Rows(r).size(), 20u);
    }
}

TEST(ConfidenceRun, ShowsEachIntervalsFormulaThenEscKeepsWhatWasMade) {
    // At the starting pace each interval shows for 2.5 s: Esc after the fourth stops the run.
    const tools::RenderResult r = RunConf({{"m_nSamples", "100"}, {"m_nMethod", "1"}}, 1000, {KeyEvent(9000, "esc")});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const std::vector<Row> rows = Rows(r);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(r.description.rfind("Stopped after 4 of 100 95 % t intervals", 0), 0u) << r.description;
    // Each formula was announced with its interval's ends and whether it covers.
    std::vector<std::string> formulas;
    for (const std::string& a : r.announcements) {
        if (a.find(" = [") != std::string::npos) formulas.push_back(a);
    }
    ASSERT_EQ(formulas.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        char tail[96];
        std::snprintf(tail, sizeof tail, " = [%.2f, %.2f] %s 0.00", rows[i].lower, rows[i].upper,
                      rows[i].covers ? "covers" : "misses");
        EXPECT_NE(formulas[i].find(tail), std::string::npos) << formulas[i];
        EXPECT_NE(formulas[i].find("\xC2\xB1 2.262 \xC2\xB7"), std::string::npos) << formulas[i];
    }
}

// Num Lock steps: each interval then waits for a key; Num Lock again shows the next and keeps
// stepping, any other key goes back to the timed pace.
TEST(ConfidenceRun, NumLockStepsOneIntervalAtATime) {
    // Pressed while the first shows: the second waits, and nothing more comes.
    const tools::RenderResult waiting = RunConf({{"m_nSamples", "100"}}, 1000, {KeyEvent(100, "numlock")});
    EXPECT_EQ(waiting.status, tools::RenderResult::Waiting);
    EXPECT_NE(waiting.description.find("; 2 so far"), std::string::npos) << waiting.description;
    const tools::RenderResult stepped = RunConf(
        {{"m_nSamples", "100"}}, 1000,
        {KeyEvent(100, "numlock"), KeyEvent(60000, "numlock"), KeyEvent(120000, "numlock"), KeyEvent(180000, "a"),
         KeyEvent(181000, "0")});
    EXPECT_EQ(stepped.status, tools::RenderResult::Written);
    EXPECT_EQ(Rows(stepped).size(), 100u);
    // Four intervals shown before the timed pace came back (the first timed, three stepped),
    // the fifth timed from 180 s on, and the rest at full speed.
    int formulas = 0;
    for (const std::string& a : stepped.announcements) formulas += a.find(" = [") != std::string::npos;
    EXPECT_EQ(formulas, 5);
}

TEST(ConfidenceRun, HelpAbandonsTheRunAndEnterRunsItAgain) {
    const tools::RenderResult stopped = RunConf({{"m_nSamples", "100"}}, 1000, {KeyEvent(3000, "f1")});
    EXPECT_FALSE(stopped.data.has_value());
    EXPECT_EQ(stopped.description, "The run was abandoned for help; nothing is kept.");
    const tools::RenderResult again = RunConf({{"m_nSamples", "20"}}, 1000,
                                              {KeyEvent(3000, "f1"), KeyEvent(6000, "enter"), KeyEvent(7000, "0")});
    ASSERT_TRUE(again.data.has_value());
    EXPECT_EQ(again.data->rows.size(), 20u);
}

// With the aids, predict first: the count typed before the run (a digit that would pass 100
// is not taken) is compared with the misses among the first 100 intervals.
TEST(ConfidenceRun, APredictionOfTheMissesIsComparedAtTheEnd) {
    tools::ScriptEvent click;
    click.at = 50;
    click.kind = tools::ScriptEvent::Kind::Click;
    const tools::RenderResult r = RunConf({{"m_nSamples", "300"}}, 1000,
                                          {click, KeyEvent(200, "1"), KeyEvent(300, "2"), KeyEvent(400, "3"),
                                           KeyEvent(500, "enter"), KeyEvent(3500, "0")},
                                          true);
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const std::vector<Row> rows = Rows(r);
    ASSERT_EQ(rows.size(), 300u);
    const int missed = int(std::count_if(rows.begin(), rows.begin() + 100, [](const Row& row) { return !row.covers; }));
    const std::string words = "you predicted 12 misses in the first 100, and " + std::to_string(missed) +
                              " of the first 100 missed";
    EXPECT_NE(r.description.find(words), std::string::npos) << r.description;
    EXPECT_NE(testutil::FindText(r, "Missed: " + std::to_string(missed) + " of 100"), nullptr);
    EXPECT_NE(testutil::FindText(r, "Predicted: 12 misses"), nullptr);
    // Without a prediction nothing is compared.
    const tools::RenderResult skipped = RunConf({{"m_nSamples", "20"}}, 1000,
                                                {click, KeyEvent(200, "enter"), KeyEvent(3500, "0")}, true);
    EXPECT_EQ(skipped.description.find("you predicted"), std::string::npos) << skipped.description;
    EXPECT_EQ(testutil::FindText(skipped, "Predicted: 12 misses"), nullptr);
}

// A t window and a z window run at once, each at its own pace, and each draws what it draws
// alone from the second it started.
TEST(ConfidenceRun, TwoWindowsSideBySideEachGiveWhatTheyGiveAlone) {
    std::vector<IntervalRecordEnds> a, b;
    bool both = false;
    {
        testutil::Harness<> h("confidence", {1024, 700}, 1000);
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "200"}, {"m_nMethod", "1"}}});
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "200"}, {"m_nMethod", "0"}}});
        fw::Frame* first = h.Open();
        fw::Frame* second = nullptr;
        h.platform.AddCall(2000, [&] { second = h.Open(); });
        auto fullSpeed = [&](uint32_t at, fw::WindowId window) {
            fw::Msg m;
            m.type = fw::MsgType::KeyUp;
            m.window = window;
            m.key = fw::Key::Digit0;
            h.platform.AddEvent(at, m);
        };
        // At 20 s both show their intervals one by one; then the t window goes to full speed,
        // and a while later the z window.
        h.platform.AddCall(20000, [&] {
            both = first->GetView().RunInProgress() && second->GetView().RunInProgress();
            fullSpeed(20001, first->Id());
            fullSpeed(60001, second->Id());
        });
        h.Run();
        ASSERT_NE(second, nullptr);
        for (auto [frame, out] : {std::pair{first, &a}, std::pair{second, &b}}) {
            for (const demos::IntervalRecord& r : static_cast<const demos::CConfDoc&>(frame->GetDocument()).m_intervals)
                out->push_back({r.lower, r.upper});
        }
    }
    EXPECT_TRUE(both);
    auto alone = [](const char* method, int64_t time) {
        std::vector<IntervalRecordEnds> out;
        for (const Row& r : Rows(FullSpeed({{"m_nSamples", "200"}, {"m_nMethod", method}}, time)))
            out.push_back({r.lower, r.upper});
        return out;
    };
    ASSERT_EQ(a.size(), 200u);
    EXPECT_EQ(a, alone("1", 1000));
    EXPECT_EQ(b, alone("0", 1002));
}

}  // namespace
