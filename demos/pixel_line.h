#pragma once
#include <cstdint>

#include "gfx/color.h"
#include "gfx/surface.h"

namespace demos {

// A pen of its own, drawn pixel by pixel so that diagonals take one pixel per step and hold
// a 4-connected flood fill. The pegboards and the hypothesis-testing figures draw with it.
struct PixelLine {
    gfx::Surface* dc = nullptr;
    gfx::Color color;        // the line colour
    int16_t cx = 0, cy = 0;  // the current point
    int16_t W1 = 0, H1 = 0;  // clipping limits W - 1, H - 1

    void MoveTo(int x, int y) {
        cx = int16_t(x);
        cy = int16_t(y);
    }
    // From the current point to (x, y), end point included; an end point off the page is
    // first moved onto its border.
    void LineTo(int x, int y);
};

}  // namespace demos
