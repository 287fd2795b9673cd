#pragma once
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gfx/color.h"

namespace gfx {

// n pixels of one colour from p: the C library's wide-character fill is a vector loop, which
// std::fill of 32-bit values is not at -O2.
inline void FillPixels(uint32_t* p, size_t n, uint32_t colour) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(colour), n);
}

// Big pictures' pixels, mapped with their pages in place: faulting in a few thousand pages
// one by one costs more than filling them. Small ones come from the heap.
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes);

// Leaves new elements uninitialised: a bitmap's pixels are filled at once, and zeroing them
// first would write a big picture twice.
template <class T>
struct PixelAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PixelAllocator<U>;
    };
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

// A drawing a Surface has put off (a text that is often drawn over at once, in another
// colour, to erase it); the bitmap has it carried out before anything reads or writes a pixel.
class HeldDrawing {
public:
    virtual void Complete() = 0;

protected:
    ~HeldDrawing() = default;
};

// Device pixels, 0x00RRGGBB, row-major. Out-of-range access is ignored / reads black.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = RGB(255, 255, 255));
    Bitmap(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(const Bitmap& other);
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    void Fill(Color c);
    // Keeps the overlapping top-left part of the old pixels; new area gets `fill`.
    void Resize(int width, int height, Color fill = RGB(255, 255, 255));
    // The picture stretched (or shrunk) to another size, nearest pixel.
    Bitmap Scaled(int width, int height) const;

    const uint32_t* Row(int y) const {
        Settle();
        return pixels_.data() + size_t(y) * size_t(width_);
    }
    uint32_t* Row(int y) {
        Settle();
        return pixels_.data() + size_t(y) * size_t(width_);
    }
    using PixelVector = std::vector<uint32_t, PixelAllocator<uint32_t>>;
    const PixelVector& Pixels() const {
        Settle();
        return pixels_;
    }
    bool operator==(const Bitmap& other) const;

    // One drawing at a time is held; holding another completes the first.
    void Hold(HeldDrawing* drawing) {
        Settle();
        held_ = drawing;
    }
    void Settle() const {
        if (held_) [[unlikely]]
            CompleteHeld();
    }

private:
    void CompleteHeld() const;

    int width_ = 0, height_ = 0;
    PixelVector pixels_;
    mutable HeldDrawing* held_ = nullptr;
};

}  // namespace gfx
