/*
 * Helpers that judge a drawing by its pixels, counting those that match a test or boxing those
 * that differ from the background, with the colours the tests share.
 */
#pragma once
#include <algorithm>
#include <functional>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

namespace gfx::testing {

inline int Count(const Bitmap& bm, const std::function<bool(int, int, Color)>& pred) {
    int n = 0;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            if (pred(x, y, bm.At(x, y))) ++n;
    return n;
}

inline int CountColor(const Bitmap& bm, Color c) {
    return Count(bm, [&](int, int, Color p) { return p == c; });
}

// Bounding box of the pixels that differ from `background`; empty when there are none.
inline Rect InkBox(const Bitmap& bm, Color background) {
    // Starts inside out, so the first differing pixel sets all four sides. A single one at (3, 4)
    // gives {3, 4, 4, 5}, right and bottom lying one past it. With none, the box is still inside
    // out and an empty Rect is returned.
    Rect box{bm.Width(), bm.Height(), 0, 0};
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            if (bm.At(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.IsEmpty() ? Rect{} : box;
}

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kBlue = RGB(0, 0, 255);
constexpr Color kGreen = RGB(0, 160, 0);
constexpr Color kYellow = RGB(255, 255, 0);

}  // namespace gfx::testing
