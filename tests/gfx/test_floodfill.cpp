/*
 * Each test draws a boundary through a Surface, fills from a logical seed point, then checks the
 * Bitmap behind it pixel by pixel. The fill is given the boundary colour, not the colour to
 * replace, and paints with whichever brush is selected at that moment, so the brush must be
 * selected before the call. Seeds and clips are logical while the checks read device pixels, so
 * the tests at other scales convert between the two.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/surface.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;

// A diamond of one-pixel 45-degree lines: its outline is only 8-connected, so a fill that
// stepped diagonally would leak out.
void DrawDiamond(Surface& s, Point c, int r) {
    // LineTo leaves out its end point, so each corner is drawn as the start of the next line.
    // Coming back to the top closes the outline without drawing any pixel twice.
    s.MoveTo(c.x, c.y - r);
    s.LineTo(c.x + r, c.y);
    s.LineTo(c.x, c.y + r);
    s.LineTo(c.x - r, c.y);
    s.LineTo(c.x, c.y - r);
}

struct DiamondCase {
    Size bitmap, page;
    Point centre;
    int radius;
};

class DiagonalBoundaryTest : public ::testing::TestWithParam<DiamondCase> {};

// Counts errors in both directions: red well outside the diamond is a leak, anything but red well
// inside is a miss. Pixels within slack of the outline are not judged, as scaling blurs which side
// they belong to. For the 320x221 bitmap on a 1024x700 page slack is 2 + 4 + 4 = 10; at scale one
// it is 2 + 1 + 1 = 4.
TEST_P(DiagonalBoundaryTest, FillStaysInside) {
    const DiamondCase& c = GetParam();
    Bitmap bm(c.bitmap.cx, c.bitmap.cy);
    Surface s(bm, c.page);
    DrawDiamond(s, c.centre, c.radius);
    s.SelectBrush(Brush::Solid(kRed));
    ASSERT_TRUE(s.FloodFill(c.centre.x, c.centre.y, kBlack));

    // A device pixel spans up to ceil(W / vw) logical pixels when shrunk.
    const int slack = 2 + (c.page.cx + c.bitmap.cx - 1) / c.bitmap.cx + (c.page.cy + c.bitmap.cy - 1) / c.bitmap.cy;
    int leaked = 0, missed = 0;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x) {
            const Point l = s.DPtoLP(Point{x, y});
            const int d = std::abs(l.x - c.centre.x) + std::abs(l.y - c.centre.y);
            const Color px = bm.At(x, y);
            if (d > c.radius + slack && px == kRed) ++leaked;
            if (d < c.radius - slack && px != kRed) ++missed;
        }
    EXPECT_EQ(leaked, 0);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(bm.At(0, 0), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Scales, DiagonalBoundaryTest,
                         ::testing::Values(DiamondCase{{120, 100}, {120, 100}, {60, 50}, 40},
                                           DiamondCase{{320, 221}, {1024, 700}, {512, 350}, 300},
                                           DiamondCase{{1280, 884}, {1024, 700}, {512, 350}, 300},
                                           DiamondCase{{1024, 700}, {1024, 700}, {512, 350}, 300}));

TEST(FloodFill, ScaleOneFillsExactlyTheEnclosedPixels) {
    Bitmap bm(40, 40);
    Surface s(bm, Size{40, 40});
    DrawDiamond(s, Point{20, 20}, 10);
    s.SelectBrush(Brush::Solid(kRed));
    ASSERT_TRUE(s.FloodFill(20, 20, kBlack));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // At scale one the four lines are exactly the pixels whose distance |dx| + |dy| from
            // the centre is 10, so every pixel's colour follows from d and no slack is needed.
            const int d = std::abs(x - 20) + std::abs(y - 20);
            const Color want = d < 10 ? kRed : d == 10 ? kBlack : kWhite;
            ASSERT_EQ(bm.At(x, y), want) << x << "," << y;
        }
}

// The brush may leave filled pixels unchanged or paint the very colours being filled;
// each pixel is still visited once and the fill ends.
TEST(FloodFill, BrushThatKeepsTheFilledColoursEnds) {
    struct Case {
        const char* name;
        Brush brush;
        BkMode mode;
        int expectBlue;
    };
    // The interior is 30 pixels wide and four hatch lines cross it, hence 30 * 4 blue pixels. A
    // solid brush of the old colour changes nothing, so it expects no blue.
    const Case cases[] = {
        {"same solid colour", Brush::Solid(RGB(228, 228, 228)), BkMode::Opaque, 0},
        {"transparent hatch", Brush::Hatched(Brush::Hatch::Horizontal, kBlue), BkMode::Transparent, 30 * 4},
        {"opaque hatch in the fill colour", Brush::Hatched(Brush::Hatch::Vertical, kBlue), BkMode::Opaque, 30 * 4},
    };
    for (const Case& c : cases) {
        Bitmap bm(40, 40, RGB(228, 228, 228));
        Surface s(bm, Size{40, 40});
        // With the background equal to the old colour, the opaque hatch repaints its gaps in the
        // very colour being filled, so a visited pixel can't be told from an unvisited one by its
        // colour.
        s.SetBkColor(RGB(228, 228, 228));
        s.SetBkMode(c.mode);
        s.SelectPen(Pen::Solid(kBlack));
        // The null brush keeps the interior at 228, so the later fill is what paints it.
        s.SelectBrush(Brush::NullBrush());
        s.Rectangle(4, 4, 36, 36);  // interior 5..34: rows/columns 8, 16, 24, 32 hatched
        s.SelectBrush(c.brush);
        ASSERT_TRUE(s.FloodFill(10, 10, kBlack)) << c.name;
        EXPECT_EQ(CountColor(bm, kBlue), c.expectBlue) << c.name;
        // The outline covers 4..35 on both axes, 32 pixels a side with the corners shared: 4 * 32
        // - 4 = 4 * 31. An unchanged count shows the fill left the boundary alone.
        EXPECT_EQ(CountColor(bm, kBlack), 4 * 31) << c.name;
    }
}

TEST(FloodFill, FillWithTheBoundaryColourItself) {
    Bitmap bm(30, 30);
    Surface s(bm, Size{30, 30});
    s.SelectBrush(Brush::NullBrush());
    s.Rectangle(5, 5, 25, 25);
    s.SelectBrush(Brush::Solid(kBlack));
    ASSERT_TRUE(s.FloodFill(10, 10, kBlack));
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{5, 5, 25, 25}));
    // The 20x20 square is 76 outline pixels plus 18 * 18 = 324 filled ones, 400 in all.
    EXPECT_EQ(CountColor(bm, kBlack), 400);
}

TEST(FloodFill, RefusesSeedsOnTheBoundaryOrOutside) {
    Bitmap bm(30, 30);
    Surface s(bm, Size{30, 30});
    s.SelectBrush(Brush::Solid(kRed));
    s.SetPixel(3, 3, kBlack);
    EXPECT_FALSE(s.FloodFill(3, 3, kBlack));
    EXPECT_FALSE(s.FloodFill(-1, 5, kBlack));
    EXPECT_FALSE(s.FloodFill(5, 30, kBlack));
    // The seed (5, 5) lies on the bitmap and off the boundary, so only the clip can make this fill
    // fail.
    s.SetClipRect(Rect{10, 10, 20, 20});
    EXPECT_FALSE(s.FloodFill(5, 5, kBlack));
    EXPECT_EQ(CountColor(bm, kRed), 0);
}

TEST(FloodFill, ClipBoundsTheFill) {
    for (Size bitmap : {Size{100, 80}, Size{160, 120}}) {
        Bitmap bm(bitmap.cx, bitmap.cy);
        Surface s(bm, Size{100, 80});
        const Rect clip{20, 10, 50, 40};
        s.SetClipRect(clip);
        s.SelectBrush(Brush::Solid(kRed));
        ASSERT_TRUE(s.FloodFill(30, 20, kBlack));
        // A pixel is wrong if it is red outside the clip or not red inside it, so one count
        // catches both a leak and a gap. No black is drawn, which leaves the clip as the only
        // limit.
        const int wrong = Count(bm, [&](int x, int y, Color c) {
            return (c == kRed) != clip.Contains(s.DPtoLP(Point{x, y}));
        });
        EXPECT_EQ(wrong, 0) << bitmap.cx;
    }
}

TEST(FloodFill, SeedIsTheDevicePixelOfTheLogicalPoint) {
    // A one-device-pixel pocket at the seed's top-left: the fill starts there, not beside it.
    Bitmap bm(200, 200);
    Surface s(bm, Size{100, 100});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (!(x == 20 && y == 20) && (x >= 19 && x <= 21 && y >= 19 && y <= 21)) bm.Set(x, y, kBlack);
    s.SelectBrush(Brush::Solid(kRed));
    // At scale two the seed's block is device [20, 22) x [20, 22). Three of its four pixels are
    // black, and only (20, 20), where the block begins, is open.
    ASSERT_TRUE(s.FloodFill(10, 10, kBlack));
    EXPECT_EQ(CountColor(bm, kRed), 1);
    EXPECT_EQ(bm.At(20, 20), kRed);
}

TEST(FloodFill, HatchInAScaledFillFollowsLogicalPixels) {
    Bitmap bm(200, 200);
    Surface s(bm, Size{100, 100});
    s.SelectBrush(Brush::Hatched(Brush::Hatch::Horizontal, kBlue));
    ASSERT_TRUE(s.FloodFill(50, 50, kBlack));
    // Two device rows make one logical row: y = 16 and 17 both give row 8 and are blue, while y =
    // 18 gives row 9 and is not.
    for (int y = 0; y < 200; ++y) ASSERT_EQ(bm.At(7, y) == kBlue, (y / 2) % 8 == 0) << y;
    EXPECT_EQ(CountColor(bm, kBlue), 200 * 2 * 13);  // logical rows 0, 8, ..., 96
}

// With no boundary pixel in the clip the region is the whole clip; one boundary pixel in its
// corner forces the pixel-by-pixel walk. Everything but that corner must come out the same.
TEST(FloodFill, BoundaryFreeClipMatchesTheWalk) {
    for (Size bitmap : {Size{100, 80}, Size{173, 131}}) {
        Bitmap free(bitmap.cx, bitmap.cy, RGB(228, 228, 228)), walked = free;
        const Rect clip{7, 5, 61, 47};
        for (Bitmap* bm : {&free, &walked}) {
            Surface s(*bm, Size{100, 80});
            // The seed (30, 20) is far from this corner, so the black block changes how the region
            // is found but not what else belongs to it.
            if (bm == &walked) s.SetPixel(clip.left, clip.top, kBlack);
            s.SetClipRect(clip);
            s.SetBkColor(kGreen);
            s.SetBkMode(BkMode::Opaque);
            s.SelectBrush(Brush::Hatched(Brush::Hatch::Vertical, kBlue));
            ASSERT_TRUE(s.FloodFill(30, 20, kBlack));
        }
        // Black pixels of the walked bitmap are skipped, which leaves out just the corner block.
        // The checks on blue and green below make sure that two unpainted bitmaps can't pass as
        // equal.
        const int differ = Count(
            free, [&](int x, int y, Color c) { return walked.At(x, y) != kBlack && walked.At(x, y) != c; });
        EXPECT_EQ(differ, 0) << bitmap.cx;
        EXPECT_GT(CountColor(free, kBlue), 0);
        EXPECT_GT(CountColor(free, kGreen), 0);
    }
}

}  // namespace
}  // namespace gfx
