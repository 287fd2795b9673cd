#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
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
        int bitDepth;    // the fewest bits that hold the palette's indices
    };
    const Case cases[] = {{1, 3, 1},  {2, 3, 1},  {3, 3, 2},   {4, 3, 2},  {5, 3, 4},
                          {16, 3, 4}, {17, 3, 8}, {256, 3, 8}, {257, 2, 8}};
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
        EXPECT_EQ(head[24], c.bitDepth) << c.colours;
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

// A palette file taken apart: every chunk's CRC checked, the header's fields, the palette,
// and the image data inflated by zlib (which checks the stream's Adler-32).
struct PaletteFile {
    bool crcsMatch = true;
    int bitDepth = 0, colourType = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> rows;  // each row: its filter byte, then its indices, packed
    int inflated = Z_OK;        // Z_STREAM_END: the stream ended and its check matched
    size_t unused = 0;          // compressed bytes after the stream's end
    size_t size = 0;            // of the whole file
};

uint32_t Big(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

PaletteFile ReadPaletteFile(const std::string& path) {
    PaletteFile f;
    std::vector<uint8_t> bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(in);
    }
    f.size = bytes.size();
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t n = Big(&bytes[at]);
        if (at + 12 + n > bytes.size()) break;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = type + 4;
        if (uint32_t(crc32(0, type, n + 4)) != Big(data + n)) f.crcsMatch = false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            f.width = Big(data);
            f.height = Big(data + 4);
            f.bitDepth = data[8];
            f.colourType = data[9];
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            for (uint32_t i = 0; i + 3 <= n; i += 3)
                f.palette.push_back(uint32_t(data[i]) << 16 | data[i + 1] << 8 | data[i + 2]);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), data, data + n);
        }
        at += 12 + n;
    }
    // Room for one byte too many, so that a stream longer than the picture shows.
    f.rows.resize(size_t(f.height) * ((size_t(f.width) * size_t(f.bitDepth) + 7) / 8 + 1) + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return f;
    z.next_in = idat.data();
    z.avail_in = uInt(idat.size());
    z.next_out = f.rows.data();
    z.avail_out = uInt(f.rows.size());
    f.inflated = inflate(&z, Z_FINISH);
    f.unused = z.avail_in;
    f.rows.resize(z.total_out);
    inflateEnd(&z);
    return f;
}

Color Shade(int k) { return RGB((k * 53) & 0xFF, (k * 101) & 0xFF, k & 0xFF); }

// Rows built from runs: `lengths` cycled over the picture, colours `colours` cycled, each run
// wrapping onto the next row when it meets the row's end.
Bitmap Runs(int w, int h, const std::vector<int>& lengths, int colours) {
    Bitmap bm(w, h);
    size_t r = 0;
    int k = 0, left = lengths[0];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (left == 0) {
                r = (r + 1) % lengths.size();
                left = lengths[r];
                k = (k + 1) % colours;
            }
            bm.Set(x, y, Shade(k));
            --left;
        }
    return bm;
}

// Row y copies row y - 1 wherever `repeat(y)` says so.
Bitmap RepeatRows(Bitmap bm, const std::function<bool(int)>& repeat) {
    for (int y = 1; y < bm.Height(); ++y)
        if (repeat(y)) std::copy_n(bm.Row(y - 1), bm.Width(), bm.Row(y));
    return bm;
}

// Every index the stream holds, decoded through the palette, against the picture; and the
// picture read back through libpng.
void ExpectPaletteFileKeeps(const Bitmap& bm, const std::string& name, size_t maxSize) {
    const std::string path = TempPath("tricky.png");
    std::string error;
    ASSERT_TRUE(WritePng(bm, path, &error)) << name << ": " << error;
    const PaletteFile f = ReadPaletteFile(path);
    std::set<uint32_t> colours;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x) colours.insert(bm.Row(y)[x] & 0xFFFFFFu);
    const int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
    EXPECT_TRUE(f.crcsMatch) << name;
    EXPECT_EQ(f.bitDepth, depth) << name;
    EXPECT_EQ(f.colourType, 3) << name;
    EXPECT_EQ(f.width, uint32_t(bm.Width())) << name;
    EXPECT_EQ(f.height, uint32_t(bm.Height())) << name;
    EXPECT_EQ(f.inflated, Z_STREAM_END) << name;
    EXPECT_EQ(f.unused, 0u) << name;
    if (maxSize != 0) {
        EXPECT_LE(f.size, maxSize) << name;
    }
    if (f.bitDepth != depth) return;
    const size_t stride = (size_t(bm.Width()) * size_t(depth) + 7) / 8 + 1;
    ASSERT_EQ(f.rows.size(), stride * size_t(bm.Height())) << name;
    int wrong = 0;
    for (int y = 0; y < bm.Height() && wrong < 5; ++y) {
        const uint8_t* row = &f.rows[stride * size_t(y)];
        EXPECT_EQ(row[0], 0) << name << ": filter of row " << y;
        for (int x = 0; x < bm.Width() && wrong < 5; ++x) {
            // The leftmost pixel in a byte's highest bits.
            const size_t bit = size_t(x) * size_t(depth);
            const uint32_t i = uint32_t(row[1 + bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
            const uint32_t want = bm.Row(y)[x] & 0xFFFFFFu;
            if (i < f.palette.size() && f.palette[i] == want) continue;
            ADD_FAILURE() << name << ": pixel " << x << "," << y << " index " << i;
            ++wrong;
        }
    }
    Bitmap back;
    ASSERT_TRUE(ReadPng(path, &back, &error)) << name << ": " << error;
    EXPECT_TRUE(back == bm) << name;
    std::remove(path.c_str());
}

// Pictures whose runs and repeated rows meet the encoder's edges: the shortest matches, the
// longest, the row just within a match's reach and the one beyond it, runs of index 0 that
// run on through the next row's filter byte, several deflate blocks and IDAT chunks, every
// bit depth, and marks only a search finds again.
TEST(Png, PaletteStreamsDecodeToEveryPixel) {
    struct Case {
        std::string name;
        Bitmap picture;
        size_t maxSize;  // 0: any
    };
    std::vector<Case> cases;
    // Every width at the edges, with runs of 1 to 7, rows alike and unlike, and a one-colour row.
    for (int w : {1, 2, 3, 4, 257, 258, 259, 260, 261, 1025, 32767, 32768, 32769, 65535, 65536, 70000}) {
        Bitmap bm = RepeatRows(Runs(w, 9, {1, 2, 3, 4, 5, 6, 7}, 3), [](int y) { return y % 3 == 2 || y == 5; });
        for (int x = 0; x < w; ++x) bm.Set(x, 7, Shade(1));
        cases.push_back({"width " + std::to_string(w), std::move(bm), 0});
    }
    {
        std::vector<int> lengths(600);
        for (int i = 0; i < 600; ++i) lengths[i] = i + 1;
        // Two colours: every other run is index 0, which the filter bytes extend.
        cases.push_back({"runs 1 to 600, two colours", Runs(1000, 181, lengths, 2), 0});
        cases.push_back({"runs 1 to 600, three colours", Runs(613, 300, lengths, 3), 0});
    }
    {
        // Index 0 at the end of one row and the start of the next, lengths of all pairs to 20.
        Bitmap bm(45, 400, Shade(0));
        for (int y = 0; y < 400; ++y)
            for (int x = y % 20; x < 45 - (y / 20) % 20; ++x) bm.Set(x, y, Shade(1 + (x / 3) % 2));
        cases.push_back({"index 0 across row ends", RepeatRows(std::move(bm), [](int y) { return y % 7 == 3; }), 0});
    }
    // Repeated rows: of many runs (one long copy), of one run, ending in index 0, and at the end.
    cases.push_back(
        {"repeated rows of many runs", RepeatRows(Runs(1000, 300, {1, 2}, 2), [](int y) { return y > 0; }), 6000});
    cases.push_back({"repeated rows of one run",
                     RepeatRows(Runs(1000, 300, {400, 600}, 3), [](int y) { return y % 50 != 0; }), 3000});
    cases.push_back({"repeated rows ending in index 0",
                     RepeatRows(Runs(999, 60, {3, 1, 2, 997}, 2), [](int y) { return y % 4 != 0; }), 0});
    cases.push_back({"repeated rows, single and at the end",
                     RepeatRows(Runs(301, 40, {5, 9, 1}, 4), [](int y) { return y % 5 == 2 || y >= 37; }), 0});
    {
        // Bars rising from the bottom, an axis, and scattered marks above: most of each row
        // is like the row above except where a bar starts or a mark sits.
        Bitmap bm(1024, 300, Shade(0));
        for (int x = 0; x < 1024; ++x) {
            const int top = 300 - int((uint32_t(x / 5) * 2654435761u >> 8) % 280);
            for (int y = top; y < 300 && x % 5 != 4; ++y) bm.Set(x, y, Shade(1 + (x / 5) % 3));
            bm.Set(x, 299, Shade(4));
        }
        for (int y = 0; y < 300; ++y) bm.Set(60, y, Shade(5));
        for (int k = 0; k < 400; ++k) {
            const uint32_t r = uint32_t(k) * 2246822519u;
            bm.Set(int(r % 1024), int((r >> 10) % 120), Shade(6 + k % 3));
        }
        cases.push_back({"bars and marks", std::move(bm), 5000});
    }
    {
        // Three small marks stamped at scattered places, as text and markers are: no run or
        // row above holds them, an earlier stamp does (without a search, nearly twice the size).
        Bitmap bm(1024, 600, Shade(0));
        for (int k = 0; k < 600; ++k) {
            const uint32_t r = uint32_t(k) * 2654435761u;
            const int x0 = int(r % 1010), y0 = int((r >> 12) % 590), shape = k % 3;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    if ((x * (shape + 2) + y * (7 - shape)) % 5 < 2) bm.Set(x0 + x, y0 + y, Shade(1 + shape));
        }
        cases.push_back({"stamped marks", std::move(bm), 9000});
    }
    cases.push_back({"one colour", Bitmap(1000, 300, Shade(7)), 1500});
    cases.push_back({"one pixel", Bitmap(1, 1, Shade(9)), 0});
    {
        // All 256 colours, no two neighbours alike: literals of every index, nine-bit codes
        // among them; more symbols than one block holds, more bytes than one chunk, and more
        // runs than the palette's scan keeps, some rows alike after that.
        Bitmap bm(1600, 800);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1600; ++x)
                bm.Set(x, y, Shade(int((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 7) & 0xFF));
        for (int y = 0; y < 800; ++y)
            for (int x = 1; x < 1600; ++x)
                if (bm.Row(y)[x] == bm.Row(y)[x - 1]) bm.Set(x, y, Shade(int(bm.Row(y)[x] & 0xFF) ^ 1));
        bm = RepeatRows(std::move(bm), [](int y) { return y % 8 == 7; });
        cases.push_back({"256 colours, scattered", std::move(bm), 0});
    }
    cases.push_back({"256 colours in runs", Runs(700, 200, {1, 4, 300, 2, 17}, 256), 0});
    {
        // Indices as often as the Fibonacci numbers 1, 2, 3, 5, ... 17711 (with the block's end,
        // once, as the other 1), neighbours unlike: Huffman's codes for these reach 21 bits and must
        // be shortened to 15.
        std::vector<int> symbols;
        for (int k = 0, a = 1, b = 2; k < 21; ++k, b = a + b, a = b - a) symbols.insert(symbols.end(), size_t(a), k);
        symbols.push_back(20);                                                           // 233 x 199 in all
        std::sort(symbols.begin(), symbols.end(), [&](int x, int y) { return x > y; });  // most frequent first
        std::vector<int> order(symbols.size());
        size_t at = 0;
        for (size_t i = 0; i < order.size(); i += 2) order[i] = symbols[at++];
        for (size_t i = 1; i < order.size(); i += 2) order[i] = symbols[at++];
        const int w = 233, h = 199;  // odd: no row like the one above
        Bitmap bm(w, h);
        for (size_t i = 0; i < order.size(); ++i) bm.Set(int(i % w), int(i / w), Shade(order[i]));
        cases.push_back({"skewed frequencies", std::move(bm), 0});
    }
    for (const Case& c : cases) ExpectPaletteFileKeeps(c.picture, c.name, c.maxSize);
}

// A write that fails says why, in the system's words, whether the picture has few colours
// or many.
TEST(Png, WriteFailureGivesTheSystemsReason) {
    Bitmap many(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) many.Set(x, y, RGB(x * 6, y * 6, 1));
    for (const Bitmap& bm : {Bitmap(40, 40, Shade(3)), many}) {
        FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        std::setvbuf(full, nullptr, _IONBF, 0);  // each write reaches the device at once
        std::string reason;
        EXPECT_FALSE(WritePng(bm, full, &reason));
        EXPECT_EQ(reason, std::strerror(ENOSPC));
        std::fclose(full);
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
         RGB(0x10, 0x10, 0x10),
         RGB(0xF0, 0xF0, 0xF0)},
        {"rgba",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
          0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
          0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0,
          0x12, 0x91, 0x63, 0x38, 0x91, 0x62, 0xd4, 0x00, 0x00, 0x06, 0xc9, 0x02, 0x1b, 0x30, 0xdc,
          0x70, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         RGB(10, 20, 30),
         RGB(200, 100, 50)},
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
    bm.Set(-1, 0, testing::kBlue);            // and writes nothing
    EXPECT_EQ(bm, Bitmap(2, 1, testing::kRed));
}

}  // namespace
}  // namespace gfx
