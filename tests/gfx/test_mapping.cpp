/*
 * Checks how logical coordinates become device pixels and back, then that drawing respects this
 * mapping. A logical pixel owns a half-open block of device pixels whose edges are scaled and
 * rounded down, also below zero. Enlarged blocks tile the bitmap, while shrunk ones may share
 * pixels but are never empty. The later tests use these blocks to state what SetPixel and the clip
 * must cover, and also pin the state a new Surface starts with.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gfx/surface.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;

struct BlockCase {
    Size bitmap;
    Point logical;
    Rect block;
};

class DeviceBlockTest : public ::testing::TestWithParam<BlockCase> {};

// LPtoDP must agree with the block's top-left corner, so a converted point is always the first
// pixel of its block.
TEST_P(DeviceBlockTest, MapsLogicalPixelToItsBlock) {
    const BlockCase& c = GetParam();
    Bitmap bm(c.bitmap.cx, c.bitmap.cy);
    Surface s(bm, Size{1024, 700});
    EXPECT_EQ(s.DeviceBlock(c.logical.x, c.logical.y), c.block);
    EXPECT_EQ(s.LPtoDP(c.logical), (Point{c.block.left, c.block.top}));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, DeviceBlockTest,
    ::testing::Values(BlockCase{{1024, 700}, {0, 0}, {0, 0, 1, 1}},
                      BlockCase{{1024, 700}, {-7, 699}, {-7, 699, -6, 700}},
                      BlockCase{{2048, 1400}, {-3, 5}, {-6, 10, -4, 12}},
                      // 1280/1024 = 1.25: blocks of one or two pixels.
                      BlockCase{{1280, 875}, {3, 3}, {3, 3, 5, 5}}, BlockCase{{1280, 875}, {-1, -1}, {-2, -2, 0, 0}},
                      // Shrinking: a block is still one pixel, and negatives floor rather than truncate.
                      BlockCase{{320, 221}, {1, 1}, {0, 0, 1, 1}}, BlockCase{{320, 221}, {-1, -1}, {-1, -1, 0, 0}},
                      BlockCase{{320, 221}, {1023, 699}, {319, 220, 320, 221}}));

TEST(Mapping, BlocksTileTheBitmapWithoutGapsOrOverlap) {
    for (Size bitmap : {Size{1024, 700}, Size{1280, 884}, Size{2048, 1400}, Size{1500, 1000}}) {
        Bitmap bm(bitmap.cx, bitmap.cy);
        Surface s(bm, Size{1024, 700});
        // The range runs past both sides of the page, since the mapping must hold for coordinates
        // off the bitmap too. Equal neighbouring edges rule out gaps and overlap, and converting a
        // block's first and last pixel back must give x again.
        for (int x = -40; x < 1064; ++x) {
            const Rect a = s.DeviceBlock(x, 0), b = s.DeviceBlock(x + 1, 0);
            ASSERT_EQ(a.right, b.left) << bitmap.cx << " at x " << x;
            ASSERT_EQ(s.DPtoLP(Point{a.left, 0}).x, x);
            ASSERT_EQ(s.DPtoLP(Point{a.right - 1, 0}).x, x);
        }
        for (int y = -40; y < 740; ++y)
            ASSERT_EQ(s.DeviceBlock(0, y).bottom, s.DeviceBlock(0, y + 1).top) << bitmap.cy << " at y " << y;
    }
}

TEST(Mapping, ShrunkBlocksAreContiguousAndNeverEmpty) {
    for (Size bitmap : {Size{320, 221}, Size{700, 500}, Size{1023, 699}}) {
        Bitmap bm(bitmap.cx, bitmap.cy);
        Surface s(bm, Size{1024, 700});
        for (int x = -40; x < 1064; ++x) {
            // Neighbours may share a pixel when shrunk: at 320/1024 logical 0 and 1 both have
            // block [0, 1). The checks therefore ask only that the next block starts no further
            // right than this one ends, and never moves back.
            const Rect a = s.DeviceBlock(x, x), b = s.DeviceBlock(x + 1, x + 1);
            ASSERT_FALSE(a.IsEmpty());
            ASSERT_LE(b.left, a.right);
            ASSERT_GE(b.left, a.left);
        }
    }
}

TEST(Mapping, DeviceToLogicalFloorsNegatives) {
    Bitmap bm(2048, 1400);
    Surface s(bm, Size{1024, 700});
    // At scale two, -3 / 2 is -1.5 and floors to -2; truncation would give -1 and make the logical
    // pixels around zero uneven.
    EXPECT_EQ(s.DPtoLP(Point{-1, -3}), (Point{-1, -2}));
    EXPECT_EQ(s.DPtoLP(Point{2047, 1399}), (Point{1023, 699}));
    EXPECT_EQ(s.GetViewportExt(), (Size{2048, 1400}));
    EXPECT_EQ(s.GetWindowExt(), (Size{1024, 700}));
}

TEST(Pixels, SetPixelFillsTheWholeBlockAndGetPixelReadsIt) {
    Bitmap bm(125, 125);
    Surface s(bm, Size{100, 100});
    s.SetPixel(3, 3, kRed);  // block [3, 5) x [3, 5)
    EXPECT_EQ(CountColor(bm, kRed), 4);
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{3, 3, 5, 5}));
    EXPECT_EQ(s.GetPixel(3, 3), kRed);
    // Logical 4 starts at device 5, the first column past the block just painted.
    EXPECT_EQ(s.GetPixel(4, 3), kWhite);
    s.SetPixel(-5, 2000, kRed);  // off the bitmap: ignored
    EXPECT_EQ(CountColor(bm, kRed), 4);

    // One to one: the pixel itself, and nothing off the bitmap.
    Bitmap flat(50, 40);
    Surface f(flat, Size{50, 40});
    // Takes one point just past each edge, then the extreme ints, whose block edges must not wrap
    // round onto the bitmap.
    for (Point p : {Point{-1, 0}, Point{50, 3}, Point{3, -1}, Point{3, 40}, Point{INT_MIN, INT_MAX}})
        f.SetPixel(p.x, p.y, kRed);
    EXPECT_EQ(CountColor(flat, kRed), 0);
    f.SetPixel(49, 39, kRed);
    EXPECT_EQ(InkBox(flat, kWhite), (Rect{49, 39, 50, 40}));
    EXPECT_EQ(f.GetPixel(49, 39), kRed);
}

TEST(Defaults, MatchAFreshDeviceContext) {
    Bitmap bm(10, 10);
    Surface s(bm, Size{10, 10});
    EXPECT_EQ(s.CurrentPen(), Pen::Solid(kBlack, 1));
    EXPECT_EQ(s.CurrentBrush(), Brush::Solid(kWhite));
    EXPECT_EQ(s.GetTextColor(), kBlack);
    EXPECT_EQ(s.GetBkColor(), kWhite);
    EXPECT_EQ(s.GetBkMode(), BkMode::Opaque);
    EXPECT_EQ(s.GetCurrentPosition(), (Point{0, 0}));
    EXPECT_EQ(s.CurrentFont(), Font::SystemDefault());
    // Selecting a pen returns the one it replaces, so a caller can put it back later.
    EXPECT_EQ(s.SelectPen(Pen::Solid(kRed, 3)), Pen::Solid(kBlack, 1));
    EXPECT_EQ(s.CurrentPen(), Pen::Solid(kRed, 3));
}

// Each drawing would cover the whole page if it were not clipped, so afterwards the red area must
// equal the clip exactly: red outside means a leak, and a gap inside means too much was cut.
TEST(Clipping, RestrictsEveryPrimitiveToTheClipBlocks) {
    const Size page{400, 300};
    const Rect clip{100, 80, 300, 200};
    struct Draw {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*draw)(Surface&);
    };
    const Draw draws[] = {
        {"FillRect",
         [](Surface& s) {
             s.FillRect(Rect{0, 0, 400, 300}, Brush::Solid(kRed));
         }},
        {"Rectangle",
         [](Surface& s) {
             s.SelectBrush(Brush::Solid(kRed));
             s.SelectPen(Pen::Solid(kRed));
             s.Rectangle(-5, -5, 2000, 2000);
         }},
        {"SetPixel",
         [](Surface& s) {
             for (int y = 0; y < 300; ++y)
                 for (int x = 0; x < 400; ++x) s.SetPixel(x, y, kRed);
         }},
        {"LineTo",
         [](Surface& s) {
             s.SelectPen(Pen::Solid(kRed, 1));
             for (int y = 0; y < 300; ++y) {
                 s.MoveTo(-10, y);
                 s.LineTo(500, y);
             }
         }},
        {"Ellipse",
         [](Surface& s) {
             s.SelectBrush(Brush::Solid(kRed));
             s.SelectPen(Pen::Solid(kRed));
             // The ellipse is centred on (200, 150) with radii 500 and 450. For the page corner
             // (0, 0) the sum is 0.16 + 0.11, well below 1, so the whole page lies inside.
             s.Ellipse(-300, -300, 700, 600);
         }},
        {"FloodFill",
         [](Surface& s) {
             s.SelectBrush(Brush::Solid(kRed));
             EXPECT_TRUE(s.FloodFill(150, 100, kBlack));
         }},
    };
    for (Size bitmap : {Size{400, 300}, Size{500, 384}, Size{800, 600}, Size{250, 190}}) {
        for (const Draw& d : draws) {
            Bitmap bm(bitmap.cx, bitmap.cy);
            Surface s(bm, page);
            s.SetClipRect(clip);
            d.draw(s);
            // The union of the clip's logical pixel blocks.
            const Rect first = s.DeviceBlock(clip.left, clip.top);
            // Uses the last pixel inside the clip, not the first one past it, because shrunk
            // blocks can overlap. On the 250x190 bitmap logical rows 199 and 200 both start at
            // device row 126, so ending at the top of row 200 would lose a row that belongs to the
            // clip.
            const Rect last = s.DeviceBlock(clip.right - 1, clip.bottom - 1);
            const Rect device{first.left, first.top, last.right, last.bottom};
            const int wrong = Count(bm, [&](int x, int y, Color c) {
                return (c == kRed) != device.Contains(Point{x, y});
            });
            EXPECT_EQ(wrong, 0) << d.name << " on " << bitmap.cx << "x" << bitmap.cy;
        }
    }
}

TEST(Clipping, ClearClipAndEmptyClip) {
    Bitmap bm(20, 20);
    Surface s(bm, Size{20, 20});
    // Left equals right, so the clip holds no pixels. That must block all drawing and refuse the
    // fill, not count as having no clip; only ClearClip opens the whole bitmap again.
    s.SetClipRect(Rect{5, 5, 5, 10});
    s.FillRect(Rect{0, 0, 20, 20}, Brush::Solid(kRed));
    EXPECT_EQ(CountColor(bm, kRed), 0);
    EXPECT_FALSE(s.FloodFill(7, 7, kBlack));
    s.ClearClip();
    s.FillRect(Rect{0, 0, 20, 20}, Brush::Solid(kRed));
    EXPECT_EQ(CountColor(bm, kRed), 400);
}

}  // namespace
}  // namespace gfx
