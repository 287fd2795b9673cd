// Complete Means: every ordered sample of n values from 1..N, shown one by one and counted
// into a histogram of means, with the normal approximation dotted over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>
#include <nlohmann/json.hpp>
#include <set>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/sampling/all.h"
#include "fw/keys.h"

namespace {

using testutil::At;
using testutil::FindText;
using testutil::KeyEvent;

// The tests tell what was drawn by exact colour alone: blue for layout labels and a sample's
// texts, grey for the background and for erasing, light grey for the curve's dots, black for
// histogram lines and for the start hint.
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 180);
constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kLight = gfx::RGB(228, 228, 228);
constexpr gfx::Color kBlack = gfx::RGB(0, 0, 0);
const gfx::Size kPage{640, 442};
// Help context expected from F1 in the window. The dialog's own context uses the same 0x20000 base
// plus its resource number, 109.
constexpr unsigned kWindowHelp = 0x20000u + 110u;

// Where the Complete Means layout puts things, from the scaled font's metrics.
struct Layout {
    int th = 0, tw = 0;
    int x0 = 0, x1 = 0, y0 = 40, y1 = 0;  // x0, x1 after the labels' shift
    int left = 0, top = 0, right = 0, bottom = 0;
    int colX = 0;
    std::vector<int> rows;  // y[0..n+2]
    // The right edge belongs to the plot, so it has Width() + 1 pixel columns; loops over it run
    // to x <= right.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Layout LayoutFor(gfx::Size page, gfx::Size window, int n) {
    const core::FrameResources frame = core::FrameResources::Create(96, page);
    gfx::Bitmap bitmap(window.cx, window.cy);
    gfx::Surface dc(bitmap, page);
    dc.SelectFont(frame.PageFont());
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    Layout L;
    L.th = tm.tmHeight;
    L.tw = tm.tmMaxCharWidth;
    const int W = page.cx, H = page.cy;
    L.x0 = W / 2 - 1 + 2 * L.tw;
    L.x1 = W - 1 - 2 * L.tw;
    L.y1 = H - 3 * L.th - 1;
    L.left = L.x0 + L.tw;
    L.right = L.x1 + L.tw;
    L.top = L.y0;
    L.bottom = L.y1;
    L.colX = (W - 1) / 4 - 4;
    L.rows.push_back(60);
    for (int i = 1; i <= n; ++i) L.rows.push_back(L.rows.back() + (3 * L.th) / 2);
    L.rows.push_back(L.rows.back() + 20);
    L.rows.push_back(L.rows.back() + 25);
    return L;
}

// Integer arithmetic is enough for the sizes used here: the largest is 5 to the power 5, or 3125.
int Power(int N, int n) {
    int p = 1;
    for (int i = 0; i < n; ++i) p *= N;
    return p;
}

// How many ordered samples of n values from 1..N have the total n + k, k = 0..(N-1)n.
std::vector<int64_t> SamplesPerTotal(int N, int n) {
    // Starts from the one empty sample and adds one value per round. For N = 3 and n = 2 the table
    // grows from {1} to {1, 1, 1} to {1, 2, 3, 2, 1}.
    std::vector<int64_t> ways{1};
    for (int i = 0; i < n; ++i) {
        // Each further value can raise the largest offset by N - 1, so the final table has (N - 1)
        // n + 1 entries.
        std::vector<int64_t> next(ways.size() + size_t(N - 1), 0);
        for (size_t k = 0; k < ways.size(); ++k) {
            // Here v is the drawn value less one, which keeps index 0 for the smallest total, n.
            for (int v = 0; v < N; ++v) next[k + size_t(v)] += ways[k];
        }
        ways = next;
    }
    return ways;
}

// Written with erfc, which the standard library has, through the identity cdf(z) = erfc(-z / sqrt
// 2) / 2. It gives 0.5 at z = 0.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// A whole run with showing switched off during the first sample.
tools::RenderResult FastRun(int N, int n, gfx::Size page = kPage) {
    tools::RenderRequest r;
    r.demo = "complete-means";
    r.page = page;
    r.time = 1000;
    r.sets = {{"m_nPopSize", std::to_string(N)}, {"m_nSampleSize", std::to_string(n)}};
    // The 0 arrives at 10 ms, while the first sample is up. That sample still keeps its full
    // second, and the others are then counted without being shown.
    r.events = {KeyEvent(10, "0")};
    return tools::Render(r);
}

// --- The histogram ------------------------------------------------------------------------

TEST(CompleteMeansHistogram, CountsEveryOrderedSampleOnceForEveryPopulationAndSampleSize) {
    // All 20 combinations are run, from 2 samples (N = 2, n = 1) up to 3125 (N = n = 5).
    for (int N = 2; N <= 5; ++N) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE("N=" + std::to_string(N) + " n=" + std::to_string(n));
            auto r = FastRun(N, n);
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            auto state = nlohmann::json::parse(r.stateJson);
            const int count = Power(N, n);
            EXPECT_EQ(state["m_bDone"], 1);
            EXPECT_EQ(state["m_fCount"], double(count));
            ASSERT_NE(FindText(r, "# of samples=" + std::to_string(count)), nullptr);
            ASSERT_NE(FindText(r, "sample size=" + std::to_string(n)), nullptr);

            // Column i is centred on 1 + i (N - 1) / nb, so the mean 1 + k / n lies in
            // column k nb / ((N - 1) n), rounded.
            const Layout L = LayoutFor(kPage, kPage, n);
            // The bins can only be predicted if the run used the plot size computed here, so a
            // mismatch stops the test before the columns are compared.
            ASSERT_EQ(state["m_nRunWidth"], L.Width());
            ASSERT_EQ(state["m_nRunHeight"], L.Height());
            // One bin per pixel step, capped at 1023 steps. The extra bin in the size check below
            // is there because both end columns count. On this page the plot is under 320 wide, so
            // the cap does not take effect.
            const int nb = std::min(L.Width(), 1023);
            const std::vector<int64_t> bins = state["m_pBins"].get<std::vector<int64_t>>();
            ASSERT_EQ(bins.size(), size_t(nb) + 1);
            const std::vector<int64_t> ways = SamplesPerTotal(N, n);
            std::vector<int64_t> expected(bins.size(), 0);
            for (size_t k = 0; k < ways.size(); ++k) {
                // For N = 3 and n = 2 the divisor is 4, so k = 1 (mean 1.5) falls a quarter of the
                // way across.
                const double column = double(k) * nb / double((N - 1) * n);
                // A plain assignment is enough because no two totals share a column: there are at
                // most 21 of them, spread over the whole width.
                expected[size_t(std::lround(column))] = ways[k];
            }
            EXPECT_EQ(bins, expected);

            // Each mean's line rises by its count rounded to whole rows; no other column
            // carries a line.
            const float ymax = std::max(float(count / N), 10.0f);
            // The number of samples that one pixel row stands for.
            const float yU = ymax / float(L.Height());
            for (int i = 0; i <= nb; ++i) {
                const int x = L.left + i;
                // Adding half a row before truncating rounds to the nearest row. With a plot 400
                // high and a top of 10, yU is 0.025 and a count of 1 gives int(40.5) = 40 rows. An
                // empty bin gives int(0.5) = 0, so no line.
                const int h = int((float(bins[size_t(i)]) + yU / 2) / yU);
                for (int y = L.top; y <= L.bottom; ++y) {
                    const gfx::Color p = At(r, kPage, x, y);
                    // A line fills the lowest h rows, the bottom row included. Light grey is
                    // accepted inside it because a dot of the curve may lie on top.
                    if (y > L.bottom - h) {
                        ASSERT_TRUE(p == kBlack || p == kLight) << "column " << i << " y " << y;
                    } else {
                        ASSERT_NE(p, kBlack) << "column " << i << " y " << y;
                    }
                }
            }
        }
    }
}

TEST(CompleteMeansHistogram, ThreeValuesInPairsGiveOneTwoThreeTwoOne) {
    auto r = FastRun(3, 2);
    auto bins = nlohmann::json::parse(r.stateJson)["m_pBins"].get<std::vector<int64_t>>();
    const int nb = int(bins.size()) - 1;
    // The means 1, 1.5, 2, 2.5 and 3 at the left edge, the quarters and the right edge.
    std::vector<int64_t> atMeans;
    // The means of N = 3, n = 2 are four equal steps apart, so the same rounding as in the general
    // formula reduces to quarters of nb.
    for (int q = 0; q <= 4; ++q) atMeans.push_back(bins[size_t(std::lround(q * nb / 4.0))]);
    EXPECT_EQ(atMeans, (std::vector<int64_t>{1, 2, 3, 2, 1}));
    int64_t total = 0;
    for (int64_t c : bins) total += c;
    // The five means already add up to 1 + 2 + 3 + 2 + 1 = 9, so a total of 9 leaves nothing for
    // the other columns.
    EXPECT_EQ(total, 9);
}

// --- Texts and places --------------------------------------------------------------------

struct LabelCase {
    // The strings are the expected labels: the axis top and its half on the left, then the middle
    // and right end of the mean axis. Leading blanks are part of the comparison.
    int N, n;
    std::string top, middle, mean, right;
};

class CompleteMeansLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CompleteMeansLabels, AxisLabelsAndCountsInTheirPlaces) {
    const LabelCase& c = GetParam();
    auto r = FastRun(c.N, c.n);
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const Layout L = LayoutFor(kPage, kPage, c.n);
    // The left edge of the page's right half, 319 here. The vertical labels start at it, while
    // L.x0 is two character widths further right.
    const int xl = kPage.cx / 2 - 1;
    struct Expect {
        std::string text;
        int x, y;
    };
    const std::vector<Expect> layout = {
        {"COMPLETE MEANS DISTRIBUTION", xl, 0},
        {c.top, xl, L.y0},
        {"# of samples=" + std::to_string(Power(c.N, c.n)), xl + 2 * L.tw, L.y0 + L.th},
        {"sample size=" + std::to_string(c.n), xl + 2 * L.tw, L.y0 + 2 * L.th},
        {c.middle, xl, (L.y1 - L.th + L.y0) / 2},
        {"  0", xl, L.y1 - L.th / 2},
        {" 1.0", L.x0, L.y1 + L.th},
        {c.mean, (L.x1 + L.x0) / 2, L.y1 + L.th},
        {c.right, L.x1, L.y1 + L.th},
    };
    // The layout comes first, in this order, in blue.
    ASSERT_GE(r.texts.size(), layout.size());
    // Only the first texts are compared, by index; the texts of the sample shown at the start of
    // the run follow them in the log.
    for (size_t i = 0; i < layout.size(); ++i) {
        SCOPED_TRACE(layout[i].text);
        EXPECT_EQ(r.texts[i].text, layout[i].text);
        EXPECT_EQ(r.texts[i].x, layout[i].x);
        EXPECT_EQ(r.texts[i].y, layout[i].y);
        EXPECT_EQ(r.texts[i].color, kBlue);
    }
}

// Halfway counts on the middle label are rounded away from zero (312.5 -> 313, 12.5 -> 13).
INSTANTIATE_TEST_SUITE_P(EdgeCases, CompleteMeansLabels,
                         ::testing::Values(LabelCase{2, 1, "10", "5", " 1.50", " 2.0"},
                                           LabelCase{5, 5, "625", "313", " 3.00", " 5.0"},
                                           LabelCase{5, 3, "25", "13", " 3.00", " 5.0"},
                                           LabelCase{3, 2, "10", "5", " 2.00", " 3.0"},
                                           LabelCase{4, 4, "64", "32", " 2.50", " 4.0"}));

TEST(CompleteMeansLabels, TwoValuesSinglyGiveTwoLinesOfOneAtTheEnds) {
    auto r = FastRun(2, 1);
    auto bins = nlohmann::json::parse(r.stateJson)["m_pBins"].get<std::vector<int64_t>>();
    // With N = 2 and n = 1 the only means are 1 and 2, which fall on the first and last columns
    // whatever the plot's width.
    std::vector<int64_t> expected(bins.size(), 0);
    expected.front() = 1;
    expected.back() = 1;
    EXPECT_EQ(bins, expected);
}

// --- The expected-count curve -------------------------------------------------------------

class CompleteMeansCurve : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CompleteMeansCurve, DotAtTheMeanIsTheNormalCountWithinHalfASpacing) {
    const auto [N, n] = GetParam();
    auto r = FastRun(N, n);
    const Layout L = LayoutFor(kPage, kPage, n);
    const int count = Power(N, n);
    // The same axis top as for the histogram lines, with the division done in whole numbers before
    // the conversion to double.
    const double ymax = std::max(count / N, 10);
    // One value drawn evenly from 1..N has variance (N * N - 1) / 12, and the mean of n
    // independent values has 1 / n of it. For N = 3, n = 2 this gives sqrt(1 / 3), about 0.577.
    const double se = std::sqrt((N * N - 1) / 12.0 / n);
    // Neighbouring means are 1 / n apart, so each stands for the interval half that far to either
    // side.
    const double hw = 0.5 / n;
    // The normal probability of the middle interval times the number of samples. For N = 3, n = 2
    // it is 9 times about 0.335, or about 3.0, next to an exact count of 3.
    const double expected = count * (NormalCdf(hw / se) - NormalCdf(-hw / se));
    const int predicted = L.bottom - int(std::lround(expected * L.Height() / ymax));
    // The mean (N + 1) / 2 is at the middle column (or between the two middle ones).
    const int nb = L.Width();
    std::vector<int> found;
    // When nb is even both expressions name the same column and its dot is merely recorded twice;
    // when it is odd they are the two middle columns.
    for (int x : {L.left + nb / 2, L.left + (nb + 1) / 2}) {
        for (int y = L.top; y <= L.bottom; ++y) {
            if (At(r, kPage, x, y) == kLight) found.push_back(y);
        }
    }
    // When a mean falls exactly in the middle, a black line stands in this column, so finding a
    // dot also shows that the curve is drawn over the lines.
    ASSERT_FALSE(found.empty());
    // One row of tolerance covers rounding differences between this calculation and the drawn dot.
    for (int y : found) EXPECT_NEAR(y, predicted, 1);
    // Dots only: at most one a column, none outside the plot.
    for (int x = 0; x < kPage.cx; ++x) {
        int dots = 0;
        for (int y = 0; y < kPage.cy; ++y) {
            if (At(r, kPage, x, y) != kLight) continue;
            ++dots;
            ASSERT_TRUE(x >= L.left && x <= L.right && y >= L.top && y <= L.bottom) << x << "," << y;
        }
        ASSERT_LE(dots, 1) << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Populations, CompleteMeansCurve,
                         ::testing::Values(std::pair{3, 2}, std::pair{5, 5}, std::pair{2, 1}, std::pair{4, 3}));

// --- Runs driven in-process -----------------------------------------------------------------

// The headless platform, watched at every screen refresh (each wait) and message check.
class WatchedPlatform : public headless::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    std::function<void()> onRefresh;
    std::function<void()> onPoll;
    std::function<void()> onDialog;  // while a dialog is up, before it is answered
    void OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) override {
        if (onDialog) onDialog();
        HeadlessPlatform::OpenDialog(dialog, std::move(done));
    }
    void Refresh() override {
        if (onRefresh) onRefresh();
    }
    void Poll() override {
        HeadlessPlatform::Poll();
        if (onPoll) onPoll();
    }
};

class CompleteMeansRun : public ::testing::Test {
protected:
    testutil::Harness<WatchedPlatform> h{"complete-means", kPage};
    std::vector<uint32_t> stamps;  // when each text of h.texts reached the screen

    void SetUp() override {
        h.platform.onRefresh = [this] { Stamp(); };
    }
    void Stamp() {
        while (stamps.size() < h.texts.size()) stamps.push_back(h.platform.TickCount());
    }
    fw::Frame* Open(int N, int n) {
        h.platform.AddDialogAnswer({true, {{"m_nPopSize", std::to_string(N)}, {"m_nSampleSize", std::to_string(n)}}});
        return h.Open();
    }
    void KeyEvent(uint32_t at, const char* name) {
        fw::Key key = fw::Key::None;
        ASSERT_TRUE(tools::ParseKeyName(name, &key));
        h.platform.AddKey(at, key);
    }
    static demos::CAllDoc& Doc(fw::Frame* f) { return static_cast<demos::CAllDoc&>(f->GetDocument()); }

    struct Shown {
        std::string mean;
        // A sample that is never erased keeps to = 0. Its duration then wraps round to a huge
        // unsigned number, which cannot match an expected one.
        uint32_t from = 0, to = 0;
    };
    // Each shown sample's mean text, from when it was drawn to when it was erased.
    std::vector<Shown> ShownSamples() {
        Stamp();
        std::vector<Shown> out;
        for (size_t i = 0; i < h.texts.size(); ++i) {
            const gfx::TextRecord& t = h.texts[i];
            if (t.text.rfind("mean = ", 0) != 0) continue;
            if (t.color == kBlue) out.push_back(Shown{t.text, stamps[i], 0});
            else if (t.color == kGrey && !out.empty()) out.back().to = stamps[i];
        }
        return out;
    }
    static std::vector<uint32_t> Durations(const std::vector<Shown>& shown) {
        std::vector<uint32_t> out;
        for (const Shown& s : shown) out.push_back(s.to - s.from);
        return out;
    }
    int CountTexts(const std::string& text) const {
        return int(
            std::count_if(h.texts.begin(), h.texts.end(), [&](const gfx::TextRecord& t) { return t.text == text; }));
    }
};

TEST_F(CompleteMeansRun, ShowsEachSampleInOdometerOrderAndErasesItWithoutATrace) {
    fw::Frame* f = Open(2, 3);
    const Layout L = LayoutFor(kPage, kPage, 3);
    // The screen while the sample 1, 2, 2 is up.
    gfx::Bitmap shown;
    // Replaces the fixture's hook, hence the call to Stamp. Three samples have the mean 5 / 3; the
    // width test keeps only the first of them, which in odometer order is 1, 2, 2.
    h.platform.onRefresh = [&] {
        Stamp();
        if (!h.texts.empty() && h.texts.back().text == "mean = 1.67" && h.texts.back().color == kBlue &&
            shown.Width() == 0) {
            // Takes a copy, because the view's own bitmap changes when the sample is erased.
            shown = f->GetView().Bitmap();
        }
    };
    h.Run();
    ASSERT_EQ(Doc(f).m_bDone, 1);

    // Odometer order, each sample drawn in blue and then again in grey at the same places.
    struct Sample {
        int d[3];
    };
    // The last value changes fastest: 1 1 1, 1 1 2, 1 2 1, 1 2 2 and so on, eight samples in all.
    std::vector<Sample> order;
    for (int a = 1; a <= 2; ++a)
        for (int b = 1; b <= 2; ++b)
            for (int c = 1; c <= 2; ++c) order.push_back(Sample{{a, b, c}});
    // Nine labels come first, then five texts per sample: three values, the total and the mean.
    // With 8 samples drawn and erased that makes 9 + 8 * 10 = 89 texts.
    const size_t layoutTexts = 9, perSample = 5;
    ASSERT_EQ(h.texts.size(), layoutTexts + order.size() * 2 * perSample);
    for (size_t s = 0; s < order.size(); ++s) {
        const int total = order[s].d[0] + order[s].d[1] + order[s].d[2];
        char mean[32];
        std::snprintf(mean, sizeof mean, "mean = %4.2f", total / 3.0);
        // rows[3] is skipped because it holds the line, which is not a text. The mean starts 40 to
        // the left of the column of values.
        const std::vector<std::tuple<std::string, int, int>> expected = {
            {std::to_string(order[s].d[0]), L.colX, L.rows[0]},
            {std::to_string(order[s].d[1]), L.colX, L.rows[1]},
            {std::to_string(order[s].d[2]), L.colX, L.rows[2]},
            {std::to_string(total), L.colX, L.rows[4]},
            {mean, L.colX - 40, L.rows[5]},
        };
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < perSample; ++i) {
                // Each sample takes two runs of five texts, blue then grey. The grey mean of the
                // second sample (s = 1, pass = 1, i = 4) is text 9 + 3 * 5 + 4 = 28.
                const gfx::TextRecord& t = h.texts[layoutTexts + (2 * s + size_t(pass)) * perSample + i];
                SCOPED_TRACE("sample " + std::to_string(s) + " text " + std::to_string(i));
                EXPECT_EQ(t.text, std::get<0>(expected[i]));
                EXPECT_EQ(t.x, std::get<1>(expected[i]));
                EXPECT_EQ(t.y, std::get<2>(expected[i]));
                EXPECT_EQ(t.color, pass == 0 ? kBlue : kGrey);
            }
        }
    }

    // While 1, 2, 2 was up: its short black line under the values, end point excluded,
    // and blue ink in the rows of its texts.
    ASSERT_EQ(shown.Width(), kPage.cx);
    // The line is 16 pixels long, from 4 left of the column to 11 right of it; on this page that
    // is x = 151 to 166.
    for (int x = L.colX - 4; x < L.colX + 12; ++x) EXPECT_EQ(shown.At(x, L.rows[3]), kBlack) << x;
    EXPECT_EQ(shown.At(L.colX + 12, L.rows[3]), kGrey);
    auto blueIn = [&](const gfx::Bitmap& b, int x0, int y0, int x1, int y1) {
        int blue = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blue += b.At(x, y) == kBlue;
        return blue;
    };
    // Row 3 is the line checked above; the others hold texts. Any blue pixel will do, so the test
    // does not depend on the shapes of the glyphs.
    for (int row : {0, 1, 2, 4, 5}) {
        const int x0 = row == 5 ? L.colX - 40 : L.colX;
        EXPECT_GT(blueIn(shown, x0, L.rows[size_t(row)], x0 + 80, L.rows[size_t(row)] + L.th), 0) << row;
    }
    // Afterwards the left half is background again, pixel for pixel.
    const gfx::Bitmap& after = f->GetView().Bitmap();
    for (int y = 0; y < kPage.cy; ++y) {
        // Stops at x = 319, where the labels of the right half begin.
        for (int x = 0; x < kPage.cx / 2 - 1; ++x) ASSERT_EQ(after.At(x, y), kGrey) << x << "," << y;
    }
}

struct SpeedCase {
    const char* name;
    std::vector<std::pair<uint32_t, const char*>> keys;
    std::vector<uint32_t> durations;  // of the shown samples, in ms
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CompleteMeansSpeed : public CompleteMeansRun, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CompleteMeansSpeed, DigitKeysSetHowLongEachSampleStays) {
    const SpeedCase& c = GetParam();
    fw::Frame* f = Open(3, 2);
    for (const auto& [at, key] : c.keys) KeyEvent(at, key);
    h.Run();
    const std::vector<Shown> shown = ShownSamples();
    EXPECT_EQ(Durations(shown), c.durations);
    // Shown or not, every sample is counted.
    EXPECT_EQ(Doc(f).m_bDone, 1);
    // An exact comparison is sound, since a float holds whole numbers this small without error.
    EXPECT_EQ(Doc(f).m_fCount, 9.0f);
}

const std::vector<uint32_t> kOneSecondEach(9, 1000);
// Builds an expected list from its irregular start and a uniform rest: Then({1000, 1000}, 7, 2500)
// gives nine durations.
std::vector<uint32_t> Then(std::vector<uint32_t> first, size_t count, uint32_t ms) {
    first.insert(first.end(), count, ms);
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CompleteMeansSpeed,
    ::testing::Values(SpeedCase{"Default", {}, kOneSecondEach},
                      // 0 lets the shown sample finish; the rest are counted unshown.
                      SpeedCase{"Zero", {{10, "0"}}, {1000}}, SpeedCase{"KeypadZero", {{10, "kp0"}}, {1000}},
                      SpeedCase{"ZeroDuringTheThird", {{2500, "0"}}, {1000, 1000, 1000}},
                      // A new digit applies from the next sample on.
                      SpeedCase{"Five", {{1500, "5"}}, Then({1000, 1000}, 7, 2500)},
                      SpeedCase{"KeypadFive", {{1500, "kp5"}}, Then({1000, 1000}, 7, 2500)},
                      SpeedCase{"NineThenOne", {{10, "9"}, {4600, "1"}}, Then({1000, 4500}, 7, 500)},
                      // Letters are not digits.
                      SpeedCase{"Letter", {{10, "a"}}, kOneSecondEach}),
    [](const auto& info) { return std::string(info.param.name); });

// Another window ticking every 300 ms meanwhile.
class TickingView : public fw::View {
public:
    int ticks = 0;
    // Draws nothing, so this window cannot add texts to those being timed.
    void OnDraw(gfx::Surface&) override {}
    void OnTimer(int) override { ++ticks; }
};

TEST_F(CompleteMeansRun, AnotherWindowsTimerDoesNotCutASampleShort) {
    fw::DocTemplate ticking{999, "\nTicking\n\n\n\n\n", [] { return std::make_unique<fw::Document>(); },
                            [] { return std::make_unique<TickingView>(); }};
    fw::Frame* t = h.app.OpenNew(ticking);
    h.app.SetTimer(t->Id(), 7, 300);
    fw::Frame* f = Open(3, 2);
    h.Run();
    EXPECT_EQ(Durations(ShownSamples()), kOneSecondEach);
    EXPECT_EQ(Doc(f).m_fCount, 9.0f);
    EXPECT_GE(static_cast<TickingView&>(t->GetView()).ticks, 25);  // its ticks were dispatched
}

TEST_F(CompleteMeansRun, KeypadOperatorsAreNotDigits) {
    // Add on the keypad is a key of the keypad, and no digit.
    fw::Frame* f = Open(3, 2);
    h.platform.AddKey(10, fw::Key::NumpadAdd);
    h.Run();
    EXPECT_EQ(Durations(ShownSamples()), kOneSecondEach);
    EXPECT_EQ(Doc(f).m_fCount, 9.0f);
}

TEST_F(CompleteMeansRun, EscWhileASampleIsShownStopsTheRunThere) {
    fw::Frame* f = Open(3, 2);
    KeyEvent(500, "esc");
    h.Run();
    EXPECT_EQ(Doc(f).m_bDone, 1);
    EXPECT_EQ(Doc(f).m_fCount, 1.0f);
    // The sample on show is erased as Esc is released, half way through its second.
    const std::vector<Shown> shown = ShownSamples();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].to, 500u);
}

TEST_F(CompleteMeansRun, EscOnceShowingIsOffStopsTheHistogramAndTheCurveFitsWhatWasCounted) {
    fw::Frame* f = Open(5, 5);
    KeyEvent(10, "0");
    // Esc released while the unshown samples pour in: after 60 message checks.
    int checks = 60;
    h.platform.onPoll = [&] {
        if (h.platform.TickCount() < 1000 || checks < 0 || checks-- > 0) return;
        fw::Msg up;
        up.type = fw::MsgType::KeyUp;
        up.window = f->Id();
        up.key = fw::Key::Escape;
        h.app.Post(up);
    };
    h.Run();
    demos::CAllDoc& doc = Doc(f);
    ASSERT_EQ(doc.m_bDone, 1);
    ASSERT_GT(doc.m_fCount, 1.0f);
    ASSERT_LT(doc.m_fCount, 3125.0f);
    ASSERT_TRUE(doc.m_pBins);
    float total = 0;
    for (const core::HistBin& b : *doc.m_pBins) total += b.count;
    EXPECT_EQ(total, doc.m_fCount);
    // The samples came in odometer order: the first ones all start with 1, 1, 1.
    EXPECT_EQ((*doc.m_pBins)[0].count, 1.0f);

    // The curve is drawn for the means counted: its peak is their normal count within half
    // a spacing of the mean, not that of all 3125.
    const Layout L = LayoutFor(kPage, kPage, 5);
    const gfx::Bitmap& b = f->GetView().Bitmap();
    int dots = 0, highest = L.bottom;
    for (int x = L.left; x <= L.right; ++x) {
        for (int y = L.top; y <= L.bottom; ++y) {
            if (b.At(x, y) != kLight) continue;
            ++dots;
            highest = std::min(highest, y);
        }
    }
    EXPECT_GT(dots, L.Width() / 2);
    const double se = std::sqrt(24.0 / 12.0 / 5.0);
    const double peak = doc.m_fCount * (NormalCdf(0.1 / se) - NormalCdf(-0.1 / se));
    EXPECT_NEAR(highest, L.bottom - peak * L.Height() / 625.0, 1.5);
}

TEST_F(CompleteMeansRun, HelpAbandonsTheRunAndTheNextPaintStartsAgainFromTheFirstSample) {
    fw::Frame* f = Open(3, 2);
    KeyEvent(1500, "f1");  // while the second sample is up
    bool checked = false;
    h.platform.AddCall(5000, [&] {
        checked = true;
        demos::CAllDoc& doc = Doc(f);
        ASSERT_EQ(h.platform.helpLog.size(), 1u);
        EXPECT_EQ(h.platform.helpLog[0].context, kWindowHelp);
        EXPECT_EQ(doc.m_bDone, 0);
        EXPECT_EQ(doc.m_fCount, core::ABORT_VALUE);
        EXPECT_FALSE(doc.m_pBins);
        // The second sample stayed its full second, and was not counted: the partial
        // histogram shows the first mean only, with no curve.
        EXPECT_EQ(Durations(ShownSamples()), (std::vector<uint32_t>{1000, 1000}));
        const Layout L = LayoutFor(kPage, kPage, 2);
        const gfx::Bitmap& b = f->GetView().Bitmap();
        EXPECT_EQ(b.At(L.left, L.bottom), kBlack);
        std::set<uint32_t> colours(b.Pixels().begin(), b.Pixels().end());
        EXPECT_FALSE(colours.count(kLight.Packed()));
        for (int x = L.left + 1; x <= L.right; ++x) EXPECT_NE(b.At(x, L.bottom), kBlack) << x;
        f->GetView().Invalidate(false);  // the window is uncovered
    });
    KeyEvent(6500, "0");
    h.Run();
    ASSERT_TRUE(checked);
    const std::vector<Shown> shown = ShownSamples();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[2].mean, "mean = 1.00");  // from (1, 1) again
    EXPECT_EQ(shown[2].from, 5000u);
    EXPECT_EQ(CountTexts("COMPLETE MEANS DISTRIBUTION"), 2);
    EXPECT_EQ(Doc(f).m_bDone, 1);
    EXPECT_EQ(Doc(f).m_fCount, 9.0f);
    EXPECT_EQ(h.platform.helpLog.size(), 1u);
}

TEST_F(CompleteMeansRun, HelpAskedBeforeARunAbandonsThatRunAtItsFirstSample) {
    // Cancelling leaves the window without a run, so the F1 at 100 ms arrives before there is
    // anything to abandon.
    h.platform.AddDialogAnswer({false, {}});
    fw::Frame* f = h.Open();
    KeyEvent(100, "f1");
    h.platform.AddCall(200, [&] {
        h.platform.AddDialogAnswer({true, {{"m_nPopSize", "2"}, {"m_nSampleSize", "2"}}});
        // The run starts here with the help request behind it, shows one sample for its full
        // second and is then given up.
        h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    });
    h.platform.AddCall(3000, [&] {
        EXPECT_EQ(Doc(f).m_fCount, core::ABORT_VALUE);
        EXPECT_EQ(Durations(ShownSamples()), (std::vector<uint32_t>{1000}));
        f->GetView().Invalidate(false);
    });
    h.Run();
    EXPECT_EQ(h.platform.helpLog.size(), 1u);
    EXPECT_EQ(Doc(f).m_bDone, 1);
    EXPECT_EQ(Doc(f).m_fCount, 4.0f);
    // One sample from the abandoned run and all 2 * 2 = 4 from the run started by the repaint.
    EXPECT_EQ(ShownSamples().size(), 1u + 4u);
}

TEST_F(CompleteMeansRun, RepaintOfAFinishedRunRedrawsWithoutSampling) {
    fw::Frame* f = Open(4, 3);
    KeyEvent(10, "0");
    h.Pump();
    ASSERT_EQ(Doc(f).m_bDone, 1);
    // A copy, so that the later redraw can be compared with it pixel for pixel.
    const gfx::Bitmap first = f->GetView().Bitmap();
    const size_t texts = h.texts.size();
    const uint32_t now = h.platform.TickCount();
    f->GetView().Invalidate(true);
    h.Pump();
    EXPECT_TRUE(f->GetView().Bitmap() == first);
    // Only the layout again: no sample shown, no wait.
    EXPECT_EQ(h.texts.size(), texts + 9);
    EXPECT_EQ(h.platform.TickCount(), now);
    EXPECT_EQ(h.platform.dialogsShown, 1);
    // A pending timer would mean that the redraw had begun to wait for a sample.
    EXPECT_FALSE(h.app.NextTimerDue().has_value());
}

TEST_F(CompleteMeansRun, RedrawAtAnotherWindowSizeRescalesTheStoredLines) {
    // Run in a small window, redraw at full size: the text scales with the page, so the
    // plot has the same place on the page at both sizes.
    const gfx::Size small{320, 221};
    h.platform.SetClientSize(small);
    fw::Frame* f = Open(4, 3);
    KeyEvent(10, "0");
    h.Pump();
    demos::CAllDoc& doc = Doc(f);
    ASSERT_EQ(doc.m_bDone, 1);
    const Layout run = LayoutFor(kPage, small, 3), now = LayoutFor(kPage, kPage, 3);
    ASSERT_EQ(doc.m_nRunWidth, run.Width());
    ASSERT_EQ(doc.m_nRunHeight, run.Height());
    ASSERT_EQ(run.Width(), now.Width());
    const std::vector<core::HistBin> stored = *doc.m_pBins;

    f->GetView().SetClientSize(kPage);
    f->GetView().Invalidate(true);
    const size_t texts = h.texts.size();
    h.Pump();
    EXPECT_EQ(h.texts.size(), texts + 9);  // the layout only: nothing sampled
    ASSERT_EQ(doc.m_pBins->size(), stored.size());

    const double xs = double(now.Width()) / run.Width(), ys = double(now.Height()) / run.Height();
    const gfx::Bitmap& b = f->GetView().Bitmap();
    std::set<int> lines;
    for (const core::HistBin& bin : stored) {
        if (bin.count == 0.0f) continue;
        const int X = int(bin.x * xs) + now.left, Y = int(bin.top * ys) + now.top;
        lines.insert(X);
        for (int y = Y + 1; y <= now.bottom; ++y) {
            ASSERT_TRUE(b.At(X, y) == kBlack || b.At(X, y) == kLight) << X << "," << y;
        }
        EXPECT_NE(b.At(X, Y), kBlack) << X;
    }
    EXPECT_EQ(lines.size(), 10u);  // the means 1, 4/3, ..., 4
    for (int x = now.left - 2; x <= now.right + 2; ++x) {
        if (lines.count(x)) continue;
        for (int y = now.top; y <= now.bottom; ++y) ASSERT_NE(b.At(x, y), kBlack) << x << "," << y;
    }
}

TEST_F(CompleteMeansRun, EachWindowRedrawsByItsOwnRunsPlotSize) {
    fw::Frame* a = Open(3, 2);
    KeyEvent(10, "0");
    h.Pump();
    ASSERT_EQ(Doc(a).m_bDone, 1);
    const gfx::Bitmap aFinished = a->GetView().Bitmap();

    // A second window of another size runs after it.
    h.platform.SetClientSize({320, 221});
    fw::Frame* b = Open(5, 2);
    std::vector<gfx::TextRecord> bTexts;
    b->GetView().SetTextLog(&bTexts);
    KeyEvent(h.platform.TickCount() + 10, "0");
    h.Pump();
    ASSERT_EQ(Doc(b).m_bDone, 1);

    // The first window's redraw places its lines exactly where its run drew them.
    a->GetView().Invalidate(true);
    h.Pump();
    EXPECT_TRUE(a->GetView().Bitmap() == aFinished);
}

// A main window that opens a new Complete Means window for "&New".
class NewWindowTarget : public fw::CommandTarget {
public:
    std::function<void()> onNew;
    bool OnCommand(int id) override {
        // Returning false leaves every other command, and "&New" without a hook, unhandled here.
        if (id != fw::ID_FILE_NEW || !onNew) return false;
        onNew();
        return true;
    }
    bool OnUpdateCommand(int, fw::CmdUI&) override { return false; }
};

TEST_F(CompleteMeansRun, AWindowOpenedDuringARunRunsBesideItAndAPaintStartsNoSecondRun) {
    fw::Frame* a = Open(3, 2);
    fw::Frame* b = nullptr;
    std::vector<gfx::TextRecord> bTexts;
    NewWindowTarget target;
    target.onNew = [&] {
        b = h.Open();
        b->GetView().SetTextLog(&bTexts);
    };
    h.app.SetMainTarget(&target);
    fw::Msg ctrlN;
    ctrlN.type = fw::MsgType::KeyDown;
    ctrlN.window = headless::HeadlessPlatform::kActiveWindow;
    ctrlN.key = fw::Key::N;
    ctrlN.flags = fw::kModControl;
    h.platform.AddEvent(2500, ctrlN);                                  // a new window mid-run
    h.platform.AddCall(4500, [&] { a->GetView().Invalidate(true); });  // the running one uncovered
    h.platform.AddCall(8500, [&] {
        // The new window asked for its parameters at once and runs beside the first; the
        // uncovered first window showed its run's screen and started no second run.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(h.platform.dialogsShown, 2);
        EXPECT_EQ(Doc(b).m_bParamsSet, 1);
        EXPECT_FALSE(bTexts.empty());
        EXPECT_EQ(CountTexts("COMPLETE MEANS DISTRIBUTION"), 1);
    });
    h.platform.AddDialogAnswer({true, {{"m_nPopSize", "2"}, {"m_nSampleSize", "1"}}});  // b's
    h.Run();
    // The first run kept its pace beside the second.
    const std::vector<Shown> shown = ShownSamples();
    ASSERT_GE(shown.size(), 9u);
    EXPECT_EQ(Durations({shown.begin(), shown.begin() + 9}), kOneSecondEach);
    EXPECT_EQ(Doc(a).m_bDone, 1);
    EXPECT_EQ(Doc(a).m_fCount, 9.0f);
    // Nothing was held back for later: the first window never drew its layout again.
    EXPECT_EQ(CountTexts("COMPLETE MEANS DISTRIBUTION"), 1);
    EXPECT_EQ(h.platform.dialogsShown, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Doc(b).m_bDone, 1);
    EXPECT_EQ(Doc(b).m_fCount, 2.0f);
    h.app.SetMainTarget(nullptr);
}

TEST_F(CompleteMeansRun, AWindowUncoveredWhileAnotherWindowsDialogIsOpenIsPaintedAtOnce) {
    h.platform.AddDialogAnswer({false, {}});
    fw::Frame* b = h.Open();
    std::vector<gfx::TextRecord> bTexts;
    b->GetView().SetTextLog(&bTexts);
    h.Pump();
    ASSERT_EQ(bTexts.size(), 1u);  // the start hint
    // While the next window asks for its parameters, the first one is uncovered.
    bool uncovered = false;
    h.platform.onDialog = [&] {
        if (uncovered) return;
        uncovered = true;
        b->GetView().Invalidate(true);
        b->GetView().UpdateWindow();
        EXPECT_EQ(bTexts.size(), 2u);  // the hint again, while the other dialog is open
    };
    h.platform.AddDialogAnswer({false, {}});
    fw::Frame* a = h.Open();
    h.Pump();
    EXPECT_EQ(Doc(a).m_bShowPrompt, 1);
    ASSERT_EQ(bTexts.size(), 2u);
    EXPECT_EQ(bTexts.back().text, core::kStartHint);
    EXPECT_EQ(b->GetView().Bitmap().At(20, 20), kGrey);  // not left erased
}

TEST_F(CompleteMeansRun, ClosingTheWindowDuringItsRunEndsTheRunAndFreesTheDemonstration) {
    fw::Frame* a = Open(3, 2);
    // The id is saved because the frame must not be used after the window has closed; the lookup
    // below goes by id.
    const fw::WindowId aId = a->Id();
    fw::Msg close;
    close.type = fw::MsgType::Close;
    close.window = aId;
    h.platform.AddEvent(2500, close);
    fw::Frame* c = nullptr;
    h.platform.AddCall(4000, [&] {
        EXPECT_EQ(h.app.FindFrame(aId), nullptr);
        // A timer left over from the closed window's wait would still be due here.
        EXPECT_FALSE(h.app.NextTimerDue().has_value());
        // The run stopped inside its third sample's wait and drew nothing after: the
        // layout, two samples of four texts drawn and erased, the third drawn.
        EXPECT_EQ(h.texts.size(), 9u + 2 * 8 + 4);
        c = Open(2, 2);
    });
    KeyEvent(4010, "0");
    h.Run();
    // A window opened afterwards runs normally.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Doc(c).m_bDone, 1);
    EXPECT_EQ(Doc(c).m_fCount, 4.0f);
}

TEST_F(CompleteMeansRun, QuittingDuringARunUnwindsWithoutDrawing) {
    fw::Frame* a = Open(3, 2);
    size_t textsAtQuit = 0;
    h.platform.AddCall(2500, [&] {
        // Notes the number of texts at the moment of quitting, inside the third sample's wait.
        // Even the erasing of that sample must not follow.
        textsAtQuit = h.texts.size();
        h.app.PostQuitMessage(0);
    });
    h.Run();
    EXPECT_EQ(h.texts.size(), textsAtQuit);
    EXPECT_EQ(Doc(a).m_bDone, 0);
}

// --- Document flow and dialog ---------------------------------------------------------------

TEST_F(CompleteMeansRun, CancelShowsTheHintAndStartDemoLeadsToARun) {
    h.platform.AddDialogAnswer({false, {}});
    fw::Frame* f = h.Open();
    // Asks for the command's state afresh on each call, since it changes with the document:
    // disabled at first, enabled once the hint is up, disabled again after a finished run.
    auto startDemo = [&] { return h.app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled; };
    EXPECT_FALSE(startDemo());
    h.Pump();
    EXPECT_EQ(h.platform.dialogsShown, 1);
    EXPECT_EQ(Doc(f).m_bShowPrompt, 1);
    EXPECT_TRUE(startDemo());
    ASSERT_FALSE(h.texts.empty());
    EXPECT_EQ(h.texts.back().text, core::kStartHint);
    EXPECT_EQ(h.texts.back().x, 100);
    EXPECT_EQ(h.texts.back().y, 100);
    EXPECT_EQ(h.texts.back().color, kBlack);

    h.platform.AddDialogAnswer({true, {{"m_nPopSize", "2"}, {"m_nSampleSize", "1"}}});
    h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    h.Pump();
    EXPECT_EQ(h.platform.dialogsShown, 2);
    EXPECT_EQ(Doc(f).m_bDone, 1);
    EXPECT_EQ(Doc(f).m_fCount, 2.0f);
    EXPECT_FALSE(startDemo());
    // Executes the command although it is disabled; the unchanged dialog count shows that this has
    // no effect.
    h.app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    h.Pump();
    EXPECT_EQ(h.platform.dialogsShown, 2);
}

TEST_F(CompleteMeansRun, DialogTemplateDefaultsAndHelp) {
    demos::CAllDlg dlg;
    const fw::DialogTemplate& t = dlg.Template();
    EXPECT_EQ(t.resourceId, 109);
    EXPECT_EQ(t.caption, "Parameters");
    EXPECT_EQ(t.w, 186);
    EXPECT_EQ(t.h, 92);
    std::vector<std::pair<int, std::string>> controls;
    for (const auto& c : t.controls) controls.emplace_back(c.id, c.text);
    // The order counts as well as the contents. The population size's field, 1002, comes before
    // the sample size's, 1001.
    EXPECT_EQ(controls, (std::vector<std::pair<int, std::string>>{{1002, ""},
                                                                  {1001, ""},
                                                                  {1, "OK"},
                                                                  {2, "Cancel"},
                                                                  {-1, "Population Size"},
                                                                  {-1, " (2 - 5)"},
                                                                  {-1, "Sample Size"},
                                                                  {-1, " (1 - 5)"}}));
    dlg.OnInitDialog();
    // The smallest allowed values are the defaults: a population of 2 and samples of 1.
    EXPECT_EQ(dlg.GetDlgItemText(1002), "2");
    EXPECT_EQ(dlg.GetDlgItemText(1001), "1");
    dlg.Help();
    ASSERT_EQ(h.platform.helpLog.size(), 1u);
    EXPECT_EQ(h.platform.helpLog[0].context, 0x20000u + 109u);
}

struct EntryCase {
    const char* popSize;
    const char* sampleSize;
    const char* error;  // empty: accepted
    // The id of the field that should have the focus after a refusal; not looked at for accepted
    // entries.
    int focus;
};

class CompleteMeansDialog : public ::testing::TestWithParam<EntryCase> {
protected:
    testutil::Harness<> h{"complete-means", kPage};
};

TEST_P(CompleteMeansDialog, RefusesEntriesOutsideTheirRanges) {
    const EntryCase& c = GetParam();
    demos::CAllDlg dlg;
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.SetMember("m_nPopSize", c.popSize));
    ASSERT_TRUE(dlg.SetMember("m_nSampleSize", c.sampleSize));
    // Pressing OK is what triggers the checks; setting the members only fills in the entries.
    dlg.Click(fw::IDOK);
    if (std::string(c.error).empty()) {
        ASSERT_TRUE(dlg.IsEnded());
        // std::stoi skips leading blanks and stops at the first character that is not a digit, so
        // " 3 " is expected to be read as 3.
        EXPECT_EQ(dlg.m_nPopSize, std::stoi(c.popSize));
        EXPECT_EQ(dlg.m_nSampleSize, std::stoi(c.sampleSize));
    } else {
        // A refused entry keeps the dialog open, with the message and the focus on the offending
        // field.
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.LastError(), c.error);
        EXPECT_EQ(dlg.FocusId(), c.focus);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, CompleteMeansDialog,
                         ::testing::Values(EntryCase{"2", "1", "", 0}, EntryCase{"5", "5", "", 0},
                                           EntryCase{" 3 ", "4", "", 0},
                                           EntryCase{"6", "3", "Please enter an integer between 2 and 5.", 1002},
                                           EntryCase{"1", "3", "Please enter an integer between 2 and 5.", 1002},
                                           EntryCase{"3", "0", "Please enter an integer between 1 and 5.", 1001},
                                           EntryCase{"3", "6", "Please enter an integer between 1 and 5.", 1001},
                                           EntryCase{"3", "2.5", "Please enter an integer.", 1001},
                                           EntryCase{"x", "2", "Please enter an integer.", 1002},
                                           EntryCase{"70000", "2", "Please enter an integer between 2 and 5.", 1002},
                                           // The sample size is checked first.
                                           EntryCase{"9", "9", "Please enter an integer between 1 and 5.", 1001}));

}  // namespace
