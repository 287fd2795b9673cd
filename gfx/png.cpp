#include "gfx/png.h"

#include "gfx/output_file.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reading uses libpng's simplified API, which keeps its jumps inside libpng; writing uses
// the full API for its compression level, with the jump confined to one C-style function.

namespace gfx {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

namespace {

struct WriteError {
    char message[256] = "";
    int err = 0;   // the system's reason for a failed write
};

void WriteData(png_structp png, png_bytep data, size_t length) {
    auto* e = static_cast<WriteError*>(png_get_error_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length) {
        e->err = errno != 0 ? errno : EIO;
        png_error(png, std::strerror(e->err));
    }
}

void FlushData(png_structp) {}

void OnPngError(png_structp png, png_const_charp message) {
    auto* e = static_cast<WriteError*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The first x >= from where row[x] differs from value, or w: the pictures are runs of a few
// colours, so most pixels are passed over four at a time.
int RunEnd(const uint32_t* row, int from, int w, uint32_t value) {
    int x = from;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    for (; x + 4 <= w; x += 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), v);
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
        if (mask != 0xF) return x + std::countr_one(unsigned(mask));
    }
#endif
    while (x < w && row[x] == value) ++x;
    return x;
}

// The picture's colours when there are at most 256 of them, in order of first appearance.
bool FindPalette(const Bitmap& bitmap, std::vector<uint32_t>* colours, std::vector<uint8_t>* slotIndex,
                 std::vector<uint32_t>* slotColour) {
    // Open addressing over 1024 slots: at most a quarter full.
    slotIndex->assign(1024, 0);
    slotColour->assign(1024, 0xFFFFFFFFu);
    colours->clear();
    uint32_t last = 0xFFFFFFFFu;
    const size_t rowBytes = size_t(bitmap.Width()) * sizeof(uint32_t);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* row = bitmap.Row(y);
        // A row like the one above brings no new colour (and `last` stays its last pixel).
        if (y > 0 && std::memcmp(row, bitmap.Row(y - 1), rowBytes) == 0) continue;
        for (int x = 0, w = bitmap.Width(); x < w; x = RunEnd(row, x + 1, w, row[x])) {
            const uint32_t c = row[x] & 0xFFFFFFu;
            if (c == last) continue;
            last = c;
            size_t slot = (c * 0x9E3779B1u) >> 22;
            while ((*slotColour)[slot] != c && (*slotColour)[slot] != 0xFFFFFFFFu) slot = (slot + 1) & 1023;
            if ((*slotColour)[slot] == c) continue;
            if (colours->size() == 256) return false;
            (*slotColour)[slot] = c;
            (*slotIndex)[slot] = uint8_t(colours->size());
            colours->push_back(c);
        }
    }
    return true;
}

struct Rows {
    const Bitmap* bitmap;
    const std::vector<uint32_t>* palette;  // empty: RGB
    const std::vector<uint8_t>* slotIndex;
    const std::vector<uint32_t>* slotColour;
    uint8_t* line;  // one row's bytes
};

void ConvertRow(const Rows& r, int y) {
    const uint32_t* row = r.bitmap->Row(y);
    const int w = r.bitmap->Width();
    uint8_t* out = r.line;
    if (r.palette->empty()) {
        for (int x = 0; x < w; ++x) {
            *out++ = uint8_t(row[x] >> 16);
            *out++ = uint8_t(row[x] >> 8);
            *out++ = uint8_t(row[x]);
        }
        return;
    }
    // The line still holds the row above's indices, which a row like it shares.
    if (y > 0 && std::memcmp(row, r.bitmap->Row(y - 1), size_t(w) * sizeof(uint32_t)) == 0) return;
    uint32_t last = 0xFFFFFFFFu;
    uint8_t index = 0;
    for (int x = 0; x < w;) {
        const uint32_t c = row[x] & 0xFFFFFFu;
        if (c != last) {
            last = c;
            size_t slot = (c * 0x9E3779B1u) >> 22;
            while ((*r.slotColour)[slot] != c) slot = (slot + 1) & 1023;
            index = (*r.slotIndex)[slot];
        }
        const int end = RunEnd(row, x + 1, w, row[x]);
        std::memset(out + x, index, size_t(end - x));
        x = end;
    }
}

// Plain C data only between setjmp and any longjmp: nothing here needs unwinding.
bool WriteRows(FILE* file, const Rows* rows, WriteError* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(error->message, sizeof error->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteData, FlushData);
    const auto w = png_uint_32(rows->bitmap->Width()), h = png_uint_32(rows->bitmap->Height());
    const bool indexed = !rows->palette->empty();
    // Pictures are mostly flat colour: a fast level keeps them small enough, at a third of
    // the default level's time. A palette of their few colours is smaller and faster still.
    png_set_compression_level(png, 3);
    // Runs of one palette index are what these pictures are made of: run-length matching
    // finds them faster than a search, and the file comes out smaller too.
    if (indexed) png_set_compression_strategy(png, Z_RLE);
    // Every index is in the palette by construction: no scan of each row for a stray one.
    if (indexed) png_set_check_for_invalid_index(png, 0);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, w, h, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color plte[256];
    if (indexed) {
        for (size_t i = 0; i < rows->palette->size(); ++i) {
            const uint32_t c = (*rows->palette)[i];
            plte[i] = png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
        }
        png_set_PLTE(png, info, plte, int(rows->palette->size()));
    }
    png_write_info(png, info);
    // One row at a time: no second copy of the whole picture.
    for (png_uint_32 y = 0; y < h; ++y) {
        ConvertRow(*rows, int(y));
        png_write_row(png, rows->line);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, FILE* file, std::string* reason) {
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) return Fail(reason, "an empty picture");

    std::vector<uint32_t> palette, slotColour;
    std::vector<uint8_t> slotIndex;
    if (!FindPalette(bitmap, &palette, &slotIndex, &slotColour)) palette.clear();
    std::vector<uint8_t> line(size_t(w) * (palette.empty() ? 3 : 1));
    const Rows rows{&bitmap, &palette, &slotIndex, &slotColour, line.data()};
    WriteError e;
    if (!WriteRows(file, &rows, &e)) {
        return Fail(reason, e.err != 0 ? std::strerror(e.err) : e.message);
    }
    return true;
}

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return Fail(error, "cannot write an empty picture to " + path);
    OutputFile file;
    if (!file.Open(path, error)) return false;
    std::string reason;
    if (!WritePng(bitmap, file.Stream(), &reason)) return Fail(error, file.Failure(reason));
    return file.Commit(error);
}

bool ReadPng(const std::string& path, Bitmap* out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::string message = image.message;
        png_image_free(&image);
        return Fail(error, path + ": " + message);
    }
    // Read with alpha so that it can be dropped rather than composited.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return Fail(error, path + ": " + message);
    }

    const int w = int(image.width), h = int(image.height);
    Bitmap result(w, h);
    const uint8_t* in = rgba.data();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = result.Row(y);
        for (int x = 0; x < w; ++x, in += 4)
            row[x] = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    if (out) *out = std::move(result);
    return true;
}

}  // namespace gfx
