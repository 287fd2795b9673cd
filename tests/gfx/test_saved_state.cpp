/*
 * Checks that a SavedState puts a surface's pen, brush, font, colours and background mode back
 * when its scope ends. The tests start from a Fixture with settings of its own, let a saver live
 * in an inner block while they change, and look again after the block. Most compare a Snapshot
 * from before with one from after; the last two go by pixels, to show that drawing uses the
 * restored tools and that a clip set inside the block still applies.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gfx/saved_state.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;

// Everything a saver covers, read off a surface.
struct Snapshot {
    Pen pen;
    Brush brush;
    Font font;
    Color text, bk;
    BkMode mode;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Read(const Surface& dc) {
    return {dc.CurrentPen(), dc.CurrentBrush(), dc.CurrentFont(), dc.GetTextColor(), dc.GetBkColor(), dc.GetBkMode()};
}

// bm comes before dc because dc is built on it; members are destroyed in reverse order, so the
// surface goes before its bitmap.
struct Fixture {
    Bitmap bm{40, 30};
    Surface dc{bm, Size{40, 30}};
    Fixture() {
        bm.Fill(kWhite);
        // A state of its own, not the defaults, so a saver that restores defaults fails.
        dc.SelectPen(Pen::Solid(kBlue));
        dc.SelectBrush(Brush::Solid(kGreen));
        dc.SelectFont(Font::SystemFixed());
        dc.SetTextColor(kRed);
        dc.SetBkColor(kBlack);
        dc.SetBkMode(BkMode::Transparent);
    }
};

TEST(SavedState, PutsBackEachPieceAHelperChanged) {
    const struct {
        const char* name;
        std::function<void(Surface&)> change;
    } cases[] = {
        {"pen", [](Surface& s) { s.SelectPen(Pen::NullPen()); }},
        {"brush", [](Surface& s) { s.SelectBrush(Brush::Hatched(Brush::Hatch::Cross, kRed)); }},
        {"font", [](Surface& s) { s.SelectFont(Font::SystemDefault()); }},
        {"text colour", [](Surface& s) { s.SetTextColor(kGreen); }},
        {"background colour", [](Surface& s) { s.SetBkColor(kWhite); }},
        {"background mode", [](Surface& s) { s.SetBkMode(BkMode::Opaque); }},
        {"all at once",
         [](Surface& s) {
             s.SelectPen(Pen::Solid(kGreen, 3));
             s.SelectBrush(Brush::NullBrush());
             s.SelectFont(Font::SystemDefault());
             s.SetTextColor(kBlue);
             s.SetBkColor(kRed);
             s.SetBkMode(BkMode::Opaque);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const Snapshot before = Read(f.dc);
        {
            SavedState saved(f.dc);
            c.change(f.dc);
            // Guards the comparison below: a change that altered nothing would let it pass even
            // with a saver that restores nothing.
            ASSERT_NE(Read(f.dc), before);
        }
        EXPECT_EQ(Read(f.dc), before);
    }
}

TEST(SavedState, NestedSaversUnwindInTurn) {
    Fixture f;
    const Snapshot outer = Read(f.dc);
    {
        SavedState a(f.dc);
        f.dc.SelectPen(Pen::Solid(kRed));
        f.dc.SetTextColor(kBlue);
        const Snapshot middle = Read(f.dc);
        {
            SavedState b(f.dc);
            f.dc.SelectPen(Pen::Solid(kGreen));
            f.dc.SelectBrush(Brush::NullBrush());
        }
        // Only b has ended, so a's red pen and blue text are due back, not the state from before
        // a.
        EXPECT_EQ(Read(f.dc), middle);
    }
    EXPECT_EQ(Read(f.dc), outer);
}

TEST(SavedState, WhatIsDrawnAfterwardsUsesTheRestoredPenAndBrush) {
    Fixture f;
    {
        SavedState saved(f.dc);
        f.dc.SelectPen(Pen::Solid(kRed));
        f.dc.SelectBrush(Brush::NullBrush());
        f.dc.Rectangle(2, 2, 10, 10);
    }
    f.dc.Rectangle(20, 10, 30, 20);
    // (2, 2) is a corner of the first outline and (5, 5) its unfilled inside; (20, 10) and (25,
    // 15) are the same for the second box, in the fixture's blue and green.
    EXPECT_EQ(f.bm.At(2, 2), kRed);
    EXPECT_EQ(f.bm.At(5, 5), kWhite);
    EXPECT_EQ(f.bm.At(20, 10), kBlue);
    EXPECT_EQ(f.bm.At(25, 15), kGreen);
}

// The pen position and the clip belong to the drawing, not to the tools: they stay.
TEST(SavedState, LeavesPositionAndClipAlone) {
    Fixture f;
    {
        SavedState saved(f.dc);
        f.dc.MoveTo(7, 8);
        f.dc.SetClipRect(Rect{0, 0, 10, 10});
    }
    EXPECT_EQ(f.dc.GetCurrentPosition(), (Point{7, 8}));
    // (20, 20) lies outside the 10 x 10 clip set in the block, so the red pixel is dropped and the
    // white stays.
    f.dc.SetPixel(20, 20, kRed);
    EXPECT_EQ(f.bm.At(20, 20), kWhite);
}

}  // namespace
}  // namespace gfx
