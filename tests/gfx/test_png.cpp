#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "gfx_test_util.h"
#include "scratch_folder.h"

namespace gfx {
namespace {

std::string TempPath(const std::string& name) { return (kivo::testing::ScratchFolder() / name).string(); }

// The file's first 26 bytes: the signature and the header chunk, whose bit depth is byte 24
// and colour type byte 25 (all zero when the file cannot be read).
std::array<uint8_t, 26> HeadOf(const std::string& path) {
    std::array<uint8_t, 26> head{};
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return head;
    EXPECT_EQ(std::fread(head.data(), 1, head.size(), f), head.size()) << path;
    std::fclose(f);
    return head;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(Png, RoundTripKeepsEveryPixel) {
    Bitmap bm(37, 23);
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x) bm.Set(x, y, RGB(x * 7, y * 11, (x * y) & 0xFF));
    const std::string path = TempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(WritePng(bm, path, &error)) << error;
    Bitmap back;
    ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(back, bm);
    std::remove(path.c_str());
}

// Few colours go out as a palette, more than 256 as RGB; either way every pixel comes back.
TEST(Png, PaletteUpTo256ColoursKeepsEveryPixel) {
    struct Case {
        int colours;
        int colourType;  // PNG's: 3 palette, 2 RGB
    };
    const Case cases[] = {{1, 3}, {2, 3}, {5, 3}, {256, 3}, {257, 2}};
    for (const Case& c : cases) {
        Bitmap bm(61, 29);
        for (int y = 0; y < bm.Height(); ++y)
            for (int x = 0; x < bm.Width(); ++x) {
                // Scattered, so that runs and first appearances do not follow the order.
                const int k = (x * 37 + y * 101) % c.colours;
                bm.Set(x, y, RGB(k & 0xFF, (k * 3) >> 2 & 0xFF, 255 - (k >> 1)));
            }
        const std::string path = TempPath("palette" + std::to_string(c.colours) + ".png");
        std::string error;
        ASSERT_TRUE(WritePng(bm, path, &error)) << error;
        const std::array<uint8_t, 26> head = HeadOf(path);
        EXPECT_EQ(head[24], 8) << c.colours;  // bit depth
        EXPECT_EQ(head[25], c.colourType) << c.colours;
        Bitmap back;
        ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
        EXPECT_EQ(back, bm) << c.colours;
        std::remove(path.c_str());
    }
}

// Runs of every length from every offset, rows repeated, a stray top byte, and one colour too
// many in a row's last pixel: the palette path sees each pixel as it is.
TEST(Png, RunsAndRepeatedRowsKeepEveryPixel) {
    struct Case {
        const char* name;
        bool extraColourAtEnd;
        int colourType;
    };
    for (const Case& c : {Case{"runs", false, 3}, Case{"257th colour last", true, 2}}) {
        Bitmap bm(67, 40), want(67, 40);
        int k = 0;
        for (int y = 0; y < bm.Height(); ++y) {
            if (y % 3 == 1) {  // a row like the one above
                std::copy_n(bm.Row(y - 1), bm.Width(), bm.Row(y));
                continue;
            }
            for (int x = 0; x < bm.Width();) {
                const int run = 1 + (x + y) % 11;
                for (int i = 0; i < run && x < bm.Width(); ++i, ++x) bm.Row(y)[x] = uint32_t(k % 200) * 0x010203u;
                ++k;
            }
        }
        bm.Row(5)[3] |= 0xFF000000u;  // not part of the colour
        if (c.extraColourAtEnd) {
            // New colours along the last row up to 256 in all, then one more in its last pixel.
            std::set<uint32_t> colours;
            for (int y = 0; y < 39; ++y)
                for (int x = 0; x < bm.Width(); ++x) colours.insert(bm.Row(y)[x] & 0xFFFFFFu);
            for (int x = 0; x < bm.Width(); ++x) bm.Set(x, 39, Color::FromPacked(*colours.begin()));
            for (int x = 0; colours.size() < 256; ++x) {
                bm.Set(x, 39, RGB(250, 1, x));
                colours.insert(RGB(250, 1, x).Packed());
            }
            bm.Set(66, 39, RGB(250, 2, 0));
        }
        for (int y = 0; y < bm.Height(); ++y)
            for (int x = 0; x < bm.Width(); ++x) want.Row(y)[x] = bm.Row(y)[x] & 0xFFFFFFu;
        const std::string path = TempPath(std::string("runs-") + (c.extraColourAtEnd ? "rgb" : "palette") + ".png");
        std::string error;
        ASSERT_TRUE(WritePng(bm, path, &error)) << error;
        const std::array<uint8_t, 26> head = HeadOf(path);
        EXPECT_EQ(head[25], c.colourType) << c.name;
        Bitmap back;
        ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
        EXPECT_EQ(back, want) << c.name;
        std::remove(path.c_str());
    }
}

// Hand-made 2 x 1 files: 8-bit grey, and RGBA with transparent and half-transparent pixels.
TEST(Png, ReadExpandsGreyAndDropsAlpha) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Color first, second;
    };
    const Case cases[] = {
        {"grey",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
          0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0xd1, 0x49, 0x20, 0x56, 0x00,
          0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0xf8, 0x00, 0x00, 0x01, 0x13, 0x01,
          0x01, 0x75, 0x5b, 0x66, 0xfc, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         RGB(0x10, 0x10, 0x10), RGB(0xF0, 0xF0, 0xF0)},
        {"rgba",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
          0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00,
          0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0, 0x12, 0x91, 0x63, 0x38, 0x91, 0x62,
          0xd4, 0x00, 0x00, 0x06, 0xc9, 0x02, 0x1b, 0x30, 0xdc, 0x70, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
          0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         RGB(10, 20, 30), RGB(200, 100, 50)},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(std::string(c.name) + ".png");
        WriteBytes(path, c.bytes);
        Bitmap bm;
        std::string error;
        ASSERT_TRUE(ReadPng(path, &bm, &error)) << c.name << ": " << error;
        ASSERT_EQ(bm.Width(), 2);
        ASSERT_EQ(bm.Height(), 1);
        EXPECT_EQ(bm.At(0, 0), c.first) << c.name;
        EXPECT_EQ(bm.At(1, 0), c.second) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Png, FailuresAreReportedNotThrown) {
    std::string error;
    Bitmap bm(4, 4);
    EXPECT_FALSE(WritePng(bm, TempPath("no/such/dir/x.png"), &error));
    EXPECT_FALSE(error.empty());

    error.clear();
    Bitmap untouched(3, 3, testing::kRed);
    EXPECT_FALSE(ReadPng(TempPath("missing.png"), &untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched, Bitmap(3, 3, testing::kRed));

    const std::string garbage = TempPath("garbage.png");
    WriteBytes(garbage, {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x01, 0x02});
    error.clear();
    EXPECT_FALSE(ReadPng(garbage, &untouched, &error));
    EXPECT_FALSE(error.empty());
    std::remove(garbage.c_str());

    EXPECT_FALSE(WritePng(Bitmap(), TempPath("empty.png"), &error));
}

TEST(Bitmap, ResizeKeepsTheTopLeftAndFillsTheRest) {
    Bitmap bm(3, 2, testing::kRed);
    bm.Set(2, 1, testing::kBlue);
    bm.Resize(4, 3, testing::kGreen);
    EXPECT_EQ(bm.At(2, 1), testing::kBlue);
    EXPECT_EQ(bm.At(0, 0), testing::kRed);
    EXPECT_EQ(bm.At(3, 0), testing::kGreen);
    EXPECT_EQ(bm.At(0, 2), testing::kGreen);
    bm.Resize(2, 1);
    EXPECT_EQ(bm, Bitmap(2, 1, testing::kRed));
    EXPECT_EQ(bm.At(5, 0), testing::kBlack);  // out of range reads black
    bm.Set(-1, 0, testing::kBlue);          // and writes nothing
    EXPECT_EQ(bm, Bitmap(2, 1, testing::kRed));
}

}  // namespace
}  // namespace gfx
