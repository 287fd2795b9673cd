/*
 * Draws text through Surface onto Bitmap objects and checks the result from outside: the font file
 * chosen, the metrics and extents reported, and the colours and bounding box of the pixels left
 * behind. A test selects a Font, draws in logical units of the page size, and reads pixels through
 * helpers such as InkBox and CountColor. Metrics stay in logical units whatever the bitmap's size,
 * while ink is measured in bitmap pixels. The last tests cover text that is held back until its
 * pixels are used, comparing bitmaps that were read at different moments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "gfx/surface.h"
#include "gfx_test_util.h"

namespace gfx {
namespace {

using namespace gfx::testing;

// The sign of height matters: a negative one gives the em size and a positive one the height of
// the whole cell, as the metrics tests below check.
LogFont Arial(int height, int weight) {
    return LogFont{height, weight, false, uint8_t(kVariablePitch | kFamilySwiss), "Arial"};
}

TEST(FontResolution, FacesFoundThroughFontconfig) {
    struct Case {
        const char* name;
        Font font;
        // The dot ending most of these strings closes the style name, so "LiberationSans-Bold."
        // does not accept a bold italic file. The last case asks only for "Mono", as no particular
        // fixed-pitch file is required for an unknown face.
        const char* fileContains;
    };
    const Case cases[] = {
        {"Arial bold", Font::Create(Arial(-16, 700)), "LiberationSans-Bold."},
        {"Arial regular", Font::Create(Arial(-16, 400)), "LiberationSans-Regular."},
        {"Arial italic", Font::Create(LogFont{-16, 400, true, 0, "Arial"}), "LiberationSans-Italic."},
        {"system default", Font::SystemDefault(), "LiberationSans-Bold."},
        {"default constructed", Font(), "LiberationSans-Bold."},
        {"system fixed", Font::SystemFixed(), "LiberationMono-Regular."},
        {"unknown proportional face", Font::Create(LogFont{16, 700, false, 0, "MS Sans Serif"}),
         "LiberationSans-Bold."},
        {"Times New Roman", Font::Create(LogFont{16, 400, false, 0, "Times New Roman"}), "LiberationSerif-Regular."},
        {"Courier New", Font::Create(LogFont{16, 400, false, 0, "Courier New"}), "LiberationMono-Regular."},
        {"unknown fixed-pitch face", Font::Create(LogFont{16, 400, false, kFixedPitch, "NoSuchFaceAnywhere"}), "Mono"},
    };
    for (const Case& c : cases)
        EXPECT_NE(c.font.FilePath().find(c.fileContains), std::string::npos) << c.name << ": " << c.font.FilePath();
}

// Each test runs in a process of its own: here fontconfig's configuration file cannot be
// read, and the faces come from fontconfig's own fallback (its font folder, no aliases).
TEST(FontResolution, AnUnreadableConfigurationStillFindsTheFaces) {
    ::setenv("FONTCONFIG_FILE", "/nonexistent-kivo-folder/fonts.conf", 1);
    const Font bold = Font::Create(Arial(-16, 700));
    // The path is read while the variable is still set, so the lookup runs under the unreadable
    // configuration even if it is put off until the path is asked for.
    const std::string path = bold.FilePath();
    ::unsetenv("FONTCONFIG_FILE");
    EXPECT_NE(path.find("LiberationSans-Bold."), std::string::npos) << path;
}

TEST(FontResolution, CopiesShareTheFaceAndCompareEqual) {
    // Two separate Create calls, so equality has to come from equal descriptions and not from
    // copying one Font.
    const Font a = Font::Create(Arial(-13, 700)), b = Font::Create(Arial(-13, 700));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Face(), b.Face());
    EXPECT_NE(a, Font::Create(Arial(-14, 700)));
    EXPECT_EQ(a.Description().faceName, "Arial");
}

TEST(TextMetrics, NegativeHeightIsTheEmSizeInLogicalUnitsAtEveryScale) {
    const Size page{1024, 700};
    // One pixel per logical unit; the other scales are compared with the figures taken here.
    Bitmap reference(1024, 700);
    Surface ref(reference, page);
    ref.SelectFont(Font::Create(Arial(-16, 700)));
    const TextMetrics tm = ref.GetTextMetrics();
    // The em is the cell without its internal leading, so a height of -16 must give exactly 16
    // here, whatever the cell's height.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, 3 * tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 4);
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    const Size extent = ref.GetTextExtent("Mean = 12.5");

    // The scales run from about 0.31 to 2, and 1500 by 500 stretches unevenly: about 1.46 across
    // and 0.71 down. Metrics and extents must be equal to the unit on all of them, so a layout
    // made in logical units does not shift with the window.
    for (Size bitmap : {Size{320, 221}, Size{1280, 884}, Size{2048, 1400}, Size{1500, 500}}) {
        Bitmap bm(bitmap.cx, bitmap.cy);
        Surface s(bm, page);
        s.SelectFont(Font::Create(Arial(-16, 700)));
        const TextMetrics m = s.GetTextMetrics();
        EXPECT_EQ(m.tmHeight, tm.tmHeight);
        EXPECT_EQ(m.tmAscent, tm.tmAscent);
        EXPECT_EQ(m.tmAveCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(m.tmMaxCharWidth, tm.tmMaxCharWidth);
        EXPECT_EQ(s.GetTextExtent("Mean = 12.5"), extent) << bitmap.cx;
    }
}

TEST(TextMetrics, PositiveHeightIsTheCellHeight) {
    Bitmap bm(100, 100);
    Surface s(bm, Size{100, 100});
    for (int h : {12, 16, 20, 24, 32}) {
        s.SelectFont(Font::Create(Arial(h, 400)));
        const TextMetrics tm = s.GetTextMetrics();
        EXPECT_EQ(tm.tmHeight, h);
        // Leading above zero shows that the em is smaller than the requested cell, which is what
        // sets a positive height apart from a negative one.
        EXPECT_GT(tm.tmInternalLeading, 0) << h;
        EXPECT_EQ(s.GetTextExtent("x").cy, h);
    }
    // A height of zero asks for the default size, which is a cell of 16.
    s.SelectFont(Font::Create(Arial(0, 400)));
    EXPECT_EQ(s.GetTextMetrics().tmHeight, 16);
}

TEST(TextMetrics, FixedFontHasEqualAdvances) {
    Bitmap bm(100, 100);
    Surface s(bm, Size{100, 100});
    s.SelectFont(Font::SystemFixed());
    EXPECT_EQ(s.GetTextExtent("iiii").cx, s.GetTextExtent("WWWW").cx);
    // With equal advances the average width is the width of every character, so four characters
    // take exactly four times as much.
    EXPECT_EQ(s.GetTextExtent("iiii").cx, 4 * s.GetTextMetrics().tmAveCharWidth);
    EXPECT_EQ(s.GetTextExtent("").cx, 0);
}

TEST(TextOut, InkLiesWithinTheExtentAndReachesItsEnd) {
    const char* texts[] = {"Hello World 123", "n = 25", "Total Means", "HHHH", "0.0500"};
    for (Font font :
         {Font::Create(Arial(-16, 700)), Font::SystemDefault(), Font::SystemFixed(), Font::Create(Arial(-40, 400))}) {
        for (const char* text : texts) {
            Bitmap bm(400, 100);
            Surface s(bm, Size{400, 100});
            s.SelectFont(font);
            s.SetBkMode(BkMode::Transparent);
            s.TextOut(20, 30, text);
            const Size ext = s.GetTextExtent(text);
            const Rect ink = InkBox(bm, kWhite);
            SCOPED_TRACE(::testing::Message() << text << " in " << font.FilePath());
            ASSERT_FALSE(ink.IsEmpty());
            EXPECT_GE(ink.left, 20);
            // The right and bottom edges of an ink box are exclusive, so ink may end exactly at
            // the extent. With the next check, at most 4 pixels may stay empty at the end: for an
            // extent of 100, right must lie from 116 to 120.
            EXPECT_LE(ink.right, 20 + ext.cx);
            EXPECT_GE(ink.right, 20 + ext.cx - 4);
            EXPECT_LE(ink.left, 20 + 4);
            EXPECT_GE(ink.top, 30);
            EXPECT_LE(ink.bottom, 30 + ext.cy);
            // Ink rests on the baseline (none of these texts has a descender).
            EXPECT_EQ(ink.bottom, 30 + s.GetTextMetrics().tmAscent);
        }
    }
}

// Programs can remove a text by drawing it again in the ground colour. That works only if both
// drawings touch exactly the same pixels at every scale, with no blended edges left over.
TEST(TextOut, RedrawingInTheBackgroundColourErasesEverything) {
    const Size page{1024, 700};
    for (Size bitmap : {Size{1024, 700}, Size{320, 221}, Size{1280, 884}, Size{1500, 500}}) {
        for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
            Bitmap bm(bitmap.cx, bitmap.cy);
            Surface s(bm, page);
            s.SetBkMode(mode);
            s.SelectFont(Font::Create(Arial(-16, 700)));
            const char* text = "Sample 17: mean = 3.25, s = 1.0833";
            s.TextOut(37, 411, text);
            // Without this guard a text that was never drawn would pass as perfectly erased.
            ASSERT_GT(CountColor(bm, kBlack), 0) << bitmap.cx;
            s.SetTextColor(kWhite);
            s.TextOut(37, 411, text);
            EXPECT_EQ(CountColor(bm, kWhite), bitmap.cx * bitmap.cy)
                << bitmap.cx << (mode == BkMode::Opaque ? " opaque" : "");
        }
    }
}

TEST(TextOut, OpaqueModeFillsTheTextCell) {
    Bitmap bm(300, 60);
    Surface s(bm, Size{300, 60});
    s.SelectFont(Font::Create(Arial(-16, 700)));
    s.SetBkColor(kYellow);
    s.SetTextColor(kBlue);
    s.TextOut(10, 20, "Fill me");
    const Size ext = s.GetTextExtent("Fill me");
    EXPECT_EQ(InkBox(bm, kWhite), (Rect{10, 20, 10 + ext.cx, 20 + ext.cy}));
    // The two counts add up to the whole cell, so no pixel may have a blend of the two colours:
    // glyph edges are not smoothed.
    EXPECT_EQ(CountColor(bm, kYellow) + CountColor(bm, kBlue), ext.cx * ext.cy);
}

TEST(TextOut, ScaledTextGrowsWithTheBitmap) {
    // The scales are 0.5 and 2, so x = 100 lands at pixel 50 and at pixel 200, and the large
    // picture is four times the small one. The tolerances below allow for rounding to whole
    // pixels.
    Bitmap small(512, 350), large(2048, 1400);
    Surface s1(small, Size{1024, 700}), s2(large, Size{1024, 700});
    for (Surface* s : {&s1, &s2}) {
        s->SelectFont(Font::Create(Arial(-32, 700)));
        s->SetBkMode(BkMode::Transparent);
        s->TextOut(100, 100, "HHHH");
    }
    const Rect a = InkBox(small, kWhite), b = InkBox(large, kWhite);
    EXPECT_GE(a.left, 50);
    EXPECT_GE(b.left, 200);
    EXPECT_LE(b.left, 200 + 8);
    EXPECT_NEAR(b.Height(), 4 * a.Height(), 4);
    EXPECT_NEAR(b.Width(), 4 * a.Width(), 8);
}

TEST(TextOut, ClipCutsTheText) {
    Bitmap bm(300, 60);
    Surface s(bm, Size{300, 60});
    s.SetClipRect(Rect{0, 0, 40, 60});
    // The background mode is not set, as a new Surface starts opaque. The yellow cell therefore
    // fills right up to the clip, and the ink ends at exactly 40 wherever the letters fall.
    s.SetBkColor(kYellow);
    s.TextOut(10, 20, "A long line of text");
    EXPECT_EQ(InkBox(bm, kWhite).right, 40);
}

TEST(TextOut, Latin1BytesAndUtf8DrawTheSameGlyph) {
    Bitmap a(100, 40), b(100, 40);
    Surface sa(a, Size{100, 40}), sb(b, Size{100, 40});
    sa.TextOut(5, 5, "\xB5 = 3 \xB1 1");          // Latin-1 mu and plus-minus
    sb.TextOut(5, 5, "\xC2\xB5 = 3 \xC2\xB1 1");  // the same in UTF-8
    EXPECT_GT(CountColor(a, kBlack), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sa.GetTextExtent("\xB5"), sb.GetTextExtent("\xC2\xB5"));
    // Not valid UTF-8: every byte is a character of its own.
    EXPECT_EQ(sa.GetTextExtent("\xC2\xB5\xFF"), sa.GetTextExtent("\xC3\x82\xC2\xB5\xC3\xBF"));
    // The stray last byte makes the whole string count as single bytes, so it is three characters
    // wide, where the first two bytes alone are one UTF-8 character.
    EXPECT_GT(sa.GetTextExtent("\xC2\xB5\xFF").cx, sa.GetTextExtent("\xC2\xB5").cx);
}

TEST(TextOut, LogRecordsWhatWasAsked) {
    Bitmap bm(100, 40);
    // The page is far larger than the bitmap, so a log that held pixels instead of logical units
    // would not show 600 and 650.
    Surface s(bm, Size{1024, 700});
    std::vector<TextRecord> log;
    s.SetTextLog(&log);
    const Font font = Font::Create(Arial(-12, 700));
    s.SelectFont(font);
    s.SetTextColor(kRed);
    s.TextOut(600, 650, "n = 10");
    s.SetTextColor(kWhite);
    // An empty text placed outside the page draws nothing, yet it must still be logged.
    s.TextOut(-5, 2000, "");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].x, 600);
    EXPECT_EQ(log[0].y, 650);
    EXPECT_EQ(log[0].color, kRed);
    EXPECT_EQ(log[0].text, "n = 10");
    EXPECT_EQ(log[0].font, font.Description());
    EXPECT_EQ(log[1].color, kWhite);
    EXPECT_EQ(log[1].x, -5);
}

// A text is drawn only when its pixels are next used, so that one drawn again at once in another
// colour costs a single drawing. Each case draws the same steps twice: once reading the bitmap
// after every step, which has every text drawn as it is asked for, and once without; the
// pictures must not differ.
struct HeldCase {
    const char* name;
    // Both surfaces draw on the same bitmap. A case calls look between its drawings; the last one
    // needs no call, since comparing the bitmaps reads it.
    std::function<void(Surface& a, Surface& b, const std::function<void()>& look)> steps;
};

const char* const kLine = "(-0.08+0.70+0.26+0.50+0.13)/5 =  0.30";

// Draws the text again in the ground colour, then puts the previous ink back, so that later text
// in a case keeps its colour.
void Erase(Surface& s, int x, int y, const char* text, Color ground = kWhite) {
    const Color ink = s.SetTextColor(ground);
    s.TextOut(x, y, text);
    s.SetTextColor(ink);
}

const HeldCase kHeldCases[] = {
    {"erased over plain ground",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         Erase(a, 10, 20, kLine);
         look();
         a.TextOut(12, 40, "n = 5");
     }},
    {"erased over a filled box",
     [](Surface& a, Surface&, auto& look) {
         // White letters stay visible on the green box, so the pair of drawings cannot simply
         // cancel out: the second must still be drawn.
         a.FillRect(Rect{40, 18, 120, 30}, Brush::Solid(kGreen));
         look();
         a.TextOut(10, 20, kLine);
         look();
         Erase(a, 10, 20, kLine);
     }},
    {"recoloured",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         Erase(a, 10, 20, kLine, kRed);
     }},
    {"another surface draws in between",
     [](Surface& a, Surface& b, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         // The band crosses the letters, so order shows: blue covers the first text, and the white
         // letters then cut into the blue.
         b.FillRect(Rect{0, 25, 300, 28}, Brush::Solid(kBlue));
         look();
         Erase(a, 10, 20, kLine);
     }},
    {"another surface's text in between",
     [](Surface& a, Surface& b, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         b.SetTextColor(kRed);
         b.TextOut(10, 20, kLine);
         look();
         Erase(a, 10, 20, kLine);
     }},
    {"a line of its own in between",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         a.SelectPen(Pen::Solid(kBlue));
         a.MoveTo(0, 26);
         a.LineTo(300, 26);
         look();
         Erase(a, 10, 20, kLine);
     }},
    {"a pixel read in between",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         a.SetPixel(30, 27, a.GetPixel(30, 27) == kBlack ? kRed : kBlue);
         look();
         Erase(a, 10, 20, kLine);
     }},
    {"moved by a pixel",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         // One pixel to the side, the white letters miss part of the black ones, and that
         // remainder must stay.
         Erase(a, 11, 20, kLine);
     }},
    {"another text at the same place",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         // Only the last digit differs, so the parts of the 0 that the 1 does not cover stay
         // black. Matching place, font and length is not enough to drop the first text.
         Erase(a, 10, 20, "(-0.08+0.70+0.26+0.50+0.13)/5 =  0.31");
     }},
    {"clipped between",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         // The second drawing reaches only to x = 90; black ink beyond it must survive.
         a.SetClipRect(Rect{0, 0, 90, 80});
         Erase(a, 10, 20, kLine);
     }},
    {"another font between",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         a.SelectFont(Font::Create(Arial(-12, 400)));
         Erase(a, 10, 20, kLine);
     }},
    {"opaque, drawn again on another background",
     [](Surface& a, Surface&, auto& look) {
         a.SetBkMode(BkMode::Opaque);
         a.SetBkColor(kYellow);
         a.TextOut(10, 20, kLine);
         look();
         a.SetBkColor(kGreen);
         Erase(a, 10, 20, kLine, kBlue);
     }},
    {"transparent, then opaque",
     [](Surface& a, Surface&, auto& look) {
         a.TextOut(10, 20, kLine);
         look();
         a.SetBkMode(BkMode::Opaque);
         a.SetBkColor(kYellow);
         // Same text, place and ink as before, but now the yellow cell has to appear too.
         a.TextOut(10, 20, kLine);
     }},
    {"opaque, erased",
     [](Surface& a, Surface&, auto& look) {
         a.FillRect(Rect{0, 0, 300, 80}, Brush::Solid(kGreen));
         a.SetBkMode(BkMode::Opaque);
         a.TextOut(10, 20, kLine);
         look();
         a.SetBkColor(kGreen);
         Erase(a, 10, 20, kLine, kGreen);
     }},
};

TEST(HeldText, DrawsWhatDrawingAtOnceDraws) {
    for (const HeldCase& c : kHeldCases) {
        SCOPED_TRACE(c.name);
        Bitmap seen(300, 80), unseen(300, 80);
        {
            Surface a(seen, Size{300, 80}), b(seen, Size{300, 80});
            // Only a is made transparent; b keeps the opaque mode a new Surface starts in.
            a.SetBkMode(BkMode::Transparent);
            // The value is thrown away: reading any pixel is a use of the bitmap, which forces
            // held text to be drawn.
            c.steps(a, b, [&] { (void)seen.At(0, 0); });
        }
        {
            Surface a(unseen, Size{300, 80}), b(unseen, Size{300, 80});
            a.SetBkMode(BkMode::Transparent);
            c.steps(a, b, [] {});
        }
        EXPECT_EQ(seen, unseen);
    }
}

TEST(HeldText, EveryUseOfThePixelsSeesTheText) {
    Bitmap reference(300, 80);
    {
        Surface s(reference, Size{300, 80});
        s.TextOut(10, 20, kLine);
    }
    ASSERT_GT(CountColor(reference, kBlack), 0);
    const int ink = CountColor(reference, kBlack);
    // Returns the surface still alive, with its text possibly not yet drawn, so each block below
    // decides what happens first.
    auto drawn = [](Bitmap& bm) {
        auto s = std::make_unique<Surface>(bm, Size{300, 80});
        s->TextOut(10, 20, kLine);
        return s;
    };
    {
        Bitmap bm(300, 80);
        auto s = drawn(bm);
        const Bitmap copy = bm;  // copied while the text is held
        EXPECT_EQ(copy, reference);
        Bitmap moved = std::move(bm);
        EXPECT_EQ(moved, reference);
    }
    {
        Bitmap bm(300, 80);
        // Held text must not be lost with the surface that drew it.
        drawn(bm).reset();  // the surface goes first
        EXPECT_EQ(bm, reference);
    }
    {
        Bitmap bm(300, 80);
        auto s = drawn(bm);
        int black = 0;
        for (int y = 0; y < bm.Height(); ++y)
            for (int x = 0; x < bm.Width(); ++x) black += bm.Row(y)[x] == kBlack.Packed();
        EXPECT_EQ(black, ink);
    }
    {
        Bitmap bm(300, 80);
        auto s = drawn(bm);
        // The text belongs to the picture before the resize, so it must come out as if the
        // finished reference had been resized.
        bm.Resize(200, 80);
        Bitmap expected = reference;
        expected.Resize(200, 80);
        EXPECT_EQ(bm, expected);
    }
    {
        // The bitmap goes first: the surface must not touch it afterwards.
        auto bm = std::make_unique<Bitmap>(300, 80);
        auto s = drawn(*bm);
        const Bitmap last = *bm;
        bm.reset();
        s.reset();
        EXPECT_EQ(last, reference);
    }
}

}  // namespace
}  // namespace gfx
