#pragma once
#include <optional>
#include <string_view>

namespace gfx {

struct Point {
    int x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0, cy = 0;
    constexpr bool operator==(const Size&) const = default;
};

// Right and bottom are exclusive, as on the original platform.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr Rect Intersect(const Rect& o) const {
        Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
               bottom < o.bottom ? bottom : o.bottom};
        if (r.IsEmpty()) return Rect{};
        return r;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// The largest side of a page or a window: the demonstrations' coordinates are 16-bit,
// and twice this still fits.
inline constexpr int kMaxSide = 16384;

// A size written "WxH" (or "WXH"), each side from 1 to kMaxSide pixels; nothing for any
// other text.
std::optional<Size> ParseSize(std::string_view text);

}  // namespace gfx
