#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/spinners/slim.h"
#include "demos/spinners/pegboard.h"
#include "demos/spinners/spin_draws.h"
#include "fw/format.h"
#include "fw/keys.h"

namespace {

constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 180);
constexpr gfx::Color kLight = gfx::RGB(228, 228, 228);
constexpr gfx::Size kPage{1024, 700};

// The layout on a page, from the 12-point font's character cell.
struct Layout {
    int cw, ch;
    int quarter;
    int row[6];
    int meanRow;
    int top = 40, bottom;
    int T, Lx, Rx, left, right;
    explicit Layout(gfx::Size page = kPage) {
        // The main frame of a client area of the page's size, as the render tool makes it.
        core::InstallResources(core::FrameResources::Create(96, page));
        gfx::Bitmap probe(1, 1);
        gfx::Surface measure(probe, {1, 1});
        measure.SelectFont(core::Resources().m_font12);
        cw = measure.GetTextMetrics().tmMaxCharWidth;
        ch = measure.GetTextMetrics().tmHeight;
        const int W1 = page.cx - 1, H1 = page.cy - 1;
        quarter = W1 / 4;
        for (int k = 0; k <= 5; ++k) row[k] = H1 / 2 + k * ch;
        meanRow = row[5] + ch + 7;
        bottom = (H1 / 10 - 4) * 10;
        T = page.cx / 2 - 1 + 2 * cw;
        Lx = T + 2 * cw;
        Rx = W1 - 2 * cw;
        left = Lx + cw;
        right = Rx + cw;
    }
};

tools::ScriptEvent Key(uint32_t at, const char* name = "space") {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    tools::ParseKeyName(name, &e.key);
    return e;
}

// Keys every 100 ms: those released while a pointer turns wait in the queue, one for
// each wait, in order. `names` overrides the key at some positions.
std::vector<tools::ScriptEvent> Keys(int count, std::map<int, const char*> names = {}) {
    std::vector<tools::ScriptEvent> keys;
    for (int i = 0; i < count; ++i) keys.push_back(Key(100u * (i + 1), names.count(i) ? names[i] : "space"));
    return keys;
}

tools::RenderResult RunSlim(int samples, int shape, std::vector<tools::ScriptEvent> events, int64_t time = 1000,
                            gfx::Size page = kPage) {
    tools::RenderRequest r;
    r.page = page;
    r.demo = "central-spinner";
    r.time = time;
    r.sets = {{"m_nSamples", std::to_string(samples)}, {"m_nShape", std::to_string(shape)}};
    r.events = std::move(events);
    return tools::Render(r);
}

int64_t Sum(const nlohmann::json& bins) {
    int64_t s = 0;
    for (const auto& b : bins) s += b.get<int64_t>();
    return s;
}

// Pixels of the colour inside the plot.
int CountInPlot(const tools::RenderResult& r, gfx::Color c) {
    const Layout L;
    int n = 0;
    for (int y = L.top; y <= L.bottom; ++y) {
        for (int x = L.left - 2; x <= L.right + 2; ++x) n += testutil::At(r, kPage, x, y) == c;
    }
    return n;
}

// A single sample mean's value labels as drawn in blue in the sample column.
std::vector<std::string> SampleValues(const tools::RenderResult& r) {
    const Layout L;
    std::vector<std::string> out;
    for (const auto& t : r.texts) {
        if (t.color == kBlue && t.x == L.quarter - 4 && t.y >= L.row[0] && t.y <= L.row[3]) out.push_back(t.text);
    }
    return out;
}

TEST(CentralSpinner, TitlesAndAxisLabelsFollowThePopulation) {
    const struct {
        int shape;
        double variance;  // of the population of sector values
        const char *lower, *upper;
    } cases[] = {
        {0, 2.0 / 3.0, " 0.8", " 3.2"},  // 1, 2, 3
        {1, 4.0 / 5.0, " 0.7", " 3.3"},  // 1, 2, 3, 3, 1
    };
    const Layout L;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const demos::SlimStatistics st = demos::SlimStats(int16_t(c.shape));
        const double se = std::sqrt(c.variance / 4);
        EXPECT_FLOAT_EQ(st.mu, 2.0f);
        EXPECT_NEAR(st.sigma2, c.variance, 1e-6);
        EXPECT_NEAR(st.se, se, 1e-6);
        EXPECT_NEAR(st.lower, 2 - 3 * se, 1e-5);
        EXPECT_NEAR(st.upper, 2 + 3 * se, 1e-5);

        const tools::RenderResult r = RunSlim(5, c.shape, {});
        ASSERT_EQ(r.status, tools::RenderResult::Waiting) << r.message;  // for the first key
        const struct {
            std::string text;
            int x, y;
        } expected[] = {
            {"SAMPLE MEAN DISTRIBUTION", L.T, 0},     {" 20", L.T, 40 - L.ch / 2},
            {" 10", L.T, (L.bottom - L.ch + 40) / 2}, {"  0", L.T, L.bottom - L.ch / 2},
            {c.lower, L.Lx, L.bottom + L.ch},         {" 2.00", (L.Rx + L.Lx) / 2, L.bottom + L.ch},
            {c.upper, L.Rx, L.bottom + L.ch},
        };
        for (const auto& e : expected) {
            const gfx::TextRecord* t = testutil::FindText(r, e.text);
            ASSERT_NE(t, nullptr) << e.text;
            EXPECT_EQ(t->x, e.x) << e.text;
            EXPECT_EQ(t->y, e.y) << e.text;
            EXPECT_EQ(t->color, kBlue) << e.text;
        }
    }
}

TEST(CentralSpinner, ASampleShowsItsValuesSumAndMeanThenGoesIntoTheHistogram) {
    // A clock at which the first four spins give the values 1, 3, 3, 1 (Uniform: sectors
    // 0, 2, 2, 0), from the spinner's own draw.
    std::optional<int64_t> time;
    for (int64_t t = 0; t < 256 && !time; ++t) {
        core::ReseedFromClock(t);
        const testutil::SpinDraw draw(3);
        std::vector<int> v;
        for (int i = 0; i < 4; ++i) v.push_back(demos::kSlimValues[draw.NextSector()]);
        if (v == std::vector<int>{1, 3, 3, 1}) time = t;
    }
    ASSERT_TRUE(time.has_value());
    const Layout L;
    const int x = L.quarter - 4;
    const std::vector<std::pair<std::string, int>> sample = {{"1", L.row[0]}, {"3", L.row[1]},
                                                             {"3", L.row[2]}, {"1", L.row[3]},
                                                             {"8", L.row[5]}, {"mean =  8 / 4  = 2.00", L.meanRow}};

    // The key that starts the sample and one for each spin: the sample stands.
    tools::RenderResult shown = RunSlim(2, 0, Keys(5), *time);
    ASSERT_EQ(shown.status, tools::RenderResult::Waiting);
    std::vector<std::pair<std::string, int>> drawn;
    for (const auto& t : shown.texts) {
        if (t.color == kBlue && t.y >= L.row[0] && t.x < 512) {
            EXPECT_EQ(t.x, t.text.size() > 2 ? L.quarter - 68 : x) << t.text;
            drawn.push_back({t.text, t.y});
        }
    }
    EXPECT_EQ(drawn, sample);
    // The sum line over the sum, 16 pixels wide.
    for (int px = L.quarter - 8; px < L.quarter + 8; ++px) EXPECT_EQ(testutil::At(shown, kPage, px, L.row[4]), kBlue);
    EXPECT_EQ(CountInPlot(shown, kBlue), 0);

    // One more key: the sample is erased in grey, line and all, and its mean is counted.
    tools::RenderResult counted = RunSlim(2, 0, Keys(6), *time);
    std::vector<std::pair<std::string, int>> erased;
    for (const auto& t : counted.texts) {
        if (t.color == kGrey && t.y >= L.row[0] && t.x < 512) erased.push_back({t.text, t.y});
    }
    EXPECT_EQ(erased, sample);
    for (int px = L.quarter - 8; px < L.quarter + 8; ++px) EXPECT_EQ(testutil::At(counted, kPage, px, L.row[4]), kGrey);
    // A five-pixel column at 2.00 (the middle of the axis), one count high: 610 rows for 20.
    const int width = L.right - L.left;
    const int column = L.left + int((2.0f - demos::SlimStats(0).lower) /
                                        ((demos::SlimStats(0).upper - demos::SlimStats(0).lower) / width) +
                                    0.5f);
    int blueColumns = 0;
    for (int px = L.left; px <= L.right; ++px) blueColumns += testutil::At(counted, kPage, px, L.bottom) == kBlue;
    EXPECT_EQ(blueColumns, 5);
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(testutil::At(counted, kPage, column + d, L.bottom), kBlue) << d;
        EXPECT_EQ(testutil::At(counted, kPage, column + d, L.bottom - 28), kBlue) << d;
        EXPECT_EQ(testutil::At(counted, kPage, column + d, L.bottom - 32), kGrey) << d;
    }
}

TEST(CentralSpinner, RunsEndByCountAndTheDotsComeAfterTheLastKey) {
    const struct {
        const char* what;
        int samples, shape;
        int64_t time;
        int keys;
        bool done;
    } cases[] = {
        {"20 from Uniform", 20, 0, 1000, 121, true},
        {"20 from V-shaped", 20, 1, 33, 121, true},
        {"20, another clock", 20, 0, 250, 121, true},
        {"3, one key short of the dots", 3, 1, 1000, 18, false},
        {"1", 1, 0, 7, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tools::RenderResult r = RunSlim(c.samples, c.shape, Keys(c.keys), c.time);
        ASSERT_EQ(r.status, c.done ? tools::RenderResult::Written : tools::RenderResult::Waiting) << r.message;
        const auto state = nlohmann::json::parse(r.stateJson);
        EXPECT_EQ(state["m_bDone"], c.done ? 1 : 0);
        EXPECT_EQ(state["m_bStopped"], 0);
        if (c.done) {
            // Every sample was counted: no column can pass 20.
            EXPECT_EQ(state["m_fCount"], double(c.samples));
            EXPECT_EQ(Sum(state["m_pBins"]), c.samples);
            EXPECT_GT(CountInPlot(r, kLight), 100);
        } else {
            EXPECT_EQ(CountInPlot(r, kLight), 0);
        }
    }
}

TEST(CentralSpinner, ColumnsStandOnTheAxisAtTheirMeansOnAnyPage) {
    // Taller and wider plots than 767 x 1023 pixels too: one row and one column a pixel.
    for (gfx::Size page : {gfx::Size{1024, 700}, gfx::Size{640, 442}, gfx::Size{1600, 1000}, gfx::Size{2600, 900}}) {
        SCOPED_TRACE(std::to_string(page.cx) + "x" + std::to_string(page.cy));
        const tools::RenderResult r = RunSlim(20, 1, Keys(121), 1000, page);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const Layout L(page);
        const demos::SlimStatistics st = demos::SlimStats(1);
        const int width = L.right - L.left;
        int columns = 0;
        for (int x = L.left - 2; x <= L.right + 2; ++x) {
            if (testutil::At(r, page, x, L.bottom) != kBlue) continue;
            ++columns;
            EXPECT_EQ(testutil::At(r, page, x, L.bottom + 1), kGrey) << x;
            if (testutil::At(r, page, x - 1, L.bottom) == kBlue) continue;
            // The left edge of a five-pixel column: two pixels left of a possible mean.
            bool atAMean = false;
            for (int q = 4; q <= 12; ++q) {
                const double m = q / 4.0;
                atAMean = atAMean || std::abs(x + 2 - (L.left + (m - st.lower) / (st.upper - st.lower) * width)) <= 1.0;
            }
            EXPECT_TRUE(atAMean) << "a column at " << x;
        }
        EXPECT_EQ(columns % 5, 0);
        EXPECT_GT(columns, 0);
    }
}

TEST(CentralSpinner, TheDialFitsInTheLeftHalfOnAnyPage) {
    const struct {
        gfx::Size reference, page;
    } cases[] = {
        {{1024, 700}, {1024, 700}},
        {{640, 442}, {640, 442}},
        {{400, 300}, {640, 480}},  // grown to the smallest page of its shape that holds the layout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reference.cx) + "x" + std::to_string(c.reference.cy));
        EXPECT_EQ(demos::SlimPage(c.reference), c.page);
    }
    for (gfx::Size reference : {gfx::Size{1024, 700}, gfx::Size{700, 700}, gfx::Size{600, 800}, gfx::Size{500, 1000}}) {
        SCOPED_TRACE(std::to_string(reference.cx) + "x" + std::to_string(reference.cy));
        const gfx::Size page = demos::SlimPage(reference);
        EXPECT_EQ(page.cy, demos::PageAtLeast(reference, {640, 442}).cy);
        EXPECT_TRUE(demos::DialFitsLeftHalf(page));
        tools::RenderRequest req;
        req.demo = "central-spinner";
        req.page = reference;
        req.time = 1000;
        const tools::RenderResult r = tools::Render(req);
        ASSERT_EQ(r.status, tools::RenderResult::Waiting) << r.message;
        // The circles (black) whole on the page, as far left of their centre as right of it,
        // and left of the middle; the labels on the page.
        const gfx::Bitmap& bm = r.picture;
        int minX = bm.Width(), maxX = -1;
        for (int y = 0; y < bm.Height(); ++y) {
            for (int x = 0; x < bm.Width(); ++x) {
                if (bm.At(x, y) != gfx::RGB(0, 0, 0)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        const double centre = double((page.cx - 1) / 4) * bm.Width() / page.cx;
        EXPECT_NEAR(minX + maxX, 2 * centre, 3.0);
        EXPECT_LT(maxX, bm.Width() / 2);
        int labels = 0;
        for (const auto& t : r.texts) {
            if (t.text.size() != 1 || t.color != kBlue) continue;
            ++labels;
            EXPECT_GE(t.x, 0) << t.text;
        }
        EXPECT_EQ(labels, 3);
    }
}

TEST(CentralSpinner, TheDotsShowTheExpectedCountOfEachPossibleMean) {
    // At the population mean the dots stand at N x P(|mean - mu| <= h) with h = 1/8 (half
    // the spacing of the means of four values), under the normal of the mean.
    const Layout L;
    for (int shape : {0, 1}) {
        SCOPED_TRACE(shape);
        const tools::RenderResult r = RunSlim(20, shape, Keys(121));
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const demos::SlimStatistics st = demos::SlimStats(int16_t(shape));
        const double expected = 20 * std::erf(0.125 / (st.se * std::sqrt(2.0)));
        const int height = L.bottom - L.top;
        const int y = L.top + height - int(expected * height / 20 + 0.5);
        const int width = L.right - L.left;
        const int x = L.left + int((2.0 - st.lower) / (st.upper - st.lower) * width + 0.5);
        bool dot = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) dot = dot || testutil::At(r, kPage, x + dx, y + dy) == kLight;
        }
        EXPECT_TRUE(dot) << "no dot near (" << x << ", " << y << ")";
    }
}

TEST(CentralSpinner, EscLetsTheSampleFinishThenStopsWithoutTheDots) {
    const struct {
        const char* what;
        int samples;
        std::vector<tools::ScriptEvent> keys;
        int64_t counted;
    } cases[] = {
        // The second key of the first sample is Esc: its spins go on, with four more keys.
        {"as a spin's key", 5, Keys(6, {{1, "esc"}}), 1},
        // Esc starts the second sample, which is still taken.
        {"as the key that starts a sample", 5, Keys(12, {{6, "esc"}}), 2},
        // Instead of the key that brings the dots.
        {"after the last sample", 2, Keys(13, {{12, "esc"}}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tools::RenderResult r = RunSlim(c.samples, 0, c.keys);
        // Nothing waits any more: the run has ended.
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const auto state = nlohmann::json::parse(r.stateJson);
        EXPECT_EQ(state["m_bStopped"], 1);
        EXPECT_EQ(state["m_bDone"], 0);
        EXPECT_EQ(Sum(state["m_pBins"]), c.counted);
        // Each counted sample was shown whole: four values.
        EXPECT_EQ(SampleValues(r).size(), size_t(4 * c.counted));
        EXPECT_EQ(CountInPlot(r, kLight), 0);
        EXPECT_GT(CountInPlot(r, kBlue), 0);
    }
}

TEST(CentralSpinner, AStoppedWindowIsBlankOnItsNextPaint) {
    testutil::Harness<> h("central-spinner");
    h.platform.AddDialogAnswer({true, {{"m_nSamples", "1"}}});
    for (const auto& k : Keys(7, {{6, "esc"}})) h.platform.AddKey(k.at, k.key);
    fw::Frame* f = h.Open();
    size_t texts = 0;
    h.platform.AddCall(60000, [&] {
        texts = h.texts.size();
        f->GetView().Invalidate(true);
    });
    h.Run();
    EXPECT_EQ(static_cast<demos::CSlimDoc&>(f->GetDocument()).m_bStopped, 1);
    EXPECT_EQ(h.texts.size(), texts);
    const gfx::Bitmap& bm = f->GetView().Bitmap();
    for (int y = 0; y < bm.Height(); y += 7) {
        for (int x = 0; x < bm.Width(); x += 7) ASSERT_EQ(bm.At(x, y), gfx::RGB(255, 255, 255)) << x << ", " << y;
    }
}

TEST(CentralSpinner, HelpDuringASpinEndsTheRunAsEscDoes) {
    // F1 as the second spin's key: that spin reports the request, the sample is taken back.
    const tools::RenderResult r = RunSlim(5, 0, Keys(3, {{2, "f1"}}));
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const auto state = nlohmann::json::parse(r.stateJson);
    EXPECT_EQ(state["m_bStopped"], 1);
    EXPECT_EQ(Sum(state["m_pBins"]), 0);
    EXPECT_EQ(CountInPlot(r, kLight), 0);
    ASSERT_EQ(r.help.size(), 1u);
    EXPECT_EQ(r.help[0].context, 0x20000u + 114u);
    // The one value shown was erased again.
    const Layout L;
    std::vector<gfx::Color> firstRow;
    for (const auto& t : r.texts) {
        if (t.x == L.quarter - 4 && t.y == L.row[0]) firstRow.push_back(t.color);
    }
    EXPECT_EQ(firstRow, (std::vector<gfx::Color>{kBlue, kGrey}));
}

TEST(CentralSpinner, TheDialogTakesOneToTwentySamples) {
    const struct {
        const char* entry;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"1", nullptr},
        {"20", nullptr},
        {"0", "Please enter an integer between 1 and 20."},
        {"21", "Please enter an integer between 1 and 20."},
        {"-3", "Please enter an integer between 1 and 20."},
        {"ten", "Please enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        tools::RenderRequest req;
        req.demo = "central-spinner";
        req.time = 1000;
        req.sets = {{"m_nSamples", c.entry}};
        const tools::RenderResult r = tools::Render(req);
        // A refused entry is a usage error; an accepted one leaves the run at its first key.
        ASSERT_EQ(r.status, c.refusal ? tools::RenderResult::Usage : tools::RenderResult::Waiting) << r.message;
        const auto state = nlohmann::json::parse(r.stateJson);
        if (c.refusal) {
            EXPECT_NE(r.message.find(c.refusal), std::string::npos) << r.message;
            EXPECT_EQ(state["m_bParamsSet"], 0);
        } else {
            EXPECT_EQ(state["m_lSamples"], std::stoi(c.entry));
            EXPECT_EQ(state["m_bParamsSet"], 1);
        }
    }
}

TEST(CentralSpinner, ValuesComeUpWithThePopulationsProbabilities) {
    // Chi-square critical value at the 0.001 level with 2 degrees of freedom.
    const double critical = 13.82;
    const struct {
        int shape;
        std::map<std::string, double> p;
    } cases[] = {
        {0, {{"1", 1.0 / 3}, {"2", 1.0 / 3}, {"3", 1.0 / 3}}},
        {1, {{"1", 2.0 / 5}, {"2", 1.0 / 5}, {"3", 2.0 / 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        std::map<std::string, int> seen;
        int total = 0;
        for (int64_t t = 0; t < 8; ++t) {
            const tools::RenderResult r = RunSlim(20, c.shape, Keys(121), 40 * t + 3);
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            for (const std::string& v : SampleValues(r)) {
                ++seen[v];
                ++total;
            }
        }
        ASSERT_EQ(total, 8 * 20 * 4);
        double chi2 = 0;
        for (const auto& [value, p] : c.p) chi2 += std::pow(seen[value] - p * total, 2) / (p * total);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_LT(chi2, critical);
    }
}

TEST(CentralSpinner, ARepaintRedrawsHistogramAndDotsWithoutTheSpinner) {
    testutil::Harness<> h("central-spinner");
    h.platform.AddDialogAnswer({true, {{"m_nSamples", "6"}, {"m_nShape", "1"}}});
    for (const auto& k : Keys(37)) h.platform.AddKey(k.at, k.key);
    fw::Frame* f = h.Open();
    gfx::Bitmap atEnd;
    h.platform.AddCall(60000, [&] {
        atEnd = f->GetView().Bitmap();
        f->GetView().Invalidate(true);
    });
    h.Run();
    ASSERT_EQ(static_cast<demos::CSlimDoc&>(f->GetDocument()).m_bDone, 1);
    const gfx::Bitmap& now = f->GetView().Bitmap();
    const Layout L;
    // The same columns to the same heights (the run leaves a row between counts, the
    // repaint draws them solid), and the same dots.
    for (int x = L.left - 2; x <= L.right + 2; ++x) {
        auto topOf = [&](const gfx::Bitmap& bm) {
            for (int y = L.top; y <= L.bottom; ++y) {
                if (bm.At(x, y) == kBlue) return y;
            }
            return -1;
        };
        ASSERT_EQ(topOf(now), topOf(atEnd)) << x;
        for (int y = L.top; y <= L.bottom; ++y)
            ASSERT_EQ(now.At(x, y) == kLight, atEnd.At(x, y) == kLight) << x << ", " << y;
    }
    // No dial in the left half.
    for (int y = 0; y < 2 * (699 / 2 - 20) / 2 + 1; ++y) {
        for (int x = 0; x < 512; ++x) ASSERT_EQ(now.At(x, y), kGrey) << x << ", " << y;
    }
}

}  // namespace
