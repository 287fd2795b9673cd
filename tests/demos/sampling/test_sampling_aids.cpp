// The sampling demonstrations' teaching aids: one x axis for every sample size, and the
// sample on show marked beside its population.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "core/aids.h"
#include "core/palette.h"
#include "fw/format.h"
#include "demos/render_util.h"
#include "tools/script.h"

namespace {

using testutil::FindText;
using testutil::KeyEvent;

constexpr gfx::Color kSample = gfx::RGB(192, 0, 0);
constexpr gfx::Color kGround = gfx::RGB(192, 192, 192);

struct Aids {
    bool on = false, fixed = false;
};

tools::RenderResult Render(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets, Aids aids,
                           gfx::Size page = {1024, 700}, std::optional<uint32_t> until = std::nullopt,
                           std::vector<tools::ScriptEvent> events = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.page = page;
    r.time = 1000;
    r.sets = std::move(sets);
    r.aids = aids.on;
    r.fixedScale = aids.fixed;
    r.until = until;
    r.events = std::move(events);
    tools::RenderResult result = tools::Render(r);
    core::UseTeachingAids(false);
    core::UseFixedScale(false);
    return result;
}

// The histogram's columns: their counts, and the spread of the values over them in columns.
struct Spread {
    double count = 0, mean = 0, sd = 0;
};
Spread ColumnSpread(const tools::RenderResult& r) {
    const auto state = nlohmann::json::parse(r.stateJson);
    Spread s;
    double sum = 0, squares = 0;
    int i = 0;
    for (const auto& c : state["m_pBins"]) {
        const double n = c.get<double>();
        s.count += n;
        sum += n * i;
        squares += n * double(i) * i;
        ++i;
    }
    s.mean = sum / s.count;
    s.sd = std::sqrt(squares / s.count - s.mean * s.mean);
    return s;
}

TEST(FixedScale, HistogramWidthsGoAsTheStandardErrors) {
    // Uniform population, sigma^2 = 100 / 12; 964 columns on the 1024 x 700 page.
    const double sigma = std::sqrt(100.0 / 12.0);
    const int columns = 1024 - 60;
    Spread spread[2][2];  // [fixed][n = 4, n = 64]
    const int sizes[2] = {4, 64};
    for (int fixed = 0; fixed < 2; ++fixed) {
        for (int k = 0; k < 2; ++k) {
            const auto r = Render(
                "central-limit",
                {{"m_nSamples", "10000"}, {"m_nSampleSize", std::to_string(sizes[k])}, {"m_nShape", "0"}},
                {true, fixed == 1}, {1024, 700}, std::nullopt, {KeyEvent(1, "0")});
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            spread[fixed][k] = ColumnSpread(r);
            // Every sample counted: the count axis grew with the columns.
            EXPECT_EQ(spread[fixed][k].count, 10000.0) << "fixed " << fixed << ", n = " << sizes[k];
            const double se = sigma / std::sqrt(double(sizes[k]));
            const double range = fixed ? 10.0 : 6.0 * se;
            // The spread in columns is the standard error on the axis's scale (1.5 % for 10000
            // samples and the columns' rounding).
            EXPECT_NEAR(spread[fixed][k].sd, se * columns / range, 0.03 * se * columns / range)
                << "fixed " << fixed << ", n = " << sizes[k];
            const gfx::TextRecord* low = FindText(r, fixed ? "-5.0" : fw::Format("%4.1f", -3.0 * se));
            ASSERT_NE(low, nullptr);
            EXPECT_EQ(low->x, 32);
            EXPECT_EQ(low->y, 642);
            EXPECT_EQ(FindText(r, " 5.0") != nullptr, fixed == 1);
            EXPECT_EQ(r.stateJson.find("\"fixedScale\": 1") != std::string::npos, fixed == 1) << r.stateJson;
        }
    }
    // The usual axis fills the same width whatever n; the fixed one shows the standard errors'
    // ratio, sqrt(64 / 4) = 4.
    EXPECT_NEAR(spread[0][0].sd / spread[0][1].sd, 1.0, 0.05);
    EXPECT_NEAR(spread[1][0].sd / spread[1][1].sd, 4.0, 0.2);
}

TEST(FixedScale, TheCountAxisGrowsWithTheColumnsAndOnlyWithTheAids) {
    for (int n : {4, 64, 100}) {
        const std::vector<std::pair<std::string, std::string>> sets = {
            {"m_nSamples", "10000"}, {"m_nSampleSize", std::to_string(n)}, {"m_nShape", "3"}};
        // (On the small page the tallest columns pass 40 and stop the run early on either axis.)
        const auto usual = Render("central-limit", sets, {true, false}, {1024, 700}, std::nullopt, {KeyEvent(1, "0")});
        const auto fixed = Render("central-limit", sets, {true, true}, {1024, 700}, std::nullopt, {KeyEvent(1, "0")});
        // Normal population: s = 1 / sqrt(n); the columns widen by 10 / (6 s), and so does
        // the count axis from 40, to the even number at or above.
        const double widen = 10.0 / (6.0 / std::sqrt(double(n)));
        int labels = 0;
        for (const auto& t : fixed.texts) {
            if (t.x != 0 || t.y != 30 - 5) continue;
            const double ymax = std::stod(t.text);
            EXPECT_GE(ymax, 40.0 * widen - 1e-3) << n;
            EXPECT_LT(ymax, 40.0 * widen + 2.0) << n;
            EXPECT_EQ(std::fmod(ymax, 2.0), 0.0) << n;
            ++labels;
        }
        EXPECT_EQ(labels, 1) << n;
        ASSERT_NE(FindText(usual, "40"), nullptr);
        EXPECT_EQ(FindText(usual, "40")->y, 25);
        // So the tallest column stands about as high as on the usual axis: the run is not cut
        // short by a column passing the top.
        EXPECT_EQ(ColumnSpread(fixed).count, 10000.0) << n;
    }
    // Without the aids the choice draws nothing: the classic picture and texts.
    const std::vector<std::pair<std::string, std::string>> sets = {{"m_nSamples", "10000"}, {"m_nSampleSize", "16"}};
    const auto classic = Render("central-limit", sets, {false, false}, {640, 442});
    const auto chosen = Render("central-limit", sets, {false, true}, {640, 442});
    EXPECT_TRUE(chosen.picture == classic.picture);
    EXPECT_EQ(testutil::Texts(chosen), testutil::Texts(classic));
    EXPECT_EQ(chosen.stateJson, classic.stateJson);
}

TEST(FixedScale, TheOtherSamplingAxesAreTheSameForEverySampleSizeAlready) {
    // z from -3 to 3, t from -5 to 5, the variance from 0 to 4 sigma^2 (V-shaped: 50.0).
    const struct {
        const char* demo;
        const char* low;
        const char* high;
    } cases[] = {{"zentral-limit", "-3.0", " 3.0"}, {"students-t", "-5.0", " 5.0"}, {"variance", " 0.0", "50.0"}};
    for (const auto& c : cases) {
        for (int n : {4, 50}) {
            const auto r = Render(c.demo,
                                  {{"m_nSamples", "1000"}, {"m_nSampleSize", std::to_string(n)}, {"m_nShape", "1"}},
                                  {true, true}, {1024, 700}, std::nullopt, {KeyEvent(1, "0")});
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            const gfx::TextRecord* low = FindText(r, c.low);
            const gfx::TextRecord* high = FindText(r, c.high);
            ASSERT_NE(low, nullptr) << c.demo << " " << n;
            ASSERT_NE(high, nullptr) << c.demo << " " << n;
            EXPECT_EQ(low->y, 642);
            EXPECT_EQ(high->y, 642);
        }
    }
}

// --- The sample beside its population ------------------------------------------------------

// The formula still on show when the run was cut off: drawn in ink and not yet erased.
std::optional<gfx::TextRecord> ShownFormula(const tools::RenderResult& r, int y, gfx::Color ground) {
    std::optional<gfx::TextRecord> shown;
    for (const auto& t : r.texts) {
        if (t.y != y) continue;
        if (t.color == ground) {
            if (shown && shown->text == t.text && shown->x == t.x) shown.reset();
        } else {
            shown = t;
        }
    }
    return shown;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    static const std::regex number("[+-]? *[0-9]+\\.[0-9][0-9]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        std::string s = it->str();
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        out.push_back(std::stod(s));
    }
    return out;
}

// The pixel columns a value printed to two decimals may stand on: `steps` equal steps from
// lo to hi starting at `left`, each step holding the values nearest it.
std::set<int> Columns(double printed, double lo, double hi, int steps, int left) {
    std::set<int> out;
    for (double v : {printed - 0.005, printed, printed + 0.005}) {
        const long k = std::lround((v - lo) / (hi - lo) * steps);
        if (k >= 0 && k <= steps) out.insert(left + int(k));
    }
    return out;
}

std::set<int> MarkedColumns(const tools::RenderResult& r, int y, int from, int to) {
    std::set<int> out;
    for (int x = from; x <= to; ++x) {
        if (r.picture.At(x, y) == kSample) out.insert(x);
    }
    return out;
}

struct MarkCase {
    const char* demo;
    int n;
    int shape;
    gfx::Size page;
    // The histogram's axis for this population and n.
    double lo, hi;
};

TEST(SampleMarks, TheValuesAndTheStatisticAreMarkedWhereTheAxesPutThem) {
    const double vShapedSe = std::sqrt(12.5 / 10);
    const MarkCase cases[] = {
        {"central-limit", 10, 1, {1024, 700}, -3 * vShapedSe, 3 * vShapedSe},
        {"central-limit", 10, 1, {640, 442}, -3 * vShapedSe, 3 * vShapedSe},
        {"zentral-limit", 5, 0, {1024, 700}, -3, 3},
        {"students-t", 4, 2, {640, 442}, -5, 5},
        {"variance", 6, 0, {1024, 700}, 0, 4 * 100.0 / 12},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.demo) + " at " + std::to_string(c.page.cx));
        const int W = c.page.cx, H = c.page.cy;
        const auto r = Render(
            c.demo,
            {{"m_nSamples", "10000"}, {"m_nSampleSize", std::to_string(c.n)}, {"m_nShape", std::to_string(c.shape)}},
            {true, false}, c.page, 6000);
        ASSERT_NE(r.status, tools::RenderResult::Usage) << r.message;
        const auto formula = ShownFormula(r, H - 30, kGround);
        ASSERT_TRUE(formula.has_value());
        const std::vector<double> numbers = Numbers(formula->text);
        ASSERT_GE(int(numbers.size()), c.n + 1) << formula->text;
        // Under the population panel (x from -5 to 5 over PL to PR, its curve's bottom PB):
        // one tick for each value, and none elsewhere.
        const int PL = (3 * W) / 4 + 64, PR = W - 16, PB = (H - 1) / 2 - 80;
        std::set<int> expected;
        const std::set<int> ticks = MarkedColumns(r, PB + 5, 0, W - 1);
        for (int i = 0; i < c.n; ++i) {
            const std::set<int> may = Columns(numbers[size_t(i)], -5, 5, PR - PL, PL);
            bool hit = false;
            for (int x : may) hit = hit || ticks.count(x) != 0;
            EXPECT_TRUE(hit) << "value " << numbers[size_t(i)] << " in " << formula->text;
            expected.insert(may.begin(), may.end());
        }
        for (int x : ticks) EXPECT_EQ(expected.count(x), 1u) << "a tick at " << x << " for no value";
        for (int y = PB + 2; y <= PB + 8; ++y) EXPECT_EQ(MarkedColumns(r, y, 0, W - 1), ticks) << "row " << y;
        // Under the histogram (40 to W - 20, bottom H - 70): the pointer's apex at the statistic.
        const int HB = H - 70;
        const std::set<int> apex = MarkedColumns(r, HB + 2, 0, W - 1);
        ASSERT_EQ(apex.size(), 1u);
        EXPECT_EQ(Columns(numbers.back(), c.lo, c.hi, W - 60, 40).count(*apex.begin()), 1u)
            << "statistic " << numbers.back() << " marked at " << *apex.begin();
        EXPECT_EQ(MarkedColumns(r, HB + 6, 0, W - 1).size(), 9u);
        EXPECT_TRUE(MarkedColumns(r, HB + 1, 0, W - 1).empty());
        EXPECT_TRUE(MarkedColumns(r, HB + 7, 0, W - 1).empty());
    }
}

TEST(SampleMarks, EachSampleTakesItsMarksAwayAndLeavesThePictureAsWithoutThem) {
    for (const char* demo : {"central-limit", "zentral-limit", "students-t", "variance"}) {
        SCOPED_TRACE(demo);
        const std::vector<std::pair<std::string, std::string>> sets = {
            {"m_nSamples", "1000"}, {"m_nSampleSize", "5"}, {"m_nShape", "1"}};
        // Twenty samples on show, one a tenth of a second, then the rest at full speed.
        const std::vector<tools::ScriptEvent> keys = {KeyEvent(1, "1"), KeyEvent(2100, "0")};
        const auto aided = Render(demo, sets, {true, false}, {640, 442}, std::nullopt, keys);
        const auto classic = Render(demo, sets, {false, false}, {640, 442}, std::nullopt, keys);
        ASSERT_EQ(aided.status, tools::RenderResult::Written) << aided.message;
        EXPECT_EQ(aided.stateJson, classic.stateJson);
        // The marks' rows under the population panel and under the histogram, whole width.
        const int W = 640, H = 442, PB = (H - 1) / 2 - 80, HB = H - 70;
        int differing = 0;
        for (int y : {PB + 1, PB + 2, PB + 5, PB + 8, PB + 9, HB + 1, HB + 2, HB + 4, HB + 6, HB + 7}) {
            for (int x = 0; x < W; ++x) differing += aided.picture.At(x, y) != classic.picture.At(x, y);
        }
        EXPECT_EQ(differing, 0);
        // Nothing of the sample colour anywhere but in the variance's red sigma^2 label.
        int marked = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) marked += aided.picture.At(x, y) == kSample;
        }
        int classicRed = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) classicRed += classic.picture.At(x, y) == kSample;
        }
        EXPECT_EQ(marked, classicRed);
    }
}

TEST(SampleMarks, CompleteMeansMarksTheSampleAmongThePopulationsValues) {
    for (gfx::Size page : {gfx::Size{640, 442}, gfx::Size{1024, 700}}) {
        SCOPED_TRACE(page.cx);
        const int W = page.cx, H = page.cy, N = 5, n = 5;
        const auto r = Render("complete-means",
                              {{"m_nPopSize", std::to_string(N)}, {"m_nSampleSize", std::to_string(n)}}, {true, false},
                              page, 3000);
        const auto classic = Render(
            "complete-means", {{"m_nPopSize", std::to_string(N)}, {"m_nSampleSize", std::to_string(n)}}, {}, page);
        ASSERT_NE(r.status, tools::RenderResult::Usage) << r.message;
        // The population's row, "1" to "5" under "Population", in the left half.
        const gfx::TextRecord* title = FindText(r, "Population");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(FindText(classic, "Population"), nullptr);
        // The sample on show: its values one under the other in the sample's column, then
        // their total, not yet erased.
        std::vector<gfx::TextRecord> shown;
        for (const auto& t : r.texts) {
            if (t.color == kGround) {
                shown.clear();
            } else if (t.y >= 60 && t.y < title->y && t.x < W / 2 &&
                       t.text.find_first_not_of("0123456789") == std::string::npos) {
                shown.push_back(t);
            }
        }
        ASSERT_EQ(int(shown.size()), n + 1);
        int times[N + 1] = {};
        int total = 0;
        for (int i = 0; i < n; ++i) {
            const int v = std::stoi(shown[size_t(i)].text);
            ++times[v];
            total += v;
        }
        ASSERT_EQ(std::stoi(shown.back().text), total);
        for (int v = 1; v <= N; ++v) {
            const gfx::TextRecord* digit = nullptr;
            for (const auto& t : r.texts) {
                if (t.text == std::to_string(v) && t.y > title->y) digit = &t;
            }
            ASSERT_NE(digit, nullptr) << v;
            EXPECT_GT(digit->x, 0);
            EXPECT_LT(digit->x + 16, W / 2);
            // Under the digit, one square for each time the sample holds the value: count
            // the runs of marked rows in the digit's columns.
            int squares = 0;
            bool inSquare = false;
            for (int y = digit->y; y < H; ++y) {
                bool marked = false;
                for (int x = digit->x - 4; x <= digit->x + 12; ++x) marked = marked || r.picture.At(x, y) == kSample;
                if (marked && !inSquare) ++squares;
                inSquare = marked;
            }
            EXPECT_EQ(squares, times[v]) << "value " << v;
        }
        // The mean under the histogram's axis: 1.0 to N over the plot, as its labels place it.
        const gfx::TextRecord* one = FindText(r, " 1.0");
        const gfx::TextRecord* last = FindText(r, " 5.0");
        ASSERT_NE(one, nullptr);
        ASSERT_NE(last, nullptr);
        const int tw = (one->x - (W / 2 - 1)) / 2, th = (H - 1 - one->y) / 2;
        const int left = one->x + tw, right = last->x + tw, bottom = H - 3 * th - 1;
        const std::set<int> apex = MarkedColumns(r, bottom + 2, W / 2, W - 1);
        ASSERT_EQ(apex.size(), 1u);
        const double mean = double(total) / n;
        EXPECT_EQ(*apex.begin(), left + int(std::lround((mean - 1.0) / (N - 1) * (right - left))));
    }
}

}  // namespace
