// How fast the palette encoder writes pictures, against libpng at its default level (6)
// writing the same pixels as an 8-bit palette PNG, the way a program would that simply hands
// libpng its picture. bench/sticks.py compiles it with the encoder of the sources asked for.
//   png_speed RUNS FILE.png...   prints: ENCODER-SECONDS LIBPNG-SECONDS (sums of medians)
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/palette_png.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Read(const char* path, gfx::Bitmap* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    gfx::Bitmap bm(int(image.width), int(image.height));
    const uint8_t* p = rgb.data();
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x, p += 3) bm.Row(y)[x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    *out = std::move(bm);
    return true;
}

// The picture as libpng's palette rows: indices in order of first appearance.
struct Indexed {
    std::vector<png_color> palette;
    std::vector<uint8_t> indices;
};

Indexed Index(const gfx::Bitmap& bm) {
    Indexed ix;
    std::unordered_map<uint32_t, uint8_t> seen;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x) {
            const uint32_t c = bm.Row(y)[x] & 0xFFFFFF;
            auto [it, added] = seen.emplace(c, uint8_t(ix.palette.size()));
            if (added) ix.palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
            ix.indices.push_back(it->second);
        }
    return ix;
}

void WriteLibpng(const Indexed& ix, int w, int h, FILE* f) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, ix.palette.data(), int(ix.palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &ix.indices[size_t(y) * size_t(w)]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int runs = std::max(1, std::atoi(argv[1]));
    FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink) return 1;
    double ours = 0, theirs = 0;
    for (int i = 2; i < argc; ++i) {
        gfx::Bitmap bm;
        if (!Read(argv[i], &bm)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const Indexed ix = Index(bm);
        std::vector<double> a, b;
        // In turn, so that a busy machine slows both alike.
        for (int r = 0; r < runs; ++r) {
            auto t = std::chrono::steady_clock::now();
            int err = 0;
            if (!gfx::WritePalettePng(bm, sink, &err) || err != 0) return 1;
            std::fflush(sink);
            a.push_back(Seconds(t));
            t = std::chrono::steady_clock::now();
            WriteLibpng(ix, bm.Width(), bm.Height(), sink);
            std::fflush(sink);
            b.push_back(Seconds(t));
        }
        ours += Median(a);
        theirs += Median(b);
    }
    std::printf("%.6f %.6f\n", ours, theirs);
    return 0;
}
