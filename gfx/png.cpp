#include "gfx/png.h"

#include "gfx/output_file.h"
#include "gfx/palette_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// Reading uses libpng's simplified API, which keeps its jumps inside libpng. Pictures of up
// to 256 colours are written by the palette encoder (palette_png.cpp); RGB ones by libpng's
// full API, for its compression level, with the jump confined to one C-style function.

namespace gfx {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

struct WriteError {
    char message[256] = "";
    int err = 0;  // the system's reason for a failed write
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

// RGB rows for libpng.
struct Rows {
    const Bitmap* bitmap;
    uint8_t* line;  // one row's bytes
};

void ConvertRow(const Rows& r, int y) {
    const uint32_t* row = r.bitmap->Row(y);
    uint8_t* out = r.line;
    for (int x = 0, w = r.bitmap->Width(); x < w; ++x) {
        *out++ = uint8_t(row[x] >> 16);
        *out++ = uint8_t(row[x] >> 8);
        *out++ = uint8_t(row[x]);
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
    // A fast level keeps these pictures small enough, at a third of the default level's time.
    png_set_compression_level(png, 3);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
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

    int err = 0;
    if (WritePalettePng(bitmap, file, &err)) return err == 0 ? true : Fail(reason, std::strerror(err));
    std::vector<uint8_t> line(size_t(w) * 3);
    const Rows rows{&bitmap, line.data()};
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
        for (int x = 0; x < w; ++x, in += 4) row[x] = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    if (out) *out = std::move(result);
    return true;
}

}  // namespace gfx
