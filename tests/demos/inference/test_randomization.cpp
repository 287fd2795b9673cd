// Randomization Test: each shuffle deals the labels again (its difference is that of some
// split of the values), the count, p, margin, Welch's p and the exact p drawn and described
// follow from the table's rows, and over several seeds the p of many shuffles agrees with the
// exact permutation p within its Monte Carlo margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/palette.h"
#include "demos/harness.h"
#include "demos/inference/data_sets.h"
#include "demos/inference/inference_math.h"
#include "demos/inference/rand.h"
#include "demos/render_util.h"
#include "resources/ids.h"

namespace {

using testutil::KeyEvent;
using Sets = std::vector<std::pair<std::string, std::string>>;

tools::RenderResult RunRand(Sets sets, int64_t time = 1000, std::vector<tools::ScriptEvent> events = {},
                            bool aids = false) {
    tools::RenderRequest r;
    r.demo = "randomization";
    r.page = {1024, 700};
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    r.aids = aids;
    tools::RenderResult result = tools::Render(r);
    core::UseTeachingAids(false);
    return result;
}

tools::RenderResult FullSpeed(Sets sets, int64_t time = 1000, bool aids = false) {
    return RunRand(std::move(sets), time, {KeyEvent(100, "0")}, aids);
}

struct Table {
    std::vector<double> values;
    std::vector<std::string> groups;
    std::vector<double> differences;
};

Table Rows(const tools::RenderResult& r) {
    Table t;
    if (!r.data) return t;
    EXPECT_EQ(r.data->columns, (std::vector<std::string>{"kind", "number", "group", "value"}));
    for (const auto& cells : r.data->rows) {
        if (cells[0] == "data") {
            t.values.push_back(std::stod(cells[3]));
            t.groups.push_back(cells[2]);
        } else {
            EXPECT_EQ(cells[0], "shuffle");
            EXPECT_EQ(cells[2], "");
            t.differences.push_back(std::stod(cells[3]));
        }
    }
    return t;
}

std::string Shown(const tools::RenderResult& r, const std::string& prefix) {
    const gfx::Color ground = core::PaletteFor(core::Contrast::Classic).ground;
    std::string last;
    for (const gfx::TextRecord& t : r.texts) {
        if (t.text.rfind(prefix, 0) == 0 && !(t.color == ground)) last = t.text;
    }
    return last;
}

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

double Var(const std::vector<double>& v) {
    const double m = Mean(v);
    double s = 0;
    for (double x : v) s += (x - m) * (x - m);
    return s / double(v.size() - 1);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The second group's statistic less the first's, the first group being the first label met.
double Difference(const std::vector<double>& values, const std::vector<bool>& second, bool medians) {
    std::vector<double> a, b;
    for (size_t i = 0; i < values.size(); ++i) (second[i] ? b : a).push_back(values[i]);
    return medians ? Median(b) - Median(a) : Mean(b) - Mean(a);
}

std::vector<bool> SecondOf(const std::vector<std::string>& groups) {
    std::vector<bool> second;
    for (const std::string& g : groups) second.push_back(g != groups.front());
    return second;
}

// Every split of the values into groups of the observed sizes, written out here by walking
// all subsets: each split's difference.
std::vector<double> AllSplits(const std::vector<double>& values, size_t secondSize, bool medians) {
    std::vector<double> out;
    const size_t n = values.size();
    for (uint64_t set = 0; set < (uint64_t(1) << n); ++set) {
        if (size_t(__builtin_popcountll(set)) != secondSize) continue;
        std::vector<bool> second(n);
        for (size_t i = 0; i < n; ++i) second[i] = (set >> i) & 1;
        out.push_back(Difference(values, second, medians));
    }
    return out;
}

bool Extreme(double d, double observed, bool twoSided) {
    const double slack = 1e-9 * std::max(1.0, std::fabs(observed));
    return twoSided ? std::fabs(d) >= std::fabs(observed) - slack : d >= observed - slack;
}

// Five and five values: the 252 splits, counted by the program's enumeration and by the one
// above, for both statistics and both kinds of test.
TEST(RandomizationExact, EnumeratesEverySplitOfFiveAndFive) {
    const std::vector<double> values = {3.1, 4.7, 2.2, 5.0, 3.9, 6.4, 5.5, 4.1, 7.0, 5.2};
    const std::vector<uint8_t> second = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    std::vector<bool> secondBool(second.begin(), second.end());
    for (bool medians : {false, true}) {
        const std::vector<double> splits = AllSplits(values, 5, medians);
        ASSERT_EQ(splits.size(), 252u);
        const double observed = Difference(values, secondBool, medians);
        for (bool twoSided : {false, true}) {
            const auto exact = demos::ExactPermutationP(
                medians ? demos::GroupStatistic::MedianDifference : demos::GroupStatistic::MeanDifference, values,
                second, twoSided);
            ASSERT_TRUE(exact.has_value());
            EXPECT_EQ(exact->splits, 252);
            const int64_t extreme = std::count_if(splits.begin(), splits.end(),
                                                  [&](double d) { return Extreme(d, observed, twoSided); });
            EXPECT_EQ(exact->extreme, extreme) << medians << twoSided;
            // The observed split itself is one of them.
            EXPECT_GE(exact->extreme, 1);
        }
    }
    // Past the limit there is no enumeration.
    EXPECT_FALSE(demos::ExactPermutationP(demos::GroupStatistic::MeanDifference, values, second, true, 252));
    EXPECT_TRUE(demos::ExactPermutationP(demos::GroupStatistic::MeanDifference, values, second, true, 253));
    EXPECT_DOUBLE_EQ(demos::Choose(20, 10), 184756.0);
}

struct TableCase {
    const char* name;
    int dataSet, statistic, tails, shuffles;
    bool aids;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class RandomizationNumbers : public ::testing::TestWithParam<TableCase> {};

// The count, p and margin drawn, Welch's p and the exact p with the aids, and the
// description, recomputed from the rows; every shuffle's difference is that of a split.
TEST_P(RandomizationNumbers, FollowFromTheTableRows) {
    const TableCase& c = GetParam();
    const tools::RenderResult r = FullSpeed({{"m_nDataSet", std::to_string(c.dataSet)},
                                             {"m_nStatistic", std::to_string(c.statistic)},
                                             {"m_nTails", std::to_string(c.tails)},
                                             {"m_lShuffles", std::to_string(c.shuffles)}},
                                            1000 + c.shuffles, c.aids);
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const Table t = Rows(r);
    const core::DataSet& built = demos::TwoGroupDataSets()[size_t(c.dataSet)];
    ASSERT_EQ(t.values, built.values);
    ASSERT_EQ(t.groups, built.groups);
    ASSERT_EQ(int(t.differences.size()), c.shuffles);
    const bool medians = c.statistic == 1, twoSided = c.tails == 1;
    const std::vector<bool> second = SecondOf(t.groups);
    const size_t secondSize = size_t(std::count(second.begin(), second.end(), true));
    const double observed = Difference(t.values, second, medians);
    const std::vector<double> splits = AllSplits(t.values, secondSize, medians);
    const std::set<double> possible(splits.begin(), splits.end());
    int64_t extreme = 0;
    for (double d : t.differences) {
        const auto near = possible.lower_bound(d - 1e-9);
        EXPECT_TRUE(near != possible.end() && *near <= d + 1e-9) << d << " is no split's difference";
        if (Extreme(d, observed, twoSided)) ++extreme;
    }
    const double N = double(c.shuffles), p = double(extreme) / N;
    EXPECT_EQ(Shown(r, std::to_string(extreme) + " of "),
              std::to_string(extreme) + " of " + std::to_string(c.shuffles) +
                  " shuffles as extreme as the observed difference, p \u2248 " + Fixed(p, 3));
    EXPECT_EQ(Shown(r, "observed difference: "), "observed difference: " + Fixed(observed, 2));
    // The Agresti-Coull margin of a share of N trials.
    const double z = 1.959963984540054, n = N + z * z, share = (double(extreme) + z * z / 2) / n;
    const double margin = z * std::sqrt(share * (1 - share) / n);
    std::string result = "p \u2248 " + Fixed(p, 3) + " \u00b1 " + Fixed(margin, 3);
    if (c.aids) {
        // Welch's test from the rows, with Boost's t distribution.
        std::vector<double> a, b;
        for (size_t i = 0; i < t.values.size(); ++i) (second[i] ? b : a).push_back(t.values[i]);
        const double va = Var(a) / double(a.size()), vb = Var(b) / double(b.size());
        const double tw = (Mean(b) - Mean(a)) / std::sqrt(va + vb);
        const double df = (va + vb) * (va + vb) / (va * va / double(a.size() - 1) + vb * vb / double(b.size() - 1));
        const boost::math::students_t_distribution<double> dist(df);
        const double pw = twoSided ? 2 * boost::math::cdf(boost::math::complement(dist, std::fabs(tw)))
                                   : boost::math::cdf(boost::math::complement(dist, tw));
        const double exact = double(std::count_if(splits.begin(), splits.end(),
                                                  [&](double d) { return Extreme(d, observed, twoSided); })) /
                             double(splits.size());
        result += "; Welch's t test: p = " + Fixed(pw, 3) + "; exact: p = " + Fixed(exact, 4);
    } else {
        result += " (a 95 % Monte Carlo margin)";
    }
    EXPECT_EQ(Shown(r, "p \u2248 "), result);
    const std::string description =
        std::string(twoSided ? "Two-sided" : "One-sided") + " randomization test of " + built.name + ": the " +
        (medians ? "median" : "mean") + " of " + built.groups.back() + " less that of " + built.groups.front() +
        " is " + Fixed(observed, 2) + "; " + std::to_string(extreme) + " of " + std::to_string(c.shuffles) +
        " shuffles as extreme as the observed difference, p \u2248 " + Fixed(p, 3) + "; " + result;
    EXPECT_EQ(r.description, description);
}

INSTANTIATE_TEST_SUITE_P(DataAndTests, RandomizationNumbers,
                         ::testing::Values(TableCase{"plants_means_two_sided", 0, 0, 1, 1000, false},
                                           TableCase{"plants_means_one_sided_aids", 0, 0, 0, 800, true},
                                           TableCase{"plants_medians_two_sided_aids", 0, 1, 1, 500, true},
                                           TableCase{"reaction_means_two_sided_aids", 1, 0, 1, 300, true},
                                           TableCase{"reaction_medians_one_sided", 1, 1, 0, 400, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over four seeds of 10000 shuffles each, the share as extreme lies within 4.5 standard
// errors sqrt(p (1 - p) / N) of the exact permutation p, seed by seed and pooled. The class's
// own two columns, pasted with a header and commas, are tested as the built-in sets are.
TEST(RandomizationP, AgreesWithTheExactPermutationPWithinItsMargin) {
    const std::string pasted = "hours,class\n7,A\n8,A\n6.5,A\n9,A\n5,A\n7.5,A\n5,B\n6,B\n4.5,B\n7,B\n5.5,B\n6,B\n";
    const core::DataSet pastedSet{"hours", {7, 8, 6.5, 9, 5, 7.5, 5, 6, 4.5, 7, 5.5, 6},
                                  {"A", "A", "A", "A", "A", "A", "B", "B", "B", "B", "B", "B"}};
    struct Case {
        int dataSet, statistic, tails;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}, Case{2, 0, 1}, Case{2, 1, 0}}) {
        SCOPED_TRACE(c.dataSet);
        const core::DataSet& built = c.dataSet == 2 ? pastedSet : demos::TwoGroupDataSets()[size_t(c.dataSet)];
        const std::vector<uint8_t> second = demos::GroupIndices(built);
        const auto exact = demos::ExactPermutationP(demos::GroupStatistic(c.statistic), built.values, second,
                                                    c.tails == 1);
        ASSERT_TRUE(exact.has_value());
        const double p = exact->P();
        ASSERT_GT(p, 0.0);
        int64_t hits = 0, total = 0;
        for (int64_t seed = 0; seed < 4; ++seed) {
            Sets sets = {{"m_nDataSet", std::to_string(c.dataSet)},
                         {"m_nStatistic", std::to_string(c.statistic)},
                         {"m_nTails", std::to_string(c.tails)},
                         {"m_lShuffles", "10000"}};
            if (c.dataSet == 2) sets.emplace_back("m_sData", pasted);
            const tools::RenderResult r = FullSpeed(sets, 5000 + seed);
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            const Table t = Rows(r);
            ASSERT_EQ(t.values, built.values);
            ASSERT_EQ(t.groups, built.groups);
            ASSERT_EQ(t.differences.size(), 10000u);
            const double observed = Difference(t.values, SecondOf(t.groups), c.statistic == 1);
            const int64_t extreme = std::count_if(t.differences.begin(), t.differences.end(),
                                                  [&](double d) { return Extreme(d, observed, c.tails == 1); });
            EXPECT_NEAR(double(extreme) / 10000.0, p, 4.5 * std::sqrt(p * (1 - p) / 10000.0)) << "seed " << seed;
            hits += extreme;
            total += 10000;
        }
        EXPECT_NEAR(double(hits) / double(total), p, 4.5 * std::sqrt(p * (1 - p) / double(total)));
    }
}

// The class's own data is refused, naming what is wrong, unless it holds a number and a group
// a line in exactly two groups; the refused dialog keeps the text as typed and the data set
// it held, and no window runs.
TEST(RandomizationDialog, RefusesOwnDataThatIsNotTwoGroups) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"5\ta\n6\ta\nsix\tb\n", "Line 3: \"six\" is not a number."},
        {"5\ta\n6\ta\n7\ta\n", "The data has one group, \"a\": the test compares two."},
        {"5,a\n6,b\n7,c\n8,a\n", "The data has 3 groups, \"a\", \"b\", \"c\": the test compares exactly two."},
        {"5\ta\n6\n7\tb\n", "Line 2: the value has no group; give a value and its group."},
        {"5,1,a\n6,2,b\n", "Line 1 holds more than two cells: give a value and its group."},
    };
    const auto before = std::make_shared<const core::DataSet>(core::DataSet{"kept", {1, 2}, {"x", "y"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tools::RenderResult r = RunRand({{"m_nDataSet", "2"}, {"m_sData", c.text}});
        EXPECT_EQ(r.status, tools::RenderResult::Usage);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_FALSE(r.data.has_value());

        demos::CRandDlg dlg;
        dlg.SetQuiet(true);
        dlg.OnInitDialog();
        dlg.m_own.m_pData = before;
        ASSERT_TRUE(dlg.SetMember("m_nDataSet", "2"));
        ASSERT_TRUE(dlg.SetMember("m_sData", c.text));
        EXPECT_FALSE(dlg.UpdateData(true));
        EXPECT_EQ(dlg.LastError(), c.message);
        EXPECT_EQ(dlg.GetDlgItemText(resources::IDC_DATA_TEXT), c.text);
        EXPECT_EQ(dlg.m_own.m_pData, before);
    }
    // With a built-in set chosen the text is not read.
    const tools::RenderResult built = FullSpeed({{"m_nDataSet", "0"}, {"m_sData", "nonsense"}, {"m_lShuffles", "10"}});
    EXPECT_EQ(built.status, tools::RenderResult::Written) << built.message;
}

TEST(RandomizationDialog, RefusesCountsOutOfRange) {
    for (const char* count : {"0", "10001"}) {
        const tools::RenderResult r = RunRand({{"m_lShuffles", count}});
        EXPECT_EQ(r.status, tools::RenderResult::Usage);
        EXPECT_NE(r.message.find("Please enter an integer between 1 and 10000."), std::string::npos) << r.message;
    }
    const tools::RenderResult one = FullSpeed({{"m_lShuffles", "1"}});
    EXPECT_EQ(Rows(one).differences.size(), 1u);
}

// At the starting pace each shuffle shows its two groups' means and their difference, said in
// passing; Esc keeps what was made, Num Lock steps, F1 abandons and Enter runs again.
TEST(RandomizationRun, PacesStepsAndStopsAsTheSamplingWindows) {
    const tools::RenderResult stopped = RunRand({}, 1000, {KeyEvent(6000, "esc")});
    ASSERT_EQ(stopped.status, tools::RenderResult::Written) << stopped.message;
    const Table t = Rows(stopped);
    ASSERT_EQ(t.differences.size(), 3u);
    EXPECT_NE(stopped.description.find("; stopped after 3 of 1000 shuffles; "), std::string::npos)
        << stopped.description;
    std::vector<std::string> said;
    for (const std::string& a : stopped.announcements) {
        if (a.rfind("shuffle ", 0) == 0) said.push_back(a);
    }
    ASSERT_EQ(said.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const std::string prefix = "shuffle " + std::to_string(i + 1) + ": ";
        ASSERT_EQ(said[i].rfind(prefix, 0), 0u) << said[i];
        double b = 0, a = 0, d = 0;
        ASSERT_EQ(std::sscanf(said[i].c_str() + prefix.size(), "%lf - %lf = %lf", &b, &a, &d), 3) << said[i];
        EXPECT_NEAR(d, t.differences[i], 0.005);
        EXPECT_NEAR(b - a, t.differences[i], 0.011);
    }
    const tools::RenderResult waiting = RunRand({}, 1000, {KeyEvent(100, "numlock")});
    EXPECT_EQ(waiting.status, tools::RenderResult::Waiting);
    EXPECT_NE(waiting.description.find("; 2 of 1000 shuffles so far"), std::string::npos) << waiting.description;
    const tools::RenderResult help = RunRand({}, 1000, {KeyEvent(1000, "f1")});
    EXPECT_FALSE(help.data.has_value());
    EXPECT_EQ(help.description, "The run was abandoned for help; nothing is kept.");
    const tools::RenderResult again = RunRand({{"m_lShuffles", "30"}}, 1000,
                                              {KeyEvent(1000, "f1"), KeyEvent(5000, "enter"), KeyEvent(6000, "0")});
    ASSERT_TRUE(again.data.has_value());
    EXPECT_EQ(Rows(again).differences.size(), 30u);
}

// While a shuffle shows, the groups are drawn as it dealt them: each group's line gives the
// size it keeps and the statistic the announced formula uses.
TEST(RandomizationRun, TheLabelsDealtAgainShowInTheGroupsLines) {
    const tools::RenderResult r = RunRand({{"m_nDataSet", "1"}}, 1000, {KeyEvent(3500, "esc")});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const std::vector<std::string> said = [&] {
        std::vector<std::string> s;
        for (const std::string& a : r.announcements)
            if (a.rfind("shuffle ", 0) == 0) s.push_back(a);
        return s;
    }();
    ASSERT_EQ(said.size(), 2u);
    // The lines drawn for the groups: the observed ones first, then each shuffle's.
    std::vector<std::string> water, coffee;
    for (const gfx::TextRecord& t : r.texts) {
        if (t.text.rfind("water: ", 0) == 0 && !(t.color == core::PaletteFor(core::Contrast::Classic).ground))
            water.push_back(t.text);
        if (t.text.rfind("coffee: ", 0) == 0 && !(t.color == core::PaletteFor(core::Contrast::Classic).ground))
            coffee.push_back(t.text);
    }
    ASSERT_GE(water.size(), 3u);
    EXPECT_EQ(water.front(), "water: 10 values, mean 308.00");
    EXPECT_EQ(coffee.front(), "coffee: 10 values, mean 304.90");
    double b = 0, a = 0, d = 0;
    ASSERT_EQ(std::sscanf(said[0].c_str(), "shuffle 1: %lf - %lf = %lf", &b, &a, &d), 3);
    EXPECT_EQ(water[1], "water: 10 values, mean " + Fixed(a, 2));
    EXPECT_EQ(coffee[1], "coffee: 10 values, mean " + Fixed(b, 2));
}

// A data set of the class's own, with its group column, takes the built-in one's place.
TEST(RandomizationDocument, KeepsADataSetPutInThePlaceOfTheBuiltInOne) {
    demos::CRandDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetData({"Sleep (h)", {7, 8, 6, 5, 6, 4}, {"before", "before", "before", "after", "after", "after"}});
    doc.TakeData();
    EXPECT_EQ(doc.Labels(), (std::vector<std::string>{"before", "after"}));
    EXPECT_DOUBLE_EQ(doc.Observed(), 5.0 - 7.0);
    ASSERT_TRUE(doc.Exact().has_value());
    EXPECT_EQ(doc.Exact()->splits, 20);
}

}  // namespace
