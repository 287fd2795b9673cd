/*
 * Stores a picture's pixels in one row-major block and puts off at most one drawing on it until
 * its pixels are needed. Reading or writing pixels runs Settle first, which carries out the held
 * drawing through CompleteHeld; copying, moving and destroying do the same, so a held drawing
 * never ends up on pixels it was not meant for. The block comes from AllocatePixels and goes back
 * through FreePixels, which choose mapped memory or the heap by size.
 */
#include "gfx/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_HEAP_PIXELS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_HEAP_PIXELS 1
#endif
#endif

namespace gfx {

namespace {
// From a megabyte up: a 1024 x 700 picture is 2.8.
bool Mapped(size_t bytes) {
#if defined(__linux__) && defined(MAP_POPULATE) && !defined(KIVO_HEAP_PIXELS)
    return bytes >= (size_t(1) << 20);
#else
    (void)bytes;
    return false;  // the sanitizer watches heap blocks only
#endif
}
}  // namespace

void* AllocatePixels(size_t bytes) {
#if defined(__linux__) && defined(MAP_POPULATE)
    if (Mapped(bytes)) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreePixels(void* p, size_t bytes) {
#if defined(__linux__) && defined(MAP_POPULATE)
    // The size alone picks the way back, so `bytes` must be the number given to AllocatePixels;
    // another one could hand mapped memory to operator delete.
    if (Mapped(bytes)) {
        ::munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * size_t(height_)) {
    FillPixels(pixels_.data(), pixels_.size(), fill.Packed());
}

// Copies and moves carry the pixels as drawn; the held drawing stays with its surface.
Bitmap::Bitmap(const Bitmap& other) : width_(other.width_), height_(other.height_), pixels_(other.Pixels()) {}

Bitmap::Bitmap(Bitmap&& other) noexcept : width_(other.width_), height_(other.height_) {
    // A held text keeps the address of `other`, so it has to be drawn while the pixels are still
    // there.
    other.Settle();
    pixels_ = std::move(other.pixels_);
    other.width_ = other.height_ = 0;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    // Left undone, the held drawing would later land on the newly assigned pixels.
    Settle();
    pixels_ = other.Pixels();
    width_ = other.width_;
    height_ = other.height_;
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    Settle();
    other.Settle();
    pixels_ = std::move(other.pixels_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    return *this;
}

Bitmap::~Bitmap() { Settle(); }

bool Bitmap::operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ && Pixels() == other.Pixels();
}

void Bitmap::CompleteHeld() const {
    // Cleared before the call: Complete reaches the pixels through Row, which settles again and
    // would otherwise recurse without end.
    HeldDrawing* drawing = std::exchange(held_, nullptr);
    drawing->Complete();
}

Color Bitmap::At(int x, int y) const {
    Settle();
    if (!Contains(x, y)) return RGB(0, 0, 0);
    return Color::FromPacked(pixels_[size_t(y) * size_t(width_) + size_t(x)]);
}

void Bitmap::Set(int x, int y, Color c) {
    Settle();
    if (!Contains(x, y)) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = c.Packed();
}

void Bitmap::Fill(Color c) {
    Settle();
    FillPixels(pixels_.data(), pixels_.size(), c.Packed());
}

void Bitmap::Resize(int width, int height, Color fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    Settle();
    PixelVector next(size_t(width) * size_t(height));
    FillPixels(next.data(), next.size(), fill.Packed());
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(pixels_.data() + size_t(y) * size_t(width_), keepW, next.data() + size_t(y) * size_t(width));
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
}

Bitmap Bitmap::Scaled(int width, int height) const {
    Settle();
    Bitmap out(width, height);
    // An empty source leaves the result all white.
    if (width_ <= 0 || height_ <= 0) return out;
    for (int y = 0; y < height; ++y) {
        // Rounds down to a source row: 2 rows stretched to 4 take rows 0, 0, 1, 1. The product is
        // 64-bit so that large sizes do not overflow.
        const int sy = int(int64_t(y) * height_ / height);
        for (int x = 0; x < width; ++x) out.Row(y)[x] = Row(sy)[int(int64_t(x) * width_ / width)];
    }
    return out;
}

}  // namespace gfx
