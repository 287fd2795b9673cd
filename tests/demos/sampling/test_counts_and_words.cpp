// What a sampling run says of itself: counts that agree wherever they are written, the
// spread of what the histogram holds, why the run ended, the colours the palette draws and
// the overlay's expected counts where its density has no bound.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/palette.h"
#include "demos/render_util.h"
#include "tools/render.h"

namespace {

using Sets = std::vector<std::pair<std::string, std::string>>;

tools::RenderResult RenderRun(const std::string& demo, Sets sets, int64_t time, bool aids = false,
                              core::Contrast contrast = core::Contrast::Classic,
                              std::vector<tools::ScriptEvent> events = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.time = time;
    r.sets = std::move(sets);
    r.aids = aids;
    r.contrast = contrast;
    r.events = std::move(events);
    tools::RenderResult result = tools::Render(r);
    // The next tests draw as the user left the aids: off.
    core::UseTeachingAids(false);
    return result;
}

double Cell(const fw::DataTable& t, size_t row, size_t column) { return std::stod(t.rows[row][column]); }

// The runs the audit found ending on a full column: a value that finds its column full ends
// the run uncounted, so the columns, the state and the picture's count say the same.
TEST(RunCounts, AFullColumnEndsTheRunWithEveryCountAlike) {
    const struct {
        const char* demo;
        Sets sets;
        int64_t time;
    } cases[] = {
        {"students-t", {}, 42},
        {"central-limit", {{"m_nSamples", "50000"}, {"m_nSampleSize", "1"}, {"m_nShape", "1"}}, 111},
        {"variance", {{"m_nSamples", "20000"}, {"m_nSampleSize", "2"}, {"m_nShape", "3"}}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        const tools::RenderResult r = RenderRun(c.demo, c.sets, c.time, true);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        ASSERT_TRUE(r.data.has_value());
        const nlohmann::json state = nlohmann::json::parse(r.stateJson);
        const long counted = long(state["m_fCount"].get<double>());
        ASSERT_LT(counted, state["m_nSamples"].get<long>()) << "the case should end on a full column";
        double columns = 0.0;
        for (size_t i = 0; i < r.data->rows.size(); ++i) columns += Cell(*r.data, i, 2);
        long bins = 0;
        for (const auto& b : state["m_pBins"]) bins += b.get<long>();
        EXPECT_EQ(long(columns), counted);
        EXPECT_EQ(bins, counted);
        EXPECT_NE(testutil::FindText(r, "# of samples=" + std::to_string(counted)), nullptr);
        // Why it ended, in the description and, with the aids, after the count.
        EXPECT_NE(r.description.find("The run ended when a column reached the top, after " + std::to_string(counted)),
                  std::string::npos)
            << r.description;
        EXPECT_NE(testutil::FindText(r, "(a column is full)"), nullptr);
    }
}

// The description's spread is that of the values the histogram counted (their mean and
// standard deviation from the columns, within a column's width), and it says how many
// it left out beyond the axis.
TEST(RunCounts, TheDescriptionsSpreadIsTheHistograms) {
    const struct {
        const char* demo;
        Sets sets;
        int64_t time;
        bool leftOut;  // values fell beyond the axis
    } cases[] = {
        {"students-t", {{"m_nSamples", "1000"}, {"m_nSampleSize", "2"}, {"m_nShape", "0"}}, 7, true},
        {"students-t", {}, 42, true},
        {"variance", {{"m_nSamples", "5000"}, {"m_nSampleSize", "3"}, {"m_nShape", "1"}}, 9, false},
    };
    static const std::regex spread(R"(pile up around (-?\d+\.\d\d) with standard deviation (\d+\.\d\d))");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo + std::string(" at ") + std::to_string(c.time));
        const tools::RenderResult r = RenderRun(c.demo, c.sets, c.time);
        ASSERT_TRUE(r.data.has_value());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.description, m, spread)) << r.description;
        double n = 0, sum = 0, squares = 0, width = 0;
        for (size_t i = 0; i < r.data->rows.size(); ++i) {
            const double lo = Cell(*r.data, i, 0), hi = Cell(*r.data, i, 1), k = Cell(*r.data, i, 2);
            const double x = (lo + hi) / 2;
            n += k;
            sum += k * x;
            squares += k * x * x;
            width = hi - lo;
        }
        const double mean = sum / n, sd = std::sqrt(squares / n - mean * mean);
        EXPECT_NEAR(std::stod(m[1]), mean, width + 0.005);
        EXPECT_NEAR(std::stod(m[2]), sd, width + 0.005);
        EXPECT_EQ(r.description.find("fell beyond the axis and are left out") != std::string::npos, c.leftOut)
            << r.description;
    }
}

// Esc, a run that counts all it was asked for and one stopped at a full column are told
// apart, in the description and, with the aids, on the picture.
TEST(RunCounts, TheDescriptionSaysWhyTheRunEnded) {
    const Sets small{{"m_nSamples", "1000"}, {"m_nSampleSize", "5"}, {"m_nShape", "3"}};
    // One sample a key, then Esc: it stops the histogram at once.
    const std::vector<tools::ScriptEvent> esc{testutil::KeyEvent(1, "numlock"), testutil::KeyEvent(3000, "numlock"),
                                              testutil::KeyEvent(3500, "esc")};
    const struct {
        const char* demo;
        Sets sets;
        std::vector<tools::ScriptEvent> events;
        const char* opening;  // how the description begins
        const char* picture;  // the words after the count, or none
    } cases[] = {
        {"central-limit", small, esc, "Stopped with Esc after ", "(stopped with Esc)"},
        {"central-limit",
         {{"m_nSamples", "1000"}, {"m_nSampleSize", "10"}, {"m_nShape", "3"}},
         {},
         "1000 sample means",
         nullptr},
        {"students-t", {}, {}, "The run ended when a column reached the top", "(a column is full)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        const tools::RenderResult r = RenderRun(c.demo, c.sets, 42, true, core::Contrast::Classic, c.events);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        EXPECT_EQ(r.description.rfind(c.opening, 0), 0u) << r.description;
        for (const char* words : {"(stopped with Esc)", "(a column is full)"}) {
            const bool drawn = c.picture != nullptr && std::string(c.picture) == words;
            EXPECT_EQ(testutil::FindText(r, words) != nullptr, drawn) << words;
        }
    }
}

// Every colour a caption or a description names is the one the palette in use draws.
TEST(ColourWords, CaptionsAndDescriptionsNameThePalettesColours) {
    using core::Contrast;
    const struct {
        const char* demo;
        Sets sets;
        Contrast contrast;
        std::vector<std::string> named;   // in the caption and the description
        std::vector<std::string> absent;  // anywhere
    } cases[] = {
        {"students-t", {{"m_nSamples", "1000"}}, Contrast::High, {"blue"}, {"red"}},
        {"students-t", {{"m_nSamples", "1000"}}, Contrast::Classic, {"red"}, {"blue"}},
        {"power", {}, Contrast::High, {"vermillion", "yellow", "sky blue"}, {"light", "green"}},
        {"power", {}, Contrast::Classic, {"light grey", "green", "blue"}, {"vermillion", "yellow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.demo) + (c.contrast == Contrast::High ? " high" : " classic"));
        const tools::RenderResult r = RenderRun(c.demo, c.sets, 3, true, c.contrast);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const gfx::TextRecord* caption = nullptr;
        for (const gfx::TextRecord& t : r.texts) {
            if (t.text.find("; hatched: power") != std::string::npos ||
                t.text.find(": the t curve") != std::string::npos)
                caption = &t;
        }
        ASSERT_NE(caption, nullptr);
        for (const std::string& w : c.named) {
            EXPECT_NE(caption->text.find(w), std::string::npos) << caption->text;
            EXPECT_NE(r.description.find(w), std::string::npos) << r.description;
        }
        for (const std::string& w : c.absent) {
            EXPECT_EQ(caption->text.find(w), std::string::npos) << caption->text;
            EXPECT_EQ(r.description.find(w), std::string::npos) << r.description;
        }
    }
}

// With two values a sample (one degree of freedom) the chi-square density has no bound at
// 0: each column's expected count is the distribution function's share, erf(sqrt(x / 2))
// for the normal population's sigma^2 = 1, of the count over the axis [0, 4].
TEST(VarianceOverlay, OneDegreeOfFreedomCountsTheFirstColumnExactly) {
    const tools::RenderResult r = RenderRun("variance",
                                            {{"m_nSamples", "20000"}, {"m_nSampleSize", "2"}, {"m_nShape", "3"}}, 5);
    ASSERT_TRUE(r.data.has_value());
    const nlohmann::json state = nlohmann::json::parse(r.stateJson);
    const double count = state["m_fCount"].get<double>();
    auto F = [](double x) { return x <= 0 ? 0.0 : std::erf(std::sqrt(x / 2)); };
    for (size_t i : {size_t(0), size_t(1), size_t(2), r.data->rows.size() / 2}) {
        const double lo = Cell(*r.data, i, 0), hi = Cell(*r.data, i, 1);
        const double expected = count * (F(hi) - F(lo)) / F(4.0);
        EXPECT_NEAR(Cell(*r.data, i, 3), expected, 1e-4 * expected) << "column " << i;
    }
}

}  // namespace
