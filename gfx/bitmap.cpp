#include "gfx/bitmap.h"

#include <algorithm>

namespace gfx {

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_)) {
    FillPixels(pixels_.data(), pixels_.size(), fill.Packed());
}

Color Bitmap::At(int x, int y) const {
    if (!Contains(x, y)) return RGB(0, 0, 0);
    return Color::FromPacked(pixels_[size_t(y) * size_t(width_) + size_t(x)]);
}

void Bitmap::Set(int x, int y, Color c) {
    if (!Contains(x, y)) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = c.Packed();
}

void Bitmap::Fill(Color c) { FillPixels(pixels_.data(), pixels_.size(), c.Packed()); }

void Bitmap::Resize(int width, int height, Color fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    PixelVector next(size_t(width) * size_t(height));
    FillPixels(next.data(), next.size(), fill.Packed());
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(pixels_.data() + size_t(y) * size_t(width_), keepW,
                    next.data() + size_t(y) * size_t(width));
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
}

Bitmap Bitmap::Scaled(int width, int height) const {
    Bitmap out(width, height);
    if (width_ <= 0 || height_ <= 0) return out;
    for (int y = 0; y < height; ++y) {
        const int sy = int(int64_t(y) * height_ / height);
        for (int x = 0; x < width; ++x) out.Row(y)[x] = Row(sy)[int(int64_t(x) * width_ / width)];
    }
    return out;
}

}  // namespace gfx
