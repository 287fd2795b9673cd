// Bootstrap: every number the picture and the description give follows from the rows of its
// data table, the standard error of the mean agrees with the plug-in value over many seeds,
// and the median of an odd sample resamples to the data's own values.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/random.h"
#include "core/palette.h"
#include "demos/harness.h"
#include "demos/inference/boot.h"
#include "demos/inference/data_sets.h"
#include "demos/render_util.h"
#include "resources/ids.h"

namespace {

using testutil::KeyEvent;
using Sets = std::vector<std::pair<std::string, std::string>>;

tools::RenderResult RunBoot(Sets sets, int64_t time = 1000, std::vector<tools::ScriptEvent> events = {},
                            bool aids = false, gfx::Size page = {1024, 700}) {
    tools::RenderRequest r;
    r.demo = "bootstrap";
    r.page = page;
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    r.aids = aids;
    tools::RenderResult result = tools::Render(r);
    core::UseTeachingAids(false);
    return result;
}

// The first resample at the starting pace, the rest at full speed.
tools::RenderResult FullSpeed(Sets sets, int64_t time = 1000, bool aids = false) {
    return RunBoot(std::move(sets), time, {KeyEvent(100, "0")}, aids);
}

struct Table {
    std::vector<double> data, resampled;
};

Table Rows(const tools::RenderResult& r) {
    Table t;
    if (!r.data) return t;
    EXPECT_EQ(r.data->columns, (std::vector<std::string>{"kind", "number", "value"}));
    for (const auto& cells : r.data->rows) {
        const size_t count = (cells[0] == "data" ? t.data : t.resampled).size();
        EXPECT_EQ(cells[1], std::to_string(count + 1));
        (cells[0] == "data" ? t.data : t.resampled).push_back(std::stod(cells[2]));
    }
    return t;
}

// The last text drawn (not erased) that starts with `prefix`.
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

double Sd(const std::vector<double>& v) {
    const double m = Mean(v);
    double s = 0;
    for (double x : v) s += (x - m) * (x - m);
    return std::sqrt(s / double(v.size() - 1));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct EndsCase {
    const char* name;
    int dataSet, statistic, level, resamples;
    bool aids;
};

void PrintTo(const EndsCase& c, std::ostream* os) { *os << c.name; }

class BootstrapNumbers : public ::testing::TestWithParam<EndsCase> {};

// The sample's statistic, the standard error and the interval's ends drawn and described are
// recomputed here from the table: the data rows, and the resampled statistics sorted, the
// interval's ends their ceil(B (1 -+ level) / 2)-th values.
TEST_P(BootstrapNumbers, FollowFromTheTableRows) {
    const EndsCase& c = GetParam();
    const tools::RenderResult r = FullSpeed({{"m_nDataSet", std::to_string(c.dataSet)},
                                             {"m_nStatistic", std::to_string(c.statistic)},
                                             {"m_nLevel", std::to_string(c.level)},
                                             {"m_lResamples", std::to_string(c.resamples)}},
                                            1000 + c.resamples, c.aids);
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const Table t = Rows(r);
    const core::DataSet& built = demos::OneSampleDataSets()[size_t(c.dataSet)];
    ASSERT_EQ(t.data, built.values);
    ASSERT_EQ(int(t.resampled.size()), c.resamples);
    const int decimals = c.statistic == 3 ? 3 : 2;
    const char* word[] = {"mean", "median", "standard deviation", "proportion"};
    double observed = 0;
    switch (c.statistic) {
        case 0: observed = Mean(t.data); break;
        case 1: observed = Median(t.data); break;
        case 2: observed = Sd(t.data); break;
        default: observed = double(std::count(t.data.begin(), t.data.end(), 1.0)) / double(t.data.size());
    }
    EXPECT_EQ(Shown(r, "the sample's "),
              std::string("the sample's ") + word[c.statistic] + ": " + Fixed(observed, decimals));
    EXPECT_EQ(Shown(r, built.name), built.name + ": " + std::to_string(t.data.size()) + " values");

    const double se = Sd(t.resampled);
    std::vector<double> sorted = t.resampled;
    std::sort(sorted.begin(), sorted.end());
    const double levels[] = {0.90, 0.95, 0.99};
    const double level = levels[c.level];
    const size_t B = sorted.size();
    const size_t lo = size_t(std::max(1.0, std::ceil(double(B) * (1 - level) / 2 - 1e-9)));
    const size_t hi = size_t(std::min(double(B), std::ceil(double(B) * (1 + level) / 2 - 1e-9)));
    const double lower = sorted[lo - 1], upper = sorted[hi - 1];
    const std::string percent = std::to_string(int(std::lround(level * 100)));
    std::string description = std::string("Bootstrap of the ") + word[c.statistic] + " of " + built.name + ", " +
                              std::to_string(t.data.size()) + " values whose " + word[c.statistic] + " is " +
                              Fixed(observed, decimals) + ": " + std::to_string(B) + " resamples";
    // One resample has no spread to speak of.
    if (B > 1) {
        EXPECT_EQ(Shown(r, std::to_string(B) + " resamples"),
                  std::to_string(B) + " resamples: bootstrap standard error " + Fixed(se, decimals));
        description += "; bootstrap standard error " + Fixed(se, decimals);
    } else {
        EXPECT_EQ(Shown(r, "One resample"), "One resample: no standard error from one value");
    }
    description += "; " + percent + " % percentile interval " + Fixed(lower, decimals) + " to " +
                   Fixed(upper, decimals);
    const bool withT = c.aids && (c.statistic == 0 || c.statistic == 3);
    if (withT) {
        // The t interval of the data, from Boost's quantile.
        const double n = double(t.data.size());
        const double q = boost::math::quantile(boost::math::students_t_distribution<double>(n - 1), (1 + level) / 2);
        const double h = q * Sd(t.data) / std::sqrt(n);
        const std::string tl = Fixed(Mean(t.data) - h, decimals), tu = Fixed(Mean(t.data) + h, decimals);
        EXPECT_EQ(Shown(r, percent + " % interval"), percent + " % interval: percentile " + Fixed(lower, decimals) +
                                                         " to " + Fixed(upper, decimals) + ", t " + tl + " to " + tu);
        description += "; t interval " + tl + " to " + tu;
    } else {
        EXPECT_EQ(Shown(r, percent + " % percentile"),
                  percent + " % percentile interval: " + Fixed(lower, decimals) + " to " + Fixed(upper, decimals));
    }
    EXPECT_EQ(r.description, description);
}

INSTANTIATE_TEST_SUITE_P(DataAndStatistics, BootstrapNumbers,
                         ::testing::Values(EndsCase{"heights_mean_95", 0, 0, 1, 1000, false},
                                           EndsCase{"heights_mean_90_aids", 0, 0, 0, 999, true},
                                           EndsCase{"commute_median_99", 1, 1, 2, 2000, true},
                                           EndsCase{"laps_sd_95", 2, 2, 1, 500, false},
                                           EndsCase{"left_handed_proportion_aids", 3, 3, 1, 1000, true},
                                           EndsCase{"one_resample", 0, 0, 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over eight seeds of 10000 resamples, the standard deviation of the resampled means is the
// plug-in standard error s sqrt((n - 1) / n) / sqrt(n), within five standard errors of a
// standard deviation estimated from B draws: sigma sqrt((kurtosis - 1) / (4 B)), with the
// resampled mean's kurtosis 3 + (the data's - 3) / n. The sample's s / sqrt(n) lies outside
// that margin for the pooled draws. The class's own numbers, pasted with a header and a
// decimal point, resample as the built-in ones do.
TEST(BootstrapStandardError, OfTheMeanIsThePlugInValue) {
    const struct {
        const char* name;
        Sets sets;
        std::vector<double> data;
    } cases[] = {
        {"heights", {{"m_nDataSet", "0"}}, demos::OneSampleDataSets()[0].values},
        {"lap times", {{"m_nDataSet", "2"}}, demos::OneSampleDataSets()[2].values},
        {"pasted", {{"m_nDataSet", "4"}, {"m_sData", "Sleep (h)\n7.5\n6\n8\n5.5\n9\n6.5\n7\n4\n8.5\n7\n11\n"}},
         {7.5, 6, 8, 5.5, 9, 6.5, 7, 4, 8.5, 7, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& data = c.data;
        const double n = double(data.size()), m = Mean(data);
        double m2 = 0, m4 = 0;
        for (double x : data) {
            m2 += (x - m) * (x - m) / n;
            m4 += std::pow(x - m, 4) / n;
        }
        const double plugIn = std::sqrt(m2 / n);
        const double kurtosis = 3 + (m4 / (m2 * m2) - 3) / n;
        std::vector<double> pooled;
        for (int64_t seed = 0; seed < 8; ++seed) {
            Sets sets = c.sets;
            sets.emplace_back("m_lResamples", "10000");
            const tools::RenderResult r = FullSpeed(sets, 3000 + seed);
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            const Table t = Rows(r);
            ASSERT_EQ(t.data, data);
            ASSERT_EQ(t.resampled.size(), 10000u);
            const double margin = 5 * plugIn * std::sqrt((kurtosis - 1) / (4.0 * 10000));
            EXPECT_NEAR(Sd(t.resampled), plugIn, margin) << "seed " << seed;
            pooled.insert(pooled.end(), t.resampled.begin(), t.resampled.end());
        }
        const double margin = 5 * plugIn * std::sqrt((kurtosis - 1) / (4.0 * double(pooled.size())));
        EXPECT_NEAR(Sd(pooled), plugIn, margin);
        EXPECT_GT(std::fabs(Sd(data) / std::sqrt(n) - plugIn), margin);
        EXPECT_NEAR(Mean(pooled), m, 5 * plugIn / std::sqrt(double(pooled.size())));
    }
}

// An odd n: every resample's median is one of the data's values, and over many resamples
// the values near the middle all occur.
TEST(BootstrapMedian, OfAnOddSampleTakesOnlyTheDatasValues) {
    for (int dataSet : {0, 2}) {
        const std::vector<double>& data = demos::OneSampleDataSets()[size_t(dataSet)].values;
        ASSERT_EQ(data.size() % 2, 1u);
        const tools::RenderResult r =
            FullSpeed({{"m_nDataSet", std::to_string(dataSet)}, {"m_nStatistic", "1"}, {"m_lResamples", "5000"}});
        const Table t = Rows(r);
        ASSERT_EQ(t.resampled.size(), 5000u);
        const std::set<double> values(data.begin(), data.end());
        std::set<double> seen;
        for (double v : t.resampled) {
            EXPECT_TRUE(values.count(v)) << v;
            seen.insert(v);
        }
        // The sample median and its two neighbours each way are all taken.
        std::vector<double> sorted = data;
        std::sort(sorted.begin(), sorted.end());
        for (size_t k = sorted.size() / 2 - 2; k <= sorted.size() / 2 + 2; ++k) EXPECT_TRUE(seen.count(sorted[k]));
    }
    // An even n has medians halfway between two values too.
    const tools::RenderResult even = FullSpeed({{"m_nDataSet", "1"}, {"m_nStatistic", "1"}, {"m_lResamples", "500"}});
    const Table t = Rows(even);
    const std::set<double> values(t.data.begin(), t.data.end());
    EXPECT_TRUE(std::any_of(t.resampled.begin(), t.resampled.end(), [&](double v) { return !values.count(v); }));
}

TEST(BootstrapDialog, RefusesAProportionOfOtherDataAndCountsOutOfRange) {
    struct Case {
        Sets sets;
        const char* message;
    };
    const Case cases[] = {
        {{{"m_nDataSet", "0"}, {"m_nStatistic", "3"}}, "The proportion is for data of 0s and 1s: choose Left-handed."},
        {{{"m_lResamples", "0"}}, "Please enter an integer between 1 and 10000."},
        {{{"m_lResamples", "10001"}}, "Please enter an integer between 1 and 10000."},
        {{{"m_nDataSet", "4"}, {"m_nStatistic", "3"}, {"m_sData", "0\n1\n1\n0.5\n"}},
         "The proportion is for data of 0s and 1s: your data holds 0.5."},
        {{{"m_nDataSet", "4"}, {"m_sData", "3\n4\nfive\n"}}, "Line 3: \"five\" is not a number."},
    };
    for (const Case& c : cases) {
        const tools::RenderResult r = RunBoot(c.sets);
        EXPECT_EQ(r.status, tools::RenderResult::Usage);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // The 0s and 1s take every statistic, and the edge of the range is taken.
    const tools::RenderResult r = FullSpeed({{"m_nDataSet", "3"}, {"m_nStatistic", "1"}, {"m_lResamples", "10000"}});
    EXPECT_EQ(r.status, tools::RenderResult::Written) << r.message;
    EXPECT_EQ(Rows(r).resampled.size(), 10000u);
    // The class's own 0s and 1s take the proportion.
    const tools::RenderResult own =
        FullSpeed({{"m_nDataSet", "4"}, {"m_nStatistic", "3"}, {"m_sData", "Passed\n1\n0\n1\n1\n0\n1\n"}});
    ASSERT_EQ(own.status, tools::RenderResult::Written) << own.message;
    EXPECT_EQ(Rows(own).data, (std::vector<double>{1, 0, 1, 1, 0, 1}));
}

// A refusal leaves the dialog as it was typed, for the mistake to be put right, and the data
// set it held before: the window takes nothing from it.
TEST(BootstrapDialog, ARefusedDataSetLeavesTheTextAsTyped) {
    demos::CBootDlg dlg;
    dlg.SetQuiet(true);
    dlg.OnInitDialog();
    const auto before = std::make_shared<const core::DataSet>(core::DataSet{"kept", {1, 2}, {}});
    dlg.m_own.m_pData = before;
    for (const auto& [statistic, text] :
         {std::pair{"0", "Sleep\n7\nseven\n"}, std::pair{"3", "0\n1\n2\n"}}) {
        ASSERT_TRUE(dlg.SetMember("m_nDataSet", "4"));
        ASSERT_TRUE(dlg.SetMember("m_nStatistic", statistic));
        ASSERT_TRUE(dlg.SetMember("m_sData", text));
        EXPECT_FALSE(dlg.UpdateData(true)) << text;
        EXPECT_FALSE(dlg.LastError().empty());
        EXPECT_EQ(dlg.GetDlgItemText(resources::IDC_DATA_TEXT), text);
        EXPECT_EQ(dlg.m_own.m_pData, before);
    }
    ASSERT_TRUE(dlg.SetMember("m_nStatistic", "0"));
    ASSERT_TRUE(dlg.SetMember("m_sData", "1\n2\n3\n"));
    ASSERT_TRUE(dlg.UpdateData(true)) << dlg.LastError();
    EXPECT_EQ(dlg.m_own.m_pData->values, (std::vector<double>{1, 2, 3}));
}

// At the starting pace each resample shows for 2.5 s with its statistic, said in passing;
// Esc keeps what was made, Num Lock steps, F1 abandons and Enter runs again.
TEST(BootstrapRun, PacesStepsAndStopsAsTheSamplingWindows) {
    const tools::RenderResult stopped = RunBoot({}, 1000, {KeyEvent(6000, "esc")});
    ASSERT_EQ(stopped.status, tools::RenderResult::Written) << stopped.message;
    const Table t = Rows(stopped);
    ASSERT_EQ(t.resampled.size(), 3u);
    EXPECT_EQ(stopped.description.find("Bootstrap of the mean of Heights (cm), 25 values whose mean is 171.92: "
                                       "stopped after 3 of 1000 resamples; "),
              0u)
        << stopped.description;
    std::vector<std::string> said;
    for (const std::string& a : stopped.announcements) {
        if (a.rfind("resample ", 0) == 0) said.push_back(a);
    }
    ASSERT_EQ(said.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(said[i], "resample " + std::to_string(i + 1) + ": mean = " + Fixed(t.resampled[i], 2));
    }
    // Num Lock while the first shows: the second waits for a key.
    const tools::RenderResult waiting = RunBoot({}, 1000, {KeyEvent(100, "numlock")});
    EXPECT_EQ(waiting.status, tools::RenderResult::Waiting);
    EXPECT_NE(waiting.description.find(": 2 of 1000 resamples so far"), std::string::npos) << waiting.description;
    const tools::RenderResult stepped = RunBoot(
        {{"m_lResamples", "20"}}, 1000,
        {KeyEvent(100, "numlock"), KeyEvent(60000, "numlock"), KeyEvent(120000, "a"), KeyEvent(121000, "0")});
    ASSERT_EQ(stepped.status, tools::RenderResult::Written);
    int shown = 0;
    for (const std::string& a : stepped.announcements) shown += a.rfind("resample ", 0) == 0;
    EXPECT_EQ(shown, 4);  // the first timed, two stepped, the fourth timed from 120 s on
    EXPECT_EQ(Rows(stepped).resampled.size(), 20u);
    const tools::RenderResult help = RunBoot({}, 1000, {KeyEvent(1000, "f1")});
    EXPECT_FALSE(help.data.has_value());
    EXPECT_EQ(help.description, "The run was abandoned for help; nothing is kept.");
    const tools::RenderResult again = RunBoot({{"m_lResamples", "30"}}, 1000,
                                              {KeyEvent(1000, "f1"), KeyEvent(5000, "enter"), KeyEvent(6000, "0")});
    ASSERT_TRUE(again.data.has_value());
    EXPECT_EQ(Rows(again).resampled.size(), 30u);
}

// While a resample shows, each data value it picked more than once carries its count, and a
// value picked once none: each resample's counts are 2 or more and add up to at most n.
TEST(BootstrapRun, APickedValueShowsHowOftenItWasPicked) {
    const tools::RenderResult r = RunBoot({{"m_nDataSet", "2"}}, 1000, {KeyEvent(12000, "esc")});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const gfx::Color ground = core::PaletteFor(core::Contrast::Classic).ground;
    std::vector<std::vector<int>> counts(1);
    for (const gfx::TextRecord& t : r.texts) {
        // The counts are drawn in the ground colour on the lit dots, in a smaller font; the
        // resample's line follows them.
        if (!t.font.italic && t.color == ground && !t.text.empty() &&
            std::all_of(t.text.begin(), t.text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            counts.back().push_back(std::stoi(t.text));
        } else if (t.text.rfind("resample ", 0) == 0 && !(t.color == ground)) {
            counts.emplace_back();
        }
    }
    counts.pop_back();
    ASSERT_EQ(counts.size(), 5u);
    size_t repeated = 0;
    for (const std::vector<int>& c : counts) {
        int sum = 0;
        for (int k : c) {
            EXPECT_GE(k, 2);
            sum += k;
        }
        EXPECT_LE(sum, 19);
        repeated += c.size();
    }
    // 19 draws from 19 values repeat one almost surely.
    EXPECT_GT(repeated, 0u);
}

// Every index is drawn, and none past the end, on either side of one draw's 32768 values.
TEST(BootstrapDraws, ReachEveryIndexAndNoOther) {
    core::SeedRandom(7);
    for (int n : {1, 3, 19, 32768, 40000}) {
        std::vector<int> seen(size_t(n), 0);
        for (int k = 0; k < 40 * n; ++k) {
            const int i = demos::UniformBelow(n);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, n);
            ++seen[size_t(i)];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << n;
    }
}

// A data set of the class's own takes the built-in one's place and is kept when the dialog's
// settings are taken.
TEST(BootstrapDocument, KeepsADataSetPutInThePlaceOfTheBuiltInOne) {
    demos::CBootDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetData({"Shoe sizes", {38, 42, 40, 44, 39}, {}});
    EXPECT_TRUE(doc.OwnData());
    doc.m_nDataSet = 2;
    doc.TakeData();
    EXPECT_EQ(doc.m_data.name, "Shoe sizes");
    EXPECT_DOUBLE_EQ(doc.Observed(), 40.6);
    demos::CBootDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    plain.m_nDataSet = 2;
    plain.TakeData();
    EXPECT_EQ(plain.m_data.values, demos::OneSampleDataSets()[2].values);
}

}  // namespace
