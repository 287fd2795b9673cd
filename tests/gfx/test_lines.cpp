/*
 * Lines are drawn with MoveTo and LineTo, then judged by the pixels they leave: as exact sets, as
 * counts or as bounding boxes. The rule behind nearly every expected number is that a line
 * includes its start and leaves out its end, so its length in steps is the larger of |dx| and
 * |dy|. Later tests carry this rule over to wide pens, scaled surfaces, clips and very distant end
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "gfx/surface.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;
using PixelSet = std::set<std::pair<int, int>>;

// Being a set, the result says nothing of drawing order, so a line and its expected pixels compare
// equal however they were listed.
PixelSet SetPixels(const Bitmap& bm, Color c) {
    PixelSet out;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            if (bm.At(x, y) == c) out.insert({x, y});
    return out;
}

// Relies on a new Surface drawing with a black pen on a white bitmap at scale one, so black pixels
// are exactly the line. Both points must lie within 0..39 or part of the line is lost. The
// position must reach the end point even though that pixel is not drawn.
PixelSet DrawLine(Point from, Point to) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    s.MoveTo(from.x, from.y);
    s.LineTo(to.x, to.y);
    EXPECT_EQ(s.GetCurrentPosition(), to);
    return SetPixels(bm, kBlack);
}

struct ExactLine {
    const char* name;
    Point from, to;
    PixelSet pixels;
};

class ExactLineTest : public ::testing::TestWithParam<ExactLine> {};

TEST_P(ExactLineTest, SetsExactlyTheStartUpToButNotTheEnd) {
    EXPECT_EQ(DrawLine(GetParam().from, GetParam().to), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lines, ExactLineTest,
                         ::testing::Values(ExactLine{"right", {2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
                                           ExactLine{"left", {6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
                                           ExactLine{"down", {3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
                                           ExactLine{"up", {3, 4}, {3, 1}, {{3, 4}, {3, 3}, {3, 2}}},
                                           ExactLine{"diagonal", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
                                           ExactLine{"antidiagonal", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
                                           ExactLine{"diagonal up left", {9, 9}, {6, 6}, {{9, 9}, {8, 8}, {7, 7}}},
                                           ExactLine{"one step", {7, 7}, {8, 8}, {{7, 7}}},
                                           ExactLine{"zero length", {5, 5}, {5, 5}, {}}),
                         [](const auto& info) {
                             // The test framework accepts only letters, digits and underscores in
                             // parameter names, so the spaces are replaced.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

// Sloped lines: one pixel per step of the major axis, each within half a pixel of the true
// line, consecutive pixels 8-connected, the end point left out.
TEST(Lines, SlopedLinesFollowTheTrueLineAndExcludeTheEnd) {
    const std::pair<Point, Point> lines[] = {{{0, 0}, {1, 4}},   {{2, 30}, {9, 3}},  {{30, 2}, {3, 9}},
                                             {{5, 5}, {35, 12}}, {{35, 12}, {5, 5}}, {{20, 0}, {21, 39}},
                                             {{0, 39}, {39, 38}}};
    for (auto [from, to] : lines) {
        SCOPED_TRACE(::testing::Message() << from.x << "," << from.y << " -> " << to.x << "," << to.y);
        const PixelSet px = DrawLine(from, to);
        const int dx = to.x - from.x, dy = to.y - from.y;
        // For (0, 0) to (1, 4) the major axis is y and n is 4. No line here has zero length, so
        // the major difference used as a divisor below is never zero.
        const int n = std::max(std::abs(dx), std::abs(dy));
        EXPECT_EQ(int(px.size()), n);
        EXPECT_TRUE(px.count({from.x, from.y}));
        EXPECT_FALSE(px.count({to.x, to.y}));
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        std::set<int> majors;
        for (auto [x, y] : px) {
            majors.insert(xMajor ? x : y);
            // Distance along the minor axis from the ideal line.
            const double off = xMajor ? y - (from.y + double(x - from.x) * dy / dx)
                                      : x - (from.x + double(y - from.y) * dx / dy);
            // Half a pixel is allowed exactly: on (0, 0) to (1, 4) the true x at y = 2 is 0.5,
            // which may round either way.
            EXPECT_LE(std::abs(off), 0.5) << x << "," << y;
        }
        // Together with n pixels in all, n different major coordinates mean exactly one pixel for
        // each step.
        EXPECT_EQ(int(majors.size()), n);
    }
}

// Each segment leaves its end to the next one, and the last ends on the first vertex, which is
// already drawn. A vertex left out would show in the colour check, and a changed segment length in
// the count.
TEST(Lines, PolylineClosesWithEveryVertexDrawnOnce) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    s.SelectPen(Pen::Solid(kRed));
    const Point pts[] = {{5, 5}, {30, 5}, {30, 20}, {5, 5}};
    s.MoveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < 4; ++i) s.LineTo(pts[i].x, pts[i].y);
    for (Point p : pts) EXPECT_EQ(bm.At(p.x, p.y), kRed) << p.x << "," << p.y;
    EXPECT_EQ(CountColor(bm, kRed), 25 + 15 + 25);  // each segment: its major length
}

TEST(Lines, NullPenDrawsNothingButMoves) {
    Bitmap bm(20, 20);
    Surface s(bm, Size{20, 20});
    s.SelectPen(Pen::NullPen());
    s.MoveTo(1, 1);
    s.LineTo(15, 9);
    EXPECT_EQ(CountColor(bm, kWhite), 400);
    EXPECT_EQ(s.GetCurrentPosition(), (Point{15, 9}));
    // MoveTo returns the position it replaces, here the one left by the undrawn line.
    EXPECT_EQ(s.MoveTo(3, 4), (Point{15, 9}));
}

TEST(Lines, ScaledLineCoversWholeBlocksUpToTheEndBlock) {
    Bitmap bm(200, 200);
    Surface s(bm, Size{100, 100});
    s.MoveTo(10, 20);
    s.LineTo(20, 20);
    // Logical pixels 10..19 on row 20: device [20, 40) x [40, 42).
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{20, 40, 40, 42}));
    // Ten logical pixels, each a block of 2 x 2.
    EXPECT_EQ(CountColor(bm, kBlack), 40);
}

TEST(Lines, ShrunkLineStaysConnected) {
    Bitmap bm(320, 221);
    Surface s(bm, Size{1024, 700});
    s.MoveTo(100, 100);
    s.LineTo(900, 600);
    const PixelSet px = SetPixels(bm, kBlack);
    // Every device column the line spans holds ink.
    const Point a = s.LPtoDP(Point{100, 100}), b = s.LPtoDP(Point{899, 599});
    // The line leaves out (900, 600), so its last pixel is (899, 599) and the columns checked run
    // from 31 to 280. Several logical pixels share a column at this scale, and none may be skipped
    // between them.
    for (int x = a.x; x <= b.x; ++x) {
        bool any = false;
        for (int y = 0; y < bm.Height(); ++y) any = any || px.count({x, y});
        EXPECT_TRUE(any) << x;
    }
}

TEST(Lines, WidePenIsASquareOfLogicalPixels) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    s.SelectPen(Pen::Solid(kBlack, 3));
    s.MoveTo(10, 10);
    s.LineTo(20, 10);
    // The pen reaches one pixel to each side of its centre. Centres at x = 10..19 therefore cover
    // 9..20, twelve columns by three rows.
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{9, 9, 21, 12}));
    EXPECT_EQ(CountColor(bm, kBlack), 12 * 3);
}

// A line drawn at once matches the same line drawn one step at a time (each step a line of
// one pixel), whatever the slope, pen, scale and clip.
TEST(Lines, WholeLineMatchesItsStepsOneByOne) {
    struct Case {
        Point from, to;
        int penWidth;
        Size bitmap;
        bool clipped;
    };
    const Case cases[] = {
        {{3, 10}, {90, 14}, 1, {100, 60}, false}, {{90, 50}, {2, 47}, 3, {100, 60}, false},
        {{5, 2}, {9, 58}, 2, {100, 60}, false},   {{50, 55}, {47, 1}, 4, {237, 131}, false},
        {{1, 1}, {98, 40}, 1, {61, 37}, false},   {{98, 3}, {0, 30}, 5, {313, 177}, true},
        {{30, 5}, {31, 50}, 1, {100, 60}, true},  {{0, 30}, {99, 30}, 2, {173, 91}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        Bitmap whole(c.bitmap.cx, c.bitmap.cy), steps = whole;
        // Both bitmaps get a new Surface with the same clip and pen, so the way the line is drawn
        // is the only difference. The first pass draws it whole and the second builds it from
        // steps.
        for (Bitmap* bm : {&whole, &steps}) {
            Surface s(*bm, Size{100, 60});
            if (c.clipped) s.SetClipRect(Rect{20, 10, 70, 45});
            s.SelectPen(Pen::Solid(kRed, c.penWidth));
            if (bm == &whole) {
                s.MoveTo(c.from.x, c.from.y);
                s.LineTo(c.to.x, c.to.y);
                continue;
            }
            const int dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
            const int n = std::max(std::abs(dx), std::abs(dy));
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const int step = (xMajor ? dx : dy) > 0 ? 1 : -1, dMinor = xMajor ? dy : dx;
            // The floor matters for negative slopes, where truncation would round the wrong way.
            // In the first case n is 87 and dMinor is 4: i = 10 gives 167 / 174, so 0, and i = 11
            // gives 175 / 174, so 1, and the line drops a row at x = 14.
            for (int i = 0; i < n; ++i) {
                // The exact minor coordinate rounded half up.
                const int minor = int(std::floor((2.0 * i * dMinor + n) / (2.0 * n)));
                const Point p = xMajor ? Point{c.from.x + step * i, c.from.y + minor}
                                       : Point{c.from.x + minor, c.from.y + step * i};
                s.MoveTo(p.x, p.y);
                // The step's end point is left out, so each of these lines puts down the pen once,
                // at p. It runs along the major axis to keep the direction of the whole line.
                s.LineTo(xMajor ? p.x + step : p.x, xMajor ? p.y : p.y + step);
            }
        }
        // Two blank bitmaps would also be equal, so the line must leave some ink.
        EXPECT_GT(CountColor(whole, kRed), 0);
        EXPECT_TRUE(whole == steps);
    }
}

// The line is 4,000,000,000 steps long, more than a 32-bit int can hold, yet only 50 of them fall
// on the bitmap. The result must neither overflow nor depend on visiting every step.
TEST(Lines, FarEndPointsAreClippedCheaply) {
    Bitmap bm(50, 50);
    Surface s(bm, Size{50, 50});
    s.MoveTo(-2000000000, 25);
    s.LineTo(2000000000, 25);
    EXPECT_EQ(CountColor(bm, kBlack), 50);
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{0, 25, 50, 26}));
}

}  // namespace
}  // namespace gfx
