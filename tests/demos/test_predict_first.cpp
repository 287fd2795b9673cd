// Predict first (teaching aids): two clicks before the run, marks where they were, and a
// line at the end that holds the prediction against the run's own statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/aids.h"
#include "core/palette.h"
#include "core/predict.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/spinners/quin.h"
#include "tools/script.h"

namespace {

enum class Kind { Sampling, CompleteMeans, Binomial };

struct Case {
    const char* demo;
    Kind kind;
    const char* noun;  // what the result line says the run's statistics are
    std::vector<std::pair<std::string, std::string>> sets;
};

const Case kCases[] = {
    {"central-limit", Kind::Sampling, "sample means", {}},
    {"zentral-limit", Kind::Sampling, "z scores", {}},
    {"students-t", Kind::Sampling, "t scores", {}},
    {"variance", Kind::Sampling, "sample variances", {}},
    {"complete-means", Kind::CompleteMeans, "sample means", {{"m_nSampleSize", "3"}, {"m_nPopSize", "5"}}},
    {"binomial", Kind::Binomial, "balls' moves to the right", {}},
};

tools::ScriptEvent Click(uint32_t at, int x, int y) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Click;
    e.pt = {x, y};
    return e;
}

tools::ScriptEvent Enter(uint32_t at) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    tools::ParseKeyName("enter", &e.key, &e.mods);
    return e;
}

// The view's logical page for the render tool's reference size.
gfx::Size ViewPage(const Case& c, gfx::Size page) { return c.kind == Kind::Binomial ? demos::QuinPage(page) : page; }

// Where the two clicks go on `page`: the centre and one standard deviation right of it,
// inside each demonstration's plot.
std::pair<gfx::Point, gfx::Point> Clicks(const Case& c, gfx::Size page) {
    const int y = page.cy / 2;
    switch (c.kind) {
        case Kind::Sampling: return {{40 + (page.cx - 60) * 11 / 20, y}, {40 + (page.cx - 60) * 13 / 20, y}};
        case Kind::CompleteMeans: return {{page.cx * 7 / 10, y}, {page.cx * 8 / 10, y}};
        case Kind::Binomial: {
            const int hx = page.cx / 2;
            return {{hx - 30, y}, {hx + 40, y}};
        }
    }
    return {};
}

tools::RenderResult RunCase(const Case& c, gfx::Size page, std::vector<tools::ScriptEvent> events, bool aids) {
    tools::RenderRequest r;
    r.demo = c.demo;
    r.page = page;
    r.time = 1700000000;
    r.sets = c.sets;
    r.events = std::move(events);
    r.aids = aids;
    tools::RenderResult result = tools::Render(r);
    core::UseTeachingAids(false);
    return result;
}

double Cell(const fw::DataTable& t, size_t row, size_t col) { return std::stod(t.rows[row][col]); }

struct Stats {
    double mean = 0, sd = 0, n = 0;
};

Stats Of(const std::vector<std::pair<double, double>>& valueAndWeight) {
    Stats s;
    double sum = 0, sq = 0;
    for (auto [v, w] : valueAndWeight) {
        s.n += w;
        sum += v * w;
        sq += v * v * w;
    }
    s.mean = sum / s.n;
    s.sd = std::sqrt(sq / s.n - s.mean * s.mean);
    return s;
}

// The texts still standing at the end: those not drawn over later in the ground colour.
std::vector<gfx::TextRecord> Standing(const tools::RenderResult& r) {
    const gfx::Color ground = core::PaletteFor(core::Contrast::Classic).ground;
    std::vector<gfx::TextRecord> out;
    for (size_t i = 0; i < r.texts.size(); ++i) {
        const gfx::TextRecord& t = r.texts[i];
        if (t.color == ground) continue;
        bool erased = false;
        for (size_t j = i + 1; j < r.texts.size() && !erased; ++j) {
            const gfx::TextRecord& u = r.texts[j];
            erased = u.color == ground && u.x == t.x && u.y == t.y && u.text == t.text;
        }
        if (!erased) out.push_back(t);
    }
    return out;
}

gfx::Rect Box(const gfx::TextRecord& t) {
    gfx::Bitmap probe(1, 1);
    gfx::Surface measure(probe, {1, 1});
    measure.SelectFont(gfx::Font::Create(t.font));
    const gfx::Size e = measure.GetTextExtent(t.text);
    return {t.x, t.y, t.x + e.cx, t.y + e.cy};
}

bool Meets(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The longest run of `colour` down column x of the logical page, as [top, bottom).
std::pair<int, int> ColumnRun(const tools::RenderResult& r, gfx::Size page, int x, gfx::Color colour) {
    std::pair<int, int> best{0, 0};
    int start = -1;
    for (int y = 0; y <= page.cy; ++y) {
        const bool on = y < page.cy && testutil::At(r, page, x, y) == colour;
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            if (y - start > best.second - best.first) best = {start, y};
            start = -1;
        }
    }
    return best;
}

// The longest such run within `slack` columns of x: a page shrunk onto its window puts a
// logical column on the device a pixel either way.
std::pair<int, int> ColumnRunNear(const tools::RenderResult& r, gfx::Size page, int x, int slack, gfx::Color colour) {
    std::pair<int, int> best{0, 0};
    for (int dx = -slack; dx <= slack; ++dx) {
        const std::pair<int, int> run = ColumnRun(r, page, x + dx, colour);
        if (run.second - run.first > best.second - best.first) best = run;
    }
    return best;
}

// A row where every pixel from x0 to x1 is `colour`, or -1.
int RowSpanning(const tools::RenderResult& r, gfx::Size page, int x0, int x1, gfx::Color colour) {
    for (int y = 0; y < page.cy; ++y) {
        bool all = true;
        for (int x = x0; x <= x1 && all; ++x) all = testutil::At(r, page, x, y) == colour;
        if (all) return y;
    }
    return -1;
}

// The numbers of the result line, from the texts from its first part on.
struct ResultLine {
    bool found = false;
    double centre = 0, spread = 0, mean = 0, sd = 0;
    bool hasSpread = false;
    std::string noun;
    std::vector<gfx::TextRecord> parts;
};

ResultLine ReadResult(const tools::RenderResult& r) {
    ResultLine out;
    const gfx::Color ink = core::PaletteFor(core::Contrast::Classic).ink;
    size_t first = r.texts.size();
    for (size_t i = 0; i < r.texts.size(); ++i) {
        if (r.texts[i].text.rfind("You predicted", 0) == 0 && r.texts[i].color == ink) first = i;
    }
    if (first == r.texts.size()) return out;
    std::string line;
    for (size_t i = first; i < r.texts.size(); ++i) {
        if (r.texts[i].color != ink) continue;
        out.parts.push_back(r.texts[i]);
        line += (line.empty() ? "" : " ") + r.texts[i].text;
    }
    static const std::regex re(
        R"(You predicted (-?\d+\.\d\d)(?: \xC2\xB1 (\d+\.\d\d))?; the (.+) have (-?\d+\.\d\d) \xC2\xB1 (\d+\.\d\d)\.)");
    std::smatch m;
    if (!std::regex_match(line, m, re)) return out;
    out.found = true;
    out.centre = std::stod(m[1]);
    out.hasSpread = m[2].matched;
    if (out.hasSpread) out.spread = std::stod(m[2]);
    out.noun = m[3];
    out.mean = std::stod(m[4]);
    out.sd = std::stod(m[5]);
    return out;
}

// Each statistic the run showed on its formula line (its last number), and which of them
// fall in the histogram's range.
std::vector<double> ShownStatistics(const tools::RenderResult& r, gfx::Size page, double lo, double hi) {
    const gfx::Color ink = core::PaletteFor(core::Contrast::Classic).ink;
    static const std::regex last(R"((-?\d+\.\d+)\s*$)");
    std::vector<double> out;
    for (const auto& t : r.texts) {
        if (t.y != page.cy - 30 || t.color != ink || t.text.rfind("You predicted", 0) == 0) continue;
        std::smatch m;
        if (!std::regex_search(t.text, m, last)) continue;
        const double v = std::stod(m[1]);
        if (v >= lo && v <= hi) out.push_back(v);
    }
    return out;
}

TEST(PredictFirst, TheLineReportsTheRunsOwnStatisticsAndTheMarksStandWhereClicked) {
    const core::Palette& colours = core::PaletteFor(core::Contrast::Classic);
    for (const Case& c : kCases) {
        for (gfx::Size reference : {gfx::Size{1024, 700}, gfx::Size{640, 442}}) {
            SCOPED_TRACE(std::string(c.demo) + " at " + std::to_string(reference.cx));
            const gfx::Size page = ViewPage(c, reference);
            const auto [centre, spread] = Clicks(c, page);
            const tools::RenderResult r = RunCase(
                c, reference, {Click(1000, centre.x, centre.y), Click(2000, spread.x, spread.y)}, true);
            ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
            ASSERT_TRUE(r.data.has_value());
            const fw::DataTable& t = *r.data;
            const ResultLine line = ReadResult(r);
            ASSERT_TRUE(line.found);
            EXPECT_TRUE(line.hasSpread);
            EXPECT_EQ(line.noun, c.noun);

            // The run's statistics, worked out here from what it recorded.
            std::vector<std::pair<double, double>> columns;
            double columnWidth = 0;
            double predictedCentre = 0, predictedSpread = 0;
            switch (c.kind) {
                case Kind::Sampling: {
                    // Columns one pixel wide from the plot's left at 40: column i is page x 40 + i.
                    for (size_t i = 0; i < t.rows.size(); ++i) {
                        columns.push_back({(Cell(t, i, 0) + Cell(t, i, 1)) / 2, Cell(t, i, 2)});
                    }
                    columnWidth = Cell(t, 0, 1) - Cell(t, 0, 0);
                    auto value = [&](int x) { return (Cell(t, size_t(x - 40), 0) + Cell(t, size_t(x - 40), 1)) / 2; };
                    predictedCentre = value(centre.x);
                    predictedSpread = value(spread.x) - predictedCentre;
                    // Every statistic the formula line showed that the histogram's range holds.
                    const std::vector<double> shown = ShownStatistics(r, page, Cell(t, 0, 0),
                                                                      Cell(t, t.rows.size() - 1, 1));
                    std::vector<std::pair<double, double>> each;
                    for (double v : shown) each.push_back({v, 1.0});
                    const Stats exact = Of(each);
                    EXPECT_NEAR(exact.n, Of(columns).n, 2.0);
                    // Shown to two decimals, printed to two.
                    EXPECT_NEAR(line.mean, exact.mean, 0.011);
                    EXPECT_NEAR(line.sd, exact.sd, 0.011);
                    break;
                }
                case Kind::CompleteMeans: {
                    for (size_t i = 0; i < t.rows.size(); ++i) columns.push_back({Cell(t, i, 0), Cell(t, i, 1)});
                    // Every ordered sample of 3 from 1..5: mean 3, variance (25 - 1) / 12 / 3.
                    EXPECT_NEAR(line.mean, 3.0, 0.005);
                    EXPECT_NEAR(line.sd, std::sqrt(24.0 / 36.0), 0.005);
                    // The axis: "1.0" at the plot's left less a character, over 1024 columns.
                    int left = 0, right = 0;
                    for (const auto& rec : r.texts) {
                        if (rec.text == " 1.0") left = rec.x;
                        if (rec.text == " 5.0") right = rec.x;
                    }
                    const int tw = (left - (page.cx / 2 - 1)) / 2;
                    ASSERT_GT(tw, 0);
                    const int x0 = left + tw, width = right - left;
                    predictedCentre = 1.0 + double(centre.x - x0) * 4.0 / width;
                    predictedSpread = double(spread.x - centre.x) * 4.0 / width;
                    columnWidth = 4.0 / width;
                    break;
                }
                case Kind::Binomial: {
                    for (size_t i = 0; i < t.rows.size(); ++i) columns.push_back({Cell(t, i, 0), Cell(t, i, 1)});
                    // Bin k's balls land at the page's middle less 192, plus 48 k.
                    const int bin0 = page.cx / 2 - 192;
                    predictedCentre = double(centre.x - bin0) / 48.0;
                    predictedSpread = double(spread.x - centre.x) / 48.0;
                    columnWidth = 1.0 / 48.0;
                    break;
                }
            }
            const Stats fromColumns = Of(columns);
            // The columns' centres are within half a column of the values they count.
            const double within = c.kind == Kind::Sampling ? columnWidth / 2 + 0.006 : 0.006;
            EXPECT_NEAR(line.mean, fromColumns.mean, within);
            EXPECT_NEAR(line.sd, fromColumns.sd, within);
            EXPECT_NEAR(line.centre, predictedCentre, columnWidth + 0.006);
            EXPECT_NEAR(line.spread, predictedSpread, 2 * columnWidth + 0.006);

            // The marks: a line up from the centre click, a bar across the spread on both
            // sides, in the marks' colour (black on the pegboard's green foot).
            const gfx::Color mark = c.kind == Kind::Binomial ? colours.ink : colours.mark;
            const int slack = page == reference ? 0 : 1;
            const auto [top, bottom] = ColumnRunNear(r, page, centre.x, slack, mark);
            EXPECT_GE(bottom - top, c.kind == Kind::Binomial ? 20 : page.cy / 5);
            if (slack == 0) {
                // Two pixels wide from the click rightwards: nothing of it on either side.
                for (int x : {centre.x - 1, centre.x + 2}) {
                    const std::pair<int, int> side = ColumnRun(r, page, x, mark);
                    EXPECT_LT(side.second - side.first, 10) << x;
                }
                const std::pair<int, int> second = ColumnRun(r, page, centre.x + 1, mark);
                EXPECT_GE(second.second - second.first, bottom - top - 2);
            }
            const int d = spread.x - centre.x;
            const int barY = RowSpanning(r, page, centre.x - d + 1, centre.x + d - 1, mark);
            ASSERT_GE(barY, 0);
            EXPECT_LE(
                ColumnRun(r, page, centre.x - d - 3, mark).second - ColumnRun(r, page, centre.x - d - 3, mark).first,
                2);
            const std::pair<int, int> tick = ColumnRunNear(r, page, spread.x, slack, mark);
            EXPECT_GE(tick.second - tick.first, 10);

            // Nothing of the prediction meets another text, and nothing is cut off.
            const gfx::Rect stem{centre.x, top, centre.x + 2, bottom};
            const gfx::Rect bar{centre.x - d, barY - 6, centre.x + d + 1, barY + 8};
            const std::vector<gfx::TextRecord> standing = Standing(r);
            for (const gfx::TextRecord& text : standing) {
                const gfx::Rect box = Box(text);
                EXPECT_FALSE(Meets(box, stem)) << text.text;
                EXPECT_FALSE(Meets(box, bar)) << text.text;
                const bool ours = std::any_of(line.parts.begin(), line.parts.end(), [&](const gfx::TextRecord& p) {
                    return p.x == text.x && p.y == text.y && p.text == text.text;
                });
                if (!ours) {
                    for (const gfx::TextRecord& p : line.parts)
                        EXPECT_FALSE(Meets(box, Box(p))) << text.text << " / " << p.text;
                }
            }
            for (const gfx::TextRecord& p : line.parts) {
                const gfx::Rect box = Box(p);
                EXPECT_GE(box.left, 0) << p.text;
                EXPECT_LE(box.right, page.cx) << p.text;
                EXPECT_LE(box.bottom, page.cy) << p.text;
                // In the pegboard's corner, clear of the board.
                if (c.kind != Kind::Binomial) continue;
                int board = 0;
                for (int y = box.top; y < box.bottom; ++y) {
                    for (int x = box.left; x < box.right; ++x) board += testutil::At(r, page, x, y) == colours.board;
                }
                EXPECT_EQ(board, 0) << p.text;
            }
        }
    }
}

TEST(PredictFirst, EnterSkipsOneClickKeepsTheCentreAndWithoutClicksNothingWaits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.demo);
        const gfx::Size reference{1024, 700};
        const gfx::Size page = ViewPage(c, reference);
        const auto [centre, spread] = Clicks(c, page);
        // Without clicks the render tool asks for nothing: the run is the aids' run as ever.
        const tools::RenderResult plain = RunCase(c, reference, {}, true);
        ASSERT_EQ(plain.status, tools::RenderResult::Written);
        for (const auto& t : plain.texts) EXPECT_EQ(t.text.find("redict"), std::string::npos) << t.text;

        // Enter at once (a later click makes the tool ask): the prompt comes and goes, and
        // the picture is the one without a prediction, the same run.
        const tools::RenderResult skipped = RunCase(c, reference, {Enter(1000), Click(3000, spread.x, spread.y)}, true);
        ASSERT_EQ(skipped.status, tools::RenderResult::Written);
        EXPECT_FALSE(ReadResult(skipped).found);
        EXPECT_EQ(skipped.picture, plain.picture);
        ASSERT_TRUE(skipped.data && plain.data);
        EXPECT_EQ(skipped.data->rows, plain.data->rows);
        std::vector<std::string> prompts;
        for (const auto& t : skipped.texts) {
            if (t.text.rfind("Predict first", 0) == 0) prompts.push_back(t.text);
        }
        EXPECT_EQ(prompts.size(), 2u);  // drawn and erased

        // One click, then Enter: the centre is marked and compared, with no spread.
        const tools::RenderResult one = RunCase(c, reference, {Click(1000, centre.x, centre.y), Enter(2000)}, true);
        ASSERT_EQ(one.status, tools::RenderResult::Written);
        const ResultLine line = ReadResult(one);
        ASSERT_TRUE(line.found);
        EXPECT_FALSE(line.hasSpread);
        EXPECT_EQ(one.data->rows, plain.data->rows);
        const gfx::Color mark = c.kind == Kind::Binomial ? core::PaletteFor(core::Contrast::Classic).ink
                                                         : core::PaletteFor(core::Contrast::Classic).mark;
        const auto [top, bottom] = ColumnRun(one, page, centre.x, mark);
        EXPECT_GE(bottom - top, 20);

        // Aids off: the clicks change nothing.
        const tools::RenderResult off = RunCase(
            c, reference, {Click(1000, centre.x, centre.y), Click(2000, spread.x, spread.y)}, false);
        const tools::RenderResult offPlain = RunCase(c, reference, {}, false);
        EXPECT_EQ(off.picture, offPlain.picture);
        EXPECT_EQ(testutil::Texts(off), testutil::Texts(offPlain));
    }
}

TEST(PredictFirst, MomentsAndTheAxisScaleGoBothWays) {
    core::Moments m;
    for (double v : {1.0, 2.0, 3.0, 6.0}) m.Add(v);
    EXPECT_DOUBLE_EQ(m.Mean(), 3.0);
    EXPECT_DOUBLE_EQ(m.Sd(), std::sqrt(3.5));
    core::AxisScale s{.x0 = 40, .v0 = -3.0, .perPixel = 6.0 / 964.0, .left = 40, .right = 1004};
    for (int x = 40; x <= 1004; ++x) EXPECT_EQ(s.XOf(s.ValueAt(x)), x);
}

}  // namespace

namespace {

// The desktop program always asks: the window's status hint and description say so while
// the run waits, and Enter lets the run go on.
TEST(PredictFirst, TheWindowSaysItWaitsForThePredictionUntilEnter) {
    core::UseTeachingAids(true);
    core::AskPredictions(true);
    std::string hintWaiting, hintAfter, described;
    bool ranWhileWaiting = true;
    {
        testutil::Harness<> h("central-limit");
        h.platform.AddDialogAnswer({true, {{"m_nSamples", "1000"}}});
        fw::Frame* f = h.Open();
        ASSERT_NE(f, nullptr);
        h.platform.AddCall(5000, [&] {
            hintWaiting = f->GetView().KeyHint();
            described = f->GetView().Description();
            // Five seconds on, not one sample has been drawn.
            ranWhileWaiting = !h.TextsLike("(").empty();
        });
        h.platform.AddKey(5001, fw::Key::Enter);
        h.platform.AddKey(5002, fw::Key::Digit0);
        h.platform.AddCall(5003, [&] { hintAfter = f->GetView().KeyHint(); });
        h.Run();
        EXPECT_EQ(h.TextsLike("You predicted").size(), 0u);
        EXPECT_EQ(h.TextsLike("Predict first").size(), 2u);
    }
    core::UseTeachingAids(false);
    EXPECT_EQ(hintWaiting, core::kPredictHint);
    EXPECT_EQ(described.rfind("Before the run: waiting for your prediction", 0), 0u) << described;
    EXPECT_FALSE(ranWhileWaiting);
    EXPECT_NE(hintAfter, core::kPredictHint);
    EXPECT_FALSE(hintAfter.empty());
}

}  // namespace

namespace {

// Power asks one number: the power at the figure's n, by a click on its scale of 0 to 1
// under the test's labels. A click off the scale is not taken; the figure's power and beta
// come only after; the line and the description compare.
TEST(PredictFirst, PowerTakesOneClickOnItsScaleAndComparesWithTheFiguresPower) {
    const core::Palette& colours = core::PaletteFor(core::Contrast::Classic);
    const Case power{"power", Kind::Sampling, "", {{"m_fSampleSize", "9"}}};
    const double expectedPower = 0.5 * std::erfc(-(1.0 - 1.645 / 3.0) * 3.0 / std::sqrt(2.0));
    for (gfx::Size page : {gfx::Size{1024, 700}, gfx::Size{640, 442}}) {
        SCOPED_TRACE(page.cx);
        const int left = 13 * (page.cx - 16) / 16, right = page.cx - 12;
        const int x = left + (right - left) * 7 / 10;
        // A click left of the scale first: ignored, the figure still waits.
        const tools::RenderResult r =
            RunCase(power, page, {Click(1000, left - 40, page.cy / 2), Click(2000, x, page.cy / 2)}, true);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const double predicted = double(x - left) / double(right - left);
        char line[120];
        std::snprintf(line, sizeof line, "You predicted a power of %.2f; at n = 9 it is %.3f.", predicted,
                      expectedPower);
        size_t prompt = r.texts.size(), result = r.texts.size(), firstPower = r.texts.size();
        for (size_t i = 0; i < r.texts.size(); ++i) {
            const std::string& t = r.texts[i].text;
            if (t.rfind("Predict first", 0) == 0 && prompt == r.texts.size()) prompt = i;
            if (t == line) result = i;
            if (t.rfind("power = ", 0) == 0 && firstPower == r.texts.size()) firstPower = i;
        }
        ASSERT_LT(prompt, r.texts.size());
        ASSERT_LT(result, r.texts.size()) << line;
        ASSERT_LT(firstPower, r.texts.size());
        // The power is drawn only once the prediction is in.
        EXPECT_GT(firstPower, prompt);
        char shown[40];
        std::snprintf(shown, sizeof shown, "power = %.3f", expectedPower);
        EXPECT_EQ(r.texts[firstPower].text, shown);
        // The prediction's mark stands at the click, above the scale.
        const auto [top, bottom] = ColumnRun(r, page, x, colours.mark);
        EXPECT_GE(bottom - top, 20);
        EXPECT_GT(top, (page.cy - 40) / 5 + 120);
        EXPECT_NE(r.description.find("you predicted a power of"), std::string::npos) << r.description;

        // Enter skips: the figure as the aids draw it without a prediction.
        const tools::RenderResult plain = RunCase(power, page, {}, true);
        const tools::RenderResult skipped = RunCase(power, page, {Enter(1000), Click(3000, x, page.cy / 2)}, true);
        ASSERT_EQ(skipped.status, tools::RenderResult::Written);
        EXPECT_EQ(skipped.picture, plain.picture);
        EXPECT_EQ(skipped.description, plain.description);
        for (const auto& t : plain.texts) EXPECT_EQ(t.text.find("redict"), std::string::npos) << t.text;

        // The aids off: the clicks change nothing.
        const tools::RenderResult off = RunCase(power, page, {Click(1000, x, page.cy / 2)}, false);
        const tools::RenderResult offPlain = RunCase(power, page, {}, false);
        EXPECT_EQ(off.picture, offPlain.picture);
        EXPECT_EQ(testutil::Texts(off), testutil::Texts(offPlain));
    }
}

}  // namespace
