/*
 * Draws rectangles, ellipses and hatched fills through Surface and checks the pixels of the bitmap
 * beneath it. Rectangles are compared with a formula for each pixel, ellipses by symmetry and an
 * independent flood search, and hatches by colour counts and steps from pixel to pixel. A Surface
 * takes a logical size besides its bitmap; where the two differ, the drawing is scaled. Pens,
 * brushes and background settings are selected before the call that uses them, and tests that
 * select no pen rely on a black outline one unit wide.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "gfx/surface.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;

// Pixels 4-connected to `from` through colours other than `wall`, found independently of
// Surface::FloodFill.
std::vector<uint8_t> Reach4(const Bitmap& bm, Point from, Color wall) {
    // One byte per pixel, row after row: 1 where reached, otherwise 0. Callers index it as y *
    // width + x and add the bytes up to count pixels.
    std::vector<uint8_t> seen(size_t(bm.Width()) * bm.Height(), 0);
    std::deque<Point> queue{from};
    auto at = [&](Point p) -> uint8_t& { return seen[size_t(p.y) * bm.Width() + p.x]; };
    // A start outside the bitmap or on the wall reaches nothing, so the result is all zeros.
    if (!bm.Contains(from.x, from.y) || bm.At(from.x, from.y) == wall) return seen;
    at(from) = 1;
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop_front();
        // No diagonal steps, so an outline whose pixels touch just at their corners still holds
        // the search back.
        for (Point q : {Point{p.x + 1, p.y}, Point{p.x - 1, p.y}, Point{p.x, p.y + 1}, Point{p.x, p.y - 1}}) {
            // Contains has to come first, because at() indexes the vector without a range check.
            if (!bm.Contains(q.x, q.y) || at(q) || bm.At(q.x, q.y) == wall) continue;
            // Marked when queued rather than when taken out, so that no pixel enters the queue
            // twice.
            at(q) = 1;
            queue.push_back(q);
        }
    }
    return seen;
}

// --- Rectangle ---------------------------------------------------------------------------

struct RectCase {
    // Also becomes part of the test's name, through the generator at the end of the suite.
    const char* name;
    Pen pen;
    Brush brush;
    // Expected colour of pixel (x, y) for Rectangle(2, 3, 8, 7) on white.
    Color (*expected)(int x, int y);
};

// The right and bottom edges are exclusive, so a box with l == r or t == b holds no pixel.
bool InBox(int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; }

class RectangleTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectangleTest, OutlineOnTheInclusiveBorderInteriorWithTheBrush) {
    const RectCase& c = GetParam();
    // Corners given in the opposite order must produce the same picture.
    for (bool reversed : {false, true}) {
        Bitmap bm(12, 12);
        Surface s(bm, Size{12, 12});
        s.SelectPen(c.pen);
        s.SelectBrush(c.brush);
        if (reversed) s.Rectangle(8, 7, 2, 3);
        else s.Rectangle(2, 3, 8, 7);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(bm.At(x, y), c.expected(x, y)) << x << "," << y << (reversed ? " reversed" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RectangleTest,
                         ::testing::Values(RectCase{"outlined", Pen::Solid(kBlack), Brush::Solid(kRed),
                                                    [](int x, int y) {
                                                        // The inner box is tested first because the outer
                                                        // one contains it. One pixel in from 2, 3, 8, 7
                                                        // gives 3, 4, 7, 6, an interior of 4 x 2.
                                                        if (InBox(x, y, 3, 4, 7, 6)) return kRed;
                                                        return InBox(x, y, 2, 3, 8, 7) ? kBlack : kWhite;
                                                    }},
                                           RectCase{"hollow", Pen::Solid(kBlack), Brush::NullBrush(),
                                                    [](int x, int y) {
                                                        if (InBox(x, y, 3, 4, 7, 6)) return kWhite;
                                                        return InBox(x, y, 2, 3, 8, 7) ? kBlack : kWhite;
                                                    }},
                                           // Without a pen the fill leaves out the right column and bottom row.
                                           RectCase{
                                               "no pen", Pen::NullPen(), Brush::Solid(kRed),
                                               [](int x, int y) { return InBox(x, y, 2, 3, 7, 6) ? kRed : kWhite; }},
                                           RectCase{"wide pen", Pen::Solid(kBlack, 3), Brush::Solid(kRed),
                                                    [](int x, int y) {
                                                        if (InBox(x, y, 4, 5, 6, 5))
                                                            return kRed;  // nothing left inside
                                                        // The border runs along columns 2 and 7 and rows 3
                                                        // and 6. A pen of 3 adds one pixel on either side,
                                                        // so black covers columns 1 to 8 and rows 2 to 7;
                                                        // rows 2 to 4 and 5 to 7 meet in the middle.
                                                        return InBox(x, y, 1, 2, 9, 8) ? kBlack : kWhite;
                                                    }}),
                         [](const auto& info) {
                             // Test names may not contain spaces, so "no pen" becomes "no_pen".
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST(Rectangle, ScaledOutlineIsWholeBlocks) {
    Bitmap bm(200, 200);
    Surface s(bm, Size{100, 100});
    s.SelectBrush(Brush::Solid(kRed));
    s.Rectangle(2, 3, 8, 7);
    // Each logical unit is 2 x 2 pixels, which doubles the box 2, 3, 8, 7.
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{4, 6, 16, 14}));
    // The outline is two pixels thick: (5, 7) is the inner pixel of its top left corner and (6, 8)
    // the first of the interior.
    EXPECT_EQ(bm.At(5, 7), kBlack);
    EXPECT_EQ(bm.At(6, 8), kRed);
    // The interior spans columns 6 to 13 and rows 8 to 11.
    EXPECT_EQ(CountColor(bm, kRed), 8 * 4);
}

// --- Ellipse -----------------------------------------------------------------------------

class EllipseTest : public ::testing::TestWithParam<Rect> {};

TEST_P(EllipseTest, OutlineIsClosedSymmetricAndTouchesTheBox) {
    const Rect box = GetParam();
    Bitmap bm(80, 80);
    Surface s(bm, Size{80, 80});
    s.SelectBrush(Brush::Solid(kRed));
    s.Ellipse(box.left, box.top, box.right, box.bottom);

    // The outline reaches all four sides of the box and nothing is drawn beyond them.
    EXPECT_EQ(InkBox(bm, kWhite), box);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const Color c = bm.At(x, y);
            // Mirrored about the box's centre: with edges 10 and 41, column 10 pairs with column
            // 40.
            ASSERT_EQ(c, bm.At(box.left + box.right - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(c, bm.At(x, box.top + box.bottom - 1 - y)) << x << "," << y;
        }

    // Seen from outside through 4-connected steps, the outline has no gap.
    const auto outside = Reach4(bm, Point{0, 0}, kBlack);
    // Only black stops the search, so a gap in the outline would let it run into the red interior,
    // and each red pixel it reached adds 1 to leaked.
    int leaked = 0, inside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            if (bm.At(x, y) == kRed) {
                ++inside;
                leaked += outside[size_t(y) * 80 + x];
            }
        }
    EXPECT_EQ(leaked, 0);
    // Smaller boxes, such as the one of 2 x 1, may be all outline.
    if (box.Width() >= 6 && box.Height() >= 6) {
        EXPECT_GT(inside, 0);
    }
    // The interior is exactly the region the outline encloses.
    if (inside > 0) {
        const Point c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        const auto enclosed = Reach4(bm, c, kBlack);
        int n = 0;
        for (uint8_t v : enclosed) n += v;
        // An unfilled pixel within the outline would make n larger, and a red one cut off from the
        // centre would make inside larger.
        EXPECT_EQ(n, inside);
    }
}

// Odd and even sides, flat and narrow shapes, and boxes of a few pixels, where rounding shows
// most.
INSTANTIATE_TEST_SUITE_P(Boxes, EllipseTest,
                         ::testing::Values(Rect{10, 10, 41, 41}, Rect{10, 10, 40, 40}, Rect{5, 20, 75, 30},
                                           Rect{30, 2, 36, 60}, Rect{10, 10, 17, 14}, Rect{3, 3, 6, 6},
                                           Rect{1, 1, 79, 79}, Rect{20, 30, 22, 31}, Rect{5, 40, 75, 44},
                                           Rect{40, 5, 44, 75}));

TEST(Ellipse, ShrunkOutlineStaysClosed) {
    // The first two bitmaps shrink the figure, to about 0.31 and 0.1 of its size, so a one-unit
    // outline is thinner than a pixel; the third enlarges it by about 1.25.
    for (Size bitmap : {Size{320, 221}, Size{100, 70}, Size{1280, 884}}) {
        Bitmap bm(bitmap.cx, bitmap.cy);
        Surface s(bm, Size{1024, 700});
        // Without a fill the inside keeps the background colour, and the search could reach the
        // centre through any gap.
        s.SelectBrush(Brush::NullBrush());
        s.Ellipse(100, 100, 900, 600);
        const auto outside = Reach4(bm, Point{0, 0}, kBlack);
        // The middle of the box 100, 100, 900, 600, converted to bitmap pixels because the search
        // result is indexed by them.
        const Point centre = s.LPtoDP(Point{500, 350});
        EXPECT_FALSE(outside[size_t(centre.y) * bitmap.cx + centre.x]) << bitmap.cx;
    }
}

TEST(Ellipse, NoPenFillsAShapeOnePixelSmaller) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    s.SelectPen(Pen::NullPen());
    s.SelectBrush(Brush::Solid(kRed));
    s.Ellipse(5, 5, 26, 16);
    // The right column and the bottom row are left out, as for a rectangle without a pen: 26 and
    // 16 become 25 and 15.
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{5, 5, 25, 15}));
    EXPECT_EQ(CountColor(bm, kBlack), 0);
}

// --- Hatched brushes ---------------------------------------------------------------------

struct HatchCase {
    Brush::Hatch hatch;
    int perTile;   // hatch pixels in each 8 x 8 tile
    Point along;   // stepping by this from a hatch pixel stays on the hatch
    Point across;  // and by this leaves it (for single-direction hatches)
};

class HatchTest : public ::testing::TestWithParam<HatchCase> {};

TEST_P(HatchTest, LinesRunInTheirDirection) {
    const HatchCase& c = GetParam();
    Bitmap bm(64, 64);
    Surface s(bm, Size{64, 64});
    s.SetBkColor(kYellow);
    s.FillRect(Rect{0, 0, 64, 64}, Brush::Hatched(c.hatch, kBlue));
    // The bitmap holds 8 x 8 tiles, hence the factor 64.
    EXPECT_EQ(CountColor(bm, kBlue), c.perTile * 64);
    // The gaps are painted in the background colour, so the two colours together cover the whole
    // bitmap.
    EXPECT_EQ(CountColor(bm, kBlue) + CountColor(bm, kYellow), 64 * 64);
    // The outermost pixels are skipped so that a step of one in either direction stays inside the
    // bitmap.
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x) {
            if (bm.At(x, y) != kBlue) continue;
            ASSERT_EQ(bm.At(x + c.along.x, y + c.along.y), kBlue) << x << "," << y;
            // A zero step marks the crossed hatches, which have no single direction; their along
            // step is zero too, so for them the counts do the checking.
            if (c.across != Point{}) {
                ASSERT_NE(bm.At(x + c.across.x, y + c.across.y), kBlue) << x << "," << y;
            }
        }
}

// In a tile the lines of Cross share one pixel, 8 + 8 - 1 = 15, and those of DiagonalCross share
// two, 8 + 8 - 2 = 14.
INSTANTIATE_TEST_SUITE_P(Hatches, HatchTest,
                         ::testing::Values(HatchCase{Brush::Hatch::Horizontal, 8, {1, 0}, {0, 1}},
                                           HatchCase{Brush::Hatch::Vertical, 8, {0, 1}, {1, 0}},
                                           HatchCase{Brush::Hatch::ForwardDiagonal, 8, {1, 1}, {1, -1}},
                                           HatchCase{Brush::Hatch::BackwardDiagonal, 8, {1, -1}, {1, 1}},
                                           HatchCase{Brush::Hatch::Cross, 15, {0, 0}, {}},
                                           HatchCase{Brush::Hatch::DiagonalCross, 14, {0, 0}, {}}));

TEST(Hatch, TransparentModeLeavesTheGaps) {
    Bitmap bm(64, 64, kGreen);
    Surface s(bm, Size{64, 64});
    s.SetBkMode(BkMode::Transparent);
    // Yellow must not appear: in transparent mode the gaps keep the bitmap's green.
    s.SetBkColor(kYellow);
    s.FillRect(Rect{0, 0, 64, 64}, Brush::Hatched(Brush::Hatch::Horizontal, kBlue));
    EXPECT_EQ(CountColor(bm, kBlue), 8 * 64);
    // One row in eight is hatched, which leaves 56 of the 64.
    EXPECT_EQ(CountColor(bm, kGreen), 56 * 64);
}

TEST(Hatch, PatternScalesWithTheFigure) {
    // Twice the size: each hatch pixel becomes its 2 x 2 block, period 16.
    Bitmap bm(128, 128);
    Surface s(bm, Size{64, 64});
    s.FillRect(Rect{0, 0, 64, 64}, Brush::Hatched(Brush::Hatch::ForwardDiagonal, kBlue));
    // 8 hatch pixels in each of 64 logical tiles, each drawn as 4 bitmap pixels.
    EXPECT_EQ(CountColor(bm, kBlue), 8 * 64 * 4);
    // Halving maps a pixel back to its logical unit: (17, 1) gives 8 - 0 = 8 and is blue. A
    // negative difference works as well, since the remainder is compared with zero alone.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(bm.At(x, y) == kBlue, (x / 2 - y / 2) % 8 == 0) << x << "," << y;
}

TEST(Hatch, RectangleInteriorUsesTheHatch) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    s.SetBkMode(BkMode::Transparent);
    s.SelectBrush(Brush::Hatched(Brush::Hatch::Vertical, kBlue));
    s.Rectangle(0, 0, 40, 40);
    // Interior columns 1..38: hatch on columns 8, 16, 24, 32.
    EXPECT_EQ(CountColor(bm, kBlue), 4 * 38);
    // Four sides of 40 pixels, less the four corners counted twice, make 156.
    EXPECT_EQ(CountColor(bm, kBlack), 4 * 39);
}

}  // namespace
}  // namespace gfx
