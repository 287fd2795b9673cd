// The Regression window: the five points and the mean mark, the student's line from two
// clicks, the answer on Escape, checked against values derived here from the definitions.
#include <gtest/gtest.h>

#include "core/aids.h"
#include "core/palette.h"
#include "demos/correlation/regr.h"
#include "fw/format.h"
#include "scatter_fixture.h"

namespace {

using namespace corrtest;

// Pixels are compared with this value exactly, so the mark is found only where it was painted in
// this very colour.
constexpr gfx::Color kMarkRed = gfx::RGB(192, 0, 0);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 196);
const std::vector<double> kXs = {-2, -1, 0, 1, 2};

// The y values of a new document: x = -2 .. 2 take their draws in this order.
std::vector<double> ReferenceY(int64_t t) {
    // The draws are separate statements because the generator advances on each call. Index 4 (x =
    // -2) takes the first draw and index 3 (x = 2) the last. Swapping two lines would give each of
    // those points the other's random number.
    Lcg g(t);
    std::vector<double> y(5);
    y[4] = g.Uniform() - 0.5;
    y[2] = -2.0 - g.Uniform();
    y[0] = 4.0 * g.Uniform() - 2.0;
    y[1] = g.Uniform() + 2.0;
    y[3] = 0.5 - g.Uniform();
    return y;
}

// The smallest attainable mean squared vertical deviation.
double LeastSquaresError(const std::vector<double>& x, const std::vector<double>& y) {
    // LeastSquares gives the slope first and the intercept second, hence the order b, a. The sum
    // is divided by n and not by n - 2, and the teaching-aids test at the end relies on this when
    // it scales the value.
    const auto [b, a] = LeastSquares(x, y);
    double s = 0;
    for (size_t i = 0; i < x.size(); ++i) s += std::pow(y[i] - (a + b * x[i]), 2);
    return s / double(x.size());
}

// The same mean as LeastSquaresError, but for a line given by its slope b and intercept c, so that
// the figures for a line the student chose can be checked.
double LineError(const std::vector<double>& x, const std::vector<double>& y, double b, double c) {
    double s = 0;
    for (size_t i = 0; i < x.size(); ++i) s += std::pow(y[i] - (b * x[i] + c), 2);
    return s / double(x.size());
}

struct Window {
    testutil::Harness<> h;
    fw::Frame* f;
    Geometry g;

    explicit Window(gfx::Size page = {1024, 700}) : h("regression", page) {
        f = h.Open();
        h.Pump();
        g = Geometry::FromTexts(h.texts, page);
    }
    demos::CRegrDoc& Doc() { return static_cast<demos::CRegrDoc&>(f->GetDocument()); }
    std::vector<double> X() { return {Doc().m_x, Doc().m_x + 5}; }
    std::vector<double> Y() { return {Doc().m_y, Doc().m_y + 5}; }
    void Click(int x, int y) {
        PostClick(h.app, f->Id(), x, y);
        h.Pump();
    }
    void Escape() {
        PostKey(h.app, f->Id(), fw::Key::Escape);
        h.Pump();
    }
    GreyLine Line() { return FindGreyLine(f->GetView().Bitmap(), g, X()); }
};

// Every paint appends to the record of texts, so the last match is the figure of the latest paint.
// An empty string means that no text with this prefix was drawn.
std::string LastText(const std::vector<gfx::TextRecord>& texts, const std::string& prefix) {
    auto all = Starting(texts, prefix);
    return all.empty() ? std::string() : all.back().text;
}

// The deviation figures drawn in blue after the last base plot ("%.3f").
std::vector<double> LastDeviations(const std::vector<gfx::TextRecord>& texts) {
    // The plot's title marks the start of a paint: clearing there drops the figures of earlier
    // paints. Blue texts without a decimal point are passed over, which leaves the deviations in
    // the order they were drawn.
    std::vector<double> out;
    for (const auto& t : texts) {
        if (t.text == "SCATTERPLOT DISTRIBUTION") out.clear();
        else if (t.color == kBlue && t.text.find('.') != std::string::npos) out.push_back(std::atof(t.text.c_str()));
    }
    return out;
}

// --- A new window ---------------------------------------------------------------------------

struct NewWindowCase {
    // The time seeds the document's random values. Without a window size the picture has one
    // device pixel for each logical pixel; with one it is scaled.
    int64_t time;
    gfx::Size page;
    std::optional<gfx::Size> window;
};

class RegressionNewWindow : public ::testing::TestWithParam<NewWindowCase> {};

TEST_P(RegressionNewWindow, ShowsFiveLettersInTheirRangesAndTheMeanMark) {
    const NewWindowCase& c = GetParam();
    auto r = Scenario{"regression", c.page, c.window, c.time}.Go();
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const auto state = State(r);
    const std::vector<double> x = Reals(state["m_x"]), y = Reals(state["m_y"]), ref = ReferenceY(c.time);
    EXPECT_EQ(x, (std::vector<double>{0, 1, -1, 2, -2}));
    EXPECT_EQ(state["m_label"], "cdbea");
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(y[i], ref[i], 1e-12) << i;
    // "b" between -3 and -2, "d" between 2 and 3, "a" and "e" within 0.5 of 0, "c" within 2.
    EXPECT_TRUE(y[2] >= -3 && y[2] <= -2 && y[1] >= 2 && y[1] <= 3 && std::abs(y[4]) <= 0.5 && std::abs(y[3]) <= 0.5 &&
                std::abs(y[0]) <= 2);
    double mean = 0, sumsq = 0;
    for (double v : y) mean += v / 5, sumsq += v * v / 5;
    EXPECT_NEAR(state["m_meanY"].get<double>(), mean, 1e-12);
    EXPECT_NEAR(state["m_sdY"].get<double>(), std::sqrt(sumsq - mean * mean), 1e-12);
    EXPECT_NEAR(state["m_sdX"].get<double>(), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(state["m_bStudentLine"], 1);

    // The letters, left to right a to e, each centred on its point; no line, no figures.
    const Geometry g = Geometry::FromTexts(r.texts, c.page);
    std::vector<gfx::TextRecord> letters;
    for (const auto& t : r.texts) {
        if (t.color == kBlack && t.text.size() == 1) letters.push_back(t);
    }
    ASSERT_EQ(letters.size(), 5u);
    std::sort(letters.begin(), letters.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    for (int i = 0; i < 5; ++i) {
        const int k = std::string("cdbea").find(char('a' + i));
        EXPECT_EQ(letters[i].text, std::string(1, char('a' + i)));
        EXPECT_NEAR(letters[i].x + g.unit / 2, g.PageX(x[k]), 2.0);
        EXPECT_NEAR(letters[i].y + g.h / 2, g.PageY(y[k]), 2.0);
    }
    EXPECT_TRUE(Starting(r.texts, "Syx").empty());
    EXPECT_TRUE(Starting(r.texts, "err").empty());
    const auto& px = r.picture.Pixels();
    EXPECT_EQ(std::count(px.begin(), px.end(), kLineGrey.Packed()), 0);
    // The red mark: a 3 x 3 square on (0, mean), drawn in logical pixels.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    const gfx::Bitmap& b = r.picture;
    for (int yy = 0; yy < b.Height(); ++yy) {
        for (int xx = 0; xx < b.Width(); ++xx) {
            if (b.At(xx, yy) != kMarkRed) continue;
            minX = std::min(minX, xx), maxX = std::max(maxX, xx), minY = std::min(minY, yy), maxY = std::max(maxY, yy);
        }
    }
    ASSERT_GE(maxX, 0) << "no mean mark";
    const double kx = double(b.Width()) / c.page.cx, ky = double(b.Height()) / c.page.cy;
    EXPECT_NEAR((minX + maxX + 1) / 2.0 / kx, g.PageX(0) + 0.5, 1.5);
    EXPECT_NEAR((minY + maxY + 1) / 2.0 / ky, g.PageY(mean) + 0.5, 1.5);
    if (!c.window) {
        EXPECT_EQ(maxX - minX, 2);
        EXPECT_EQ(maxY - minY, 2);
    }
}

// Covers the first and last second of a day as seeds, both page sizes, and a picture scaled down
// and one scaled up.
INSTANTIATE_TEST_SUITE_P(Cases, RegressionNewWindow,
                         ::testing::Values(NewWindowCase{1000, {1024, 700}, std::nullopt},
                                           NewWindowCase{0, {1024, 700}, std::nullopt},
                                           NewWindowCase{86399, {640, 442}, std::nullopt},
                                           NewWindowCase{4242, {1024, 700}, gfx::Size{400, 280}},
                                           NewWindowCase{777, {640, 442}, gfx::Size{1600, 1100}}));

// --- The student's line -----------------------------------------------------------------------

TEST(Regression, FirstClickChangesNothingAndTheSecondDrawsTheStudentsLine) {
    Window w;
    const gfx::Bitmap before = w.f->GetView().Bitmap();
    const size_t texts = w.h.texts.size();
    w.Click(200, 500);
    // A repaint would have added texts, so an unchanged count shows that nothing was drawn at all,
    // not merely that the same picture was drawn again.
    EXPECT_EQ(w.h.texts.size(), texts);
    EXPECT_TRUE(w.f->GetView().Bitmap() == before);

    w.Click(800, 150);
    const Geometry& g = w.g;
    const double ax = g.DataX(200), ay = g.DataY(500), bx = g.DataX(800), by = g.DataY(150);
    // The expected line is worked out in data units. Page y grows downwards, so going from 500 to
    // 150 is a rise and the slope is positive.
    const double b = (by - ay) / (bx - ax), c = ay - b * ax;
    const std::vector<double> x = w.X(), y = w.Y();

    // The line runs through both clicked points.
    const GreyLine line = w.Line();
    EXPECT_LE(WorstDistance(line, g, b, c), 2.0);
    for (gfx::Point p : {gfx::Point{200, 500}, gfx::Point{800, 150}}) {
        double nearest = 1e9;
        // Small distances from the whole line do not prove that it reaches the clicks, so the
        // nearest drawn pixel to each click is measured too.
        for (gfx::Point q : line.pixels) nearest = std::min(nearest, std::hypot(q.x - p.x, q.y - p.y));
        EXPECT_LE(nearest, 2.0) << p.x << "," << p.y;
    }
    // Deviations in index order, the error of the line and the least one.
    const std::vector<double> dev = LastDeviations(w.h.texts);
    ASSERT_EQ(dev.size(), 5u);
    // The figures are printed with three decimals, so rounding alone can put them off by 0.0005.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(dev[i], std::abs(y[i] - (b * x[i] + c)), 0.0006) << i;
    EXPECT_NEAR(ValueOf(LastText(w.h.texts, "err = ")), LineError(x, y, b, c), 1e-6);
    EXPECT_NEAR(ValueOf(LastText(w.h.texts, "Syx = ")), LeastSquaresError(x, y), 6e-8);
    // The flag is already 1 in a new window and stays so after a line is drawn. Only the answer
    // sets it to 0, so it cannot tell whether a line has been drawn.
    EXPECT_EQ(w.Doc().m_bStudentLine, 1);
}

struct EndsCase {
    const char* name;
    gfx::Point anchor, slope;
    bool steep;          // b > 1: ends at y = -4.9 and 4.9
    bool acrossThePage;  // leaves the plotting range from top to bottom
};

class RegressionLineEnds : public ::testing::TestWithParam<EndsCase> {};

TEST_P(RegressionLineEnds, FollowTheSlope) {
    const EndsCase& e = GetParam();
    Window w;
    w.Click(e.anchor.x, e.anchor.y);
    w.Click(e.slope.x, e.slope.y);
    const Geometry& g = w.g;
    const double ax = g.DataX(e.anchor.x), ay = g.DataY(e.anchor.y);
    const double b = (g.DataY(e.slope.y) - ay) / (g.DataX(e.slope.x) - ax);
    // Makes sure that the chosen pixels really give the kind of slope the case is meant for. The
    // comparison has no absolute value, so a steeply falling line counts as not steep.
    ASSERT_EQ(b > 1.0, e.steep) << b;
    const GreyLine line = w.Line();
    EXPECT_LE(WorstDistance(line, g, b, ay - b * ax), 2.0);
    if (e.steep) {
        // The smallest page y is the top of the line, so minY goes with the data value 4.9 and
        // maxY with -4.9.
        EXPECT_NEAR(line.minY, g.PageY(4.9), 2.0);
        EXPECT_NEAR(line.maxY, g.PageY(-4.9), 2.0);
    } else if (e.acrossThePage) {
        // A steeply falling line is still drawn from x = -4.9 to 4.9, so it leaves the plotting
        // range and is cut only at the page's first and last rows.
        EXPECT_EQ(line.minY, 0);
        EXPECT_EQ(line.maxY, g.H - 1);
    } else {
        EXPECT_NEAR(line.minX, g.PageX(-4.9), 2.0);
        EXPECT_NEAR(line.maxX, g.PageX(4.9), 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegressionLineEnds,
                         ::testing::Values(EndsCase{"gentle", {200, 450}, {800, 300}, false, false},
                                           EndsCase{"falling", {200, 200}, {800, 400}, false, false},
                                           EndsCase{"steep_falling", {450, 100}, {550, 600}, false, true},
                                           EndsCase{"steep_rising", {450, 600}, {550, 100}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Regression, SlopePointLeftOfItsAnchorGivesSlope100) {
    // Two clicks left of the mean mark both move the anchor: the slope point stays where
    // every window starts it, at the page's corner, left of the anchor.
    Window w;
    const int anchorX = int(w.g.PageX(0)) - 40;
    w.Click(anchorX, 300);  // the first click: nothing drawn
    w.Click(anchorX, 300);
    const double ax = w.g.DataX(anchorX), ay = w.g.DataY(300);
    const GreyLine line = w.Line();
    EXPECT_LE(WorstDistance(line, w.g, 100.0, ay - 100.0 * ax), 2.0);
    EXPECT_NEAR(line.minY, w.g.PageY(4.9), 2.0);
    EXPECT_NEAR(line.maxY, w.g.PageY(-4.9), 2.0);
    EXPECT_NEAR(ValueOf(LastText(w.h.texts, "err = ")), LineError(w.X(), w.Y(), 100.0, ay - 100.0 * ax),
                1e-7 * LineError(w.X(), w.Y(), 100.0, ay - 100.0 * ax));
}

TEST(Regression, EachWindowKeepsItsOwnClicksBesideAnother) {
    testutil::Harness<> h("regression");
    fw::Frame* first = h.Open();
    h.Pump();
    PostClick(h.app, first->Id(), 200, 500);
    PostClick(h.app, first->Id(), 800, 150);
    h.Pump();
    auto doc = [](fw::Frame* f) -> demos::CRegrDoc& { return static_cast<demos::CRegrDoc&>(f->GetDocument()); };
    ASSERT_EQ(doc(first).m_bStudentLine, 1);

    // A second window, answered at once with Esc.
    fw::Frame* second = h.Open();
    h.Pump();
    PostKey(h.app, second->Id(), fw::Key::Escape);
    h.Pump();
    EXPECT_EQ(doc(second).m_bStudentLine, 0);

    // The first window's next click moves its line at once: neither the new window's first
    // click nor its answer is the first window's.
    h.texts.clear();
    PostClick(h.app, first->Id(), 800, 100);
    h.Pump();
    EXPECT_EQ(doc(first).m_bStudentLine, 1);
    EXPECT_FALSE(LastText(h.texts, "err = ").empty());
}

// --- The answer -------------------------------------------------------------------------------

TEST(Regression, EscapeShowsTheLeastSquaresLineAndThePointsAndEndsInput) {
    for (bool withLine : {false, true}) {
        SCOPED_TRACE(withLine ? "after a line" : "at once");
        Window w;
        if (withLine) {
            w.Click(200, 500);
            w.Click(800, 150);
        }
        // Drops the texts of the opening paint and of any student line, so that the counts below
        // cover only what the answer draws.
        w.h.texts.clear();
        w.Escape();
        EXPECT_EQ(w.Doc().m_bStudentLine, 0);
        const std::vector<double> x = w.X(), y = w.Y();
        const Geometry& g = w.g;

        // The two figures agree, and with an independent fit.
        const std::string syx = LastText(w.h.texts, "Syx = "), err = LastText(w.h.texts, "err = ");
        ASSERT_FALSE(syx.empty());
        // Both prefixes are six characters long, so this compares the printed numbers digit for
        // digit: the answer's line is the best one, and its error equals the least error.
        EXPECT_EQ(err.substr(6), syx.substr(6));
        EXPECT_NEAR(ValueOf(syx), LeastSquaresError(x, y), 6e-8);
        const auto [b, a] = LeastSquares(x, y);
        EXPECT_LE(WorstDistance(w.Line(), g, b, a), 2.0);
        const std::vector<double> dev = LastDeviations(w.h.texts);
        ASSERT_EQ(dev.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(dev[i], std::abs(y[i] - (a + b * x[i])), 0.0006) << i;

        // The list of points, x = -2 to 2; drawn by the answer's paint and its repaint.
        const int step = (g.PH - 6 * g.h) / 8;
        std::vector<gfx::TextRecord> list;
        for (const auto& t : w.h.texts) {
            // Matches texts such as "a = (-2, 0.123)" by characters two to five, whatever the
            // letter is.
            if (t.text.size() > 4 && t.text.substr(1, 4) == " = (") list.push_back(t);
        }
        ASSERT_EQ(list.size(), 10u);
        for (int i = 0; i < 5; ++i) {
            const int k = std::string("cdbea").find(char('a' + i));
            EXPECT_EQ(x[k], i - 2);
            // The second five records are the repaint's. They are checked in full and must equal
            // the first five, so a repaint shows the same list.
            const gfx::TextRecord& t = list[5 + i];
            EXPECT_EQ(t.text, fw::Format("%c = (%d, %.3f)", 'a' + i, i - 2, y[k]));
            EXPECT_EQ(t.text, list[i].text);
            EXPECT_EQ(t.x, 4 * g.unit);
            EXPECT_EQ(t.y, 2 * g.h + i * step);
            EXPECT_EQ(t.color, kBlack);
        }

        // Clicks and Escape are ignored from now on.
        const gfx::Bitmap answer = w.f->GetView().Bitmap();
        // Both the text count and the picture are compared afterwards, so even a redraw that left
        // the picture unchanged would be noticed.
        const size_t drawn = w.h.texts.size();
        w.Click(300, 300);
        w.Click(700, 200);
        w.Escape();
        EXPECT_EQ(w.h.texts.size(), drawn);
        EXPECT_TRUE(w.f->GetView().Bitmap() == answer);
    }
}

TEST(Regression, TheErrorsAreInThePalettesFigureColour) {
    // Syx, the standard error of estimate (with the aids) and err, in either palette.
    for (const core::Contrast contrast : {core::Contrast::Classic, core::Contrast::High}) {
        SCOPED_TRACE(contrast == core::Contrast::High ? "high contrast" : "classic");
        core::UseContrast(contrast);
        core::UseTeachingAids(true);
        {
            Window w;
            w.Click(200, 500);
            w.Click(800, 150);
            w.Escape();
            int figures = 0;
            for (const auto& t : w.h.texts) {
                const bool figure = t.text.rfind("Syx = ", 0) == 0 ||
                                    t.text.rfind("std. error of estimate = ", 0) == 0 || t.text.rfind("err = ", 0) == 0;
                if (!figure) continue;
                ++figures;
                EXPECT_EQ(t.color, core::Colours().plotFigure) << t.text;
            }
            EXPECT_GE(figures, 6);  // the three after the line and after Escape
        }
        core::UseContrast(core::Contrast::Classic);
        core::UseTeachingAids(false);
    }
}

TEST(Regression, WindowUncoveredBeforeTheFirstClickStillShowsThePoints) {
    Window w;
    const gfx::Bitmap first = w.f->GetView().Bitmap();
    // Has the window erased and painted again without any click, so the points must come from the
    // document and not from what was on the screen.
    w.f->GetView().Invalidate(true);
    w.h.Pump();
    EXPECT_TRUE(w.f->GetView().Bitmap() == first);
}

}  // namespace

namespace {

TEST(RegressionAids, TheStandardErrorOfEstimateStandsBesideALabelledSyx) {
    // One program at a time: each window below is a program of its own.
    {
        core::UseTeachingAids(true);
        Window w;
        w.Escape();
        core::UseTeachingAids(false);
        const std::vector<double> x = w.X(), y = w.Y();
        // sqrt(SS residual / (n - 2)) of the least-squares fit.
        const double see = std::sqrt(LeastSquaresError(x, y) * 5.0 / 3.0);
        EXPECT_EQ(LastText(w.h.texts, "std. error of estimate = "), fw::Format("std. error of estimate = %.4f", see));
        const std::string syx = LastText(w.h.texts, "Syx = ");
        EXPECT_TRUE(syx.ends_with(" (mean of the squared residuals, SSE/5)")) << syx;
        EXPECT_NEAR(ValueOf(syx), LeastSquaresError(x, y), 6e-8);
        // The line on show is the least-squares one, and the caption says so.
        EXPECT_EQ(LastText(w.h.texts, "The least-squares line"),
                  "The least-squares line through 5 points, and its error");
    }
    // Without the aids, neither.
    Window classic;
    classic.Escape();
    EXPECT_EQ(LastText(classic.h.texts, "std. error of estimate"), "");
    EXPECT_FALSE(LastText(classic.h.texts, "Syx = ").ends_with(")"));
}

}  // namespace
