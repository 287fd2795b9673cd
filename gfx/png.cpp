#include "gfx/png.h"

#include <png.h>

#include <cstring>
#include <vector>

// libpng's simplified API keeps its setjmp/longjmp inside libpng, so no jump ever crosses
// our frames and the C++ objects here unwind normally.

namespace gfx {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) return Fail(error, "cannot write an empty picture to " + path);

    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < w; ++x) {
            *out++ = uint8_t(row[x] >> 16);
            *out++ = uint8_t(row[x] >> 8);
            *out++ = uint8_t(row[x]);
        }
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return Fail(error, path + ": " + message);
    }
    return true;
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
