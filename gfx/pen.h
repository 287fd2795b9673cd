/*
 * Small value types that describe how lines are drawn and areas filled, built by constexpr
 * factories and compared field by field.
 */
#pragma once
#include "gfx/color.h"

namespace gfx {

struct Pen {
    enum class Style { Solid, Null };
    Style style = Style::Solid;
    int width = 1;
    Color color = RGB(0, 0, 0);

    static constexpr Pen Solid(Color c, int w = 1) { return Pen{Style::Solid, w, c}; }
    // Width and colour are fixed so that all null pens from here compare equal.
    static constexpr Pen NullPen() { return Pen{Style::Null, 1, RGB(0, 0, 0)}; }
    constexpr bool operator==(const Pen&) const = default;
};

struct Brush {
    enum class Kind { Solid, Hatched, Null };
    // Forward: lines falling from upper left to lower right ("\").
    // Backward: lines rising from lower left to upper right ("/").
    enum class Hatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };
    Kind kind = Kind::Solid;
    Color color = RGB(255, 255, 255);
    Hatch hatch = Hatch::Horizontal;

    // A solid brush has no use for a hatch, but equality still compares it, so it gets the same
    // value each time.
    static constexpr Brush Solid(Color c) { return Brush{Kind::Solid, c, Hatch::Horizontal}; }
    static constexpr Brush Hatched(Hatch h, Color c) { return Brush{Kind::Hatched, c, h}; }
    static constexpr Brush NullBrush() { return Brush{Kind::Null, RGB(0, 0, 0), Hatch::Horizontal}; }
    constexpr bool operator==(const Brush&) const = default;
};

}  // namespace gfx
