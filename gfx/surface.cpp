#include "gfx/surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

namespace gfx {
namespace {

using i64 = int64_t;

// Floor division for b > 0, correct for negative a.
i64 FloorDiv(i64 a, i64 b) {
    i64 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

int ToInt(i64 v) { return int(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

// One axis of the page-to-bitmap mapping: `logical` page units shown on `device` pixels.
struct Axis {
    i64 logical = 1;
    i64 device = 1;

    // One to one is the common case, and spares a division per pixel of a line.
    i64 Left(i64 x) const { return device == logical ? x : FloorDiv(x * device, logical); }
    // Exclusive end of the block; a block is never empty, even when shrinking.
    i64 Right(i64 x) const {
        if (device == logical) return x + 1;
        const i64 l = Left(x), r = FloorDiv((x + 1) * device, logical);
        return r > l ? r : l + 1;
    }
    // The logical pixel whose block holds device pixel d (the last one, where blocks share a
    // pixel when shrinking), so mapping back agrees with the blocks at every scale.
    i64 ToLogical(i64 d) const { return device > 0 ? FloorDiv((d + 1) * logical - 1, device) : d; }
};

// Device-space context for the primitives below.
struct Canvas {
    Bitmap& bm;
    Axis ax, ay;
    Rect clip;  // device, already limited to the bitmap
    Color bk;
    bool opaque;
};

Axis MakeAxis(int logical, int device) {
    Axis a;
    a.device = std::max(device, 0);
    // A page without extent shows one to one.
    a.logical = logical > 0 ? logical : std::max<i64>(a.device, 1);
    return a;
}

bool HatchOn(Brush::Hatch h, int u, int v) {
    const bool horizontal = v == 0, vertical = u == 0;
    const bool forward = u == v;             // (lx - ly) mod 8 == 0: "\"
    const bool backward = (u + v) % 8 == 0;  // (lx + ly) mod 8 == 0: "/"
    switch (h) {
        case Brush::Hatch::Horizontal: return horizontal;
        case Brush::Hatch::Vertical: return vertical;
        case Brush::Hatch::ForwardDiagonal: return forward;
        case Brush::Hatch::BackwardDiagonal: return backward;
        case Brush::Hatch::Cross: return horizontal || vertical;
        case Brush::Hatch::DiagonalCross: return forward || backward;
    }
    return false;
}

// Bit u set when logical column u (mod 8) is a hatch pixel on logical row ly.
unsigned HatchRowMask(Brush::Hatch h, i64 ly) {
    const int v = int(((ly % 8) + 8) % 8);
    unsigned mask = 0;
    for (int u = 0; u < 8; ++u)
        if (HatchOn(h, u, v)) mask |= 1u << u;
    return mask;
}

// Paints device pixels [x0, x1) of row dy, already clipped.
void PaintSpan(const Canvas& cv, const Brush& brush, int dy, int x0, int x1) {
    if (x0 >= x1 || brush.kind == Brush::Kind::Null) return;
    uint32_t* row = cv.bm.Row(dy);
    const uint32_t fg = brush.color.Packed();
    if (brush.kind == Brush::Kind::Solid) {
        FillPixels(row + x0, size_t(x1 - x0), fg);
        return;
    }
    // The pattern follows the logical pixel that contains each device pixel, so it scales
    // with the figure. lx advances by W/vw per device column without dividing each time.
    const unsigned mask = HatchRowMask(brush.hatch, cv.ay.ToLogical(dy));
    const i64 W = cv.ax.logical, vw = cv.ax.device;
    i64 lx = cv.ax.ToLogical(x0);
    i64 rem = (i64(x0) + 1) * W - 1 - lx * vw;
    const i64 q = W / vw, r = W % vw;
    const uint32_t bk = cv.bk.Packed();
    for (int x = x0; x < x1; ++x) {
        if ((mask >> (lx & 7)) & 1u)  // two's complement: lx & 7 is lx mod 8 for negatives too
            row[x] = fg;
        else if (cv.opaque) row[x] = bk;
        lx += q;
        rem += r;
        if (rem >= vw) {
            rem -= vw;
            ++lx;
        }
    }
}

void FillDeviceRect(const Canvas& cv, const Brush& brush, i64 l, i64 t, i64 r, i64 b) {
    const int x0 = ToInt(std::max<i64>(l, cv.clip.left)), x1 = ToInt(std::min<i64>(r, cv.clip.right));
    const int y0 = ToInt(std::max<i64>(t, cv.clip.top)), y1 = ToInt(std::min<i64>(b, cv.clip.bottom));
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) PaintSpan(cv, brush, y, x0, x1);
}

// Fills the device blocks of logical pixels [l, r) x [t, b).
void FillLogical(const Canvas& cv, const Brush& brush, i64 l, i64 t, i64 r, i64 b) {
    if (r <= l || b <= t) return;
    FillDeviceRect(cv, brush, cv.ax.Left(l), cv.ay.Left(t), cv.ax.Right(r - 1), cv.ay.Right(b - 1));
}

// A pen of width w covers a w x w square of logical pixels around each point.
struct PenBrush {
    Brush brush;
    i64 width, offset;
    explicit PenBrush(const Pen& pen)
        : brush(Brush::Solid(pen.color)), width(std::max(pen.width, 1)), offset((width - 1) / 2) {}
    // Logical pixels [x0, x1] x [y0, y1], each widened by the pen.
    void Plot(const Canvas& cv, i64 x0, i64 y0, i64 x1, i64 y1) const {
        FillLogical(cv, brush, x0 - offset, y0 - offset, x1 - offset + width, y1 - offset + width);
    }
};

// Logical range [lo, hi] of one axis that can reach the device clip, widened by `margin`.
void VisibleLogical(const Axis& a, int clipLo, int clipHi, i64 margin, i64* lo, i64* hi) {
    *lo = a.ToLogical(clipLo) - margin - 1;
    *hi = a.ToLogical(i64(clipHi) - 1) + margin + 1;
}

// Row span of the ellipse inscribed in [l, r) x [t, b): the pixels whose centres lie inside,
// with every row at least its centre pixel(s) and the middle row(s) reaching the box sides,
// so the outline touches all four sides of the box.
bool EllipseSpan(i64 l, i64 t, i64 r, i64 b, i64 y, i64* left, i64* right) {
    if (y < t || y >= b) return false;
    const i64 w = r - l, h = b - t;
    const i64 v = 2 * y + 1 - (t + b);  // doubled distance of the row centre from the middle
    double f = 1.0 - (double(v) * double(v)) / (double(h) * double(h));
    if (f < 0) f = 0;
    const double halfWidth2 = double(w) * std::sqrt(f);  // doubled half-width
    i64 L = i64(std::ceil((double(l + r - 1) - halfWidth2) / 2.0 - 1e-9));
    const i64 centre = FloorDiv(l + r - 1, 2);
    if (L > centre) L = centre;
    if (v >= -1 && v <= 1) L = l;
    if (L < l) L = l;
    *left = L;
    *right = l + r - 1 - L;
    return true;
}

Canvas MakeCanvas(Bitmap& bm, Size page, const Rect& clip, Color bk, BkMode mode) {
    // Derived from the bitmap's size on every call, so a resized bitmap keeps working.
    return Canvas{bm,
                  MakeAxis(page.cx, bm.Width()),
                  MakeAxis(page.cy, bm.Height()),
                  clip.Intersect(Rect{0, 0, bm.Width(), bm.Height()}),
                  bk,
                  mode == BkMode::Opaque};
}

}  // namespace

Surface::Surface(Bitmap& target, Size page)
    : target_(&target), page_(page), clipDevice_{INT_MIN, INT_MIN, INT_MAX, INT_MAX} {}

Point Surface::LPtoDP(Point p) const {
    const Axis ax = MakeAxis(page_.cx, target_->Width()), ay = MakeAxis(page_.cy, target_->Height());
    return Point{ToInt(ax.Left(p.x)), ToInt(ay.Left(p.y))};
}

Point Surface::DPtoLP(Point p) const {
    const Axis ax = MakeAxis(page_.cx, target_->Width()), ay = MakeAxis(page_.cy, target_->Height());
    return Point{ToInt(ax.ToLogical(p.x)), ToInt(ay.ToLogical(p.y))};
}

Rect Surface::DeviceBlock(int x, int y) const {
    const Axis ax = MakeAxis(page_.cx, target_->Width()), ay = MakeAxis(page_.cy, target_->Height());
    return Rect{ToInt(ax.Left(x)), ToInt(ay.Left(y)), ToInt(ax.Right(x)), ToInt(ay.Right(y))};
}

Pen Surface::SelectPen(const Pen& pen) {
    stateChanged_ = true;
    return std::exchange(pen_, pen);
}
Brush Surface::SelectBrush(const Brush& brush) {
    stateChanged_ = true;
    return std::exchange(brush_, brush);
}
Font Surface::SelectFont(const Font& font) {
    stateChanged_ = true;
    return std::exchange(font_, font);
}
Color Surface::SetTextColor(Color c) {
    stateChanged_ = true;
    return std::exchange(textColor_, c);
}
Color Surface::SetBkColor(Color c) {
    stateChanged_ = true;
    return std::exchange(bkColor_, c);
}
BkMode Surface::SetBkMode(BkMode m) {
    stateChanged_ = true;
    return std::exchange(bkMode_, m);
}

uint32_t Surface::LoggedState() {
    if (stateChanged_ || loggedEpoch_ != drawLog_->Epoch()) {
        loggedState_ = drawLog_->AddState(DrawState{pen_, brush_, font_, textColor_, bkColor_, bkMode_, clipLogical_});
        loggedEpoch_ = drawLog_->Epoch();
        stateChanged_ = false;
    }
    return loggedState_;
}

void Surface::TargetResized() {
    if (clipLogical_) SetClipRect(*clipLogical_);
}

void Surface::SetClipRect(const Rect& logical) {
    stateChanged_ = true;
    clipLogical_ = logical;
    if (logical.IsEmpty()) {
        clipDevice_ = Rect{};
        return;
    }
    // Whole blocks: the clip edges fall on block edges.
    const Axis ax = MakeAxis(page_.cx, target_->Width()), ay = MakeAxis(page_.cy, target_->Height());
    clipDevice_ = Rect{ToInt(ax.Left(logical.left)), ToInt(ay.Left(logical.top)),
                       ToInt(ax.Right(i64(logical.right) - 1)), ToInt(ay.Right(i64(logical.bottom) - 1))};
}

void Surface::ClearClip() {
    stateChanged_ = true;
    clipLogical_.reset();
    clipDevice_ = Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
}

void Surface::PlotLogical(int x, int y, Color c) {
    // A page shown one to one sets the pixel itself: the balls and markers are drawn a pixel
    // at a time, and the general fill costs ten times as much.
    Bitmap& bm = *target_;
    const int W = bm.Width(), H = bm.Height();
    if ((page_.cx > 0 ? page_.cx : std::max(W, 1)) == W && (page_.cy > 0 ? page_.cy : std::max(H, 1)) == H) {
        const Rect& clip = clipDevice_;
        if (x >= 0 && x < W && y >= 0 && y < H && x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            bm.Row(y)[x] = c.Packed();
        return;
    }
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    FillLogical(cv, Brush::Solid(c), x, y, i64(x) + 1, i64(y) + 1);
}

void Surface::FillDevice(int dx, int dy, const Brush& brush) {
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    FillDeviceRect(cv, brush, dx, dy, i64(dx) + 1, i64(dy) + 1);
}

bool Surface::BrushPixelAt(const Brush& brush, int dx, int dy, Color* out) const {
    switch (brush.kind) {
        case Brush::Kind::Null: return false;
        case Brush::Kind::Solid: *out = brush.color; return true;
        case Brush::Kind::Hatched: break;
    }
    const Point lp = DPtoLP(Point{dx, dy});
    const unsigned mask = HatchRowMask(brush.hatch, lp.y);
    if ((mask >> (lp.x & 7)) & 1u) {
        *out = brush.color;
        return true;
    }
    if (bkMode_ != BkMode::Opaque) return false;
    *out = bkColor_;
    return true;
}

void Surface::SetPixel(int x, int y, Color c) {
    if (drawLog_) drawLog_->Add(DrawingLog::Kind::Pixel, x, y, 0, 0, c, LoggedState());
    PlotLogical(x, y, c);
}

Color Surface::GetPixel(int x, int y) const {
    const Point d = LPtoDP(Point{x, y});
    return target_->At(d.x, d.y);
}

Point Surface::MoveTo(int x, int y) { return std::exchange(pos_, Point{x, y}); }

void Surface::LineTo(int x, int y) {
    const Point from = std::exchange(pos_, Point{x, y});
    if (pen_.style == Pen::Style::Null) return;
    if (drawLog_) drawLog_->Add(DrawingLog::Kind::Line, from.x, from.y, x, y, Color{}, LoggedState());
    const i64 dx = i64(x) - from.x, dy = i64(y) - from.y;
    const i64 n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return;
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    if (cv.clip.IsEmpty()) return;
    const PenBrush pen(pen_);

    // Step along the major axis one logical pixel at a time; the minor coordinate is the
    // exact value rounded half up. Only the steps that can reach the clip are walked.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const i64 major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
    const i64 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const i64 step = dMajor > 0 ? 1 : -1;
    i64 lo, hi;
    if (xMajor) VisibleLogical(cv.ax, cv.clip.left, cv.clip.right, pen.width, &lo, &hi);
    else VisibleLogical(cv.ay, cv.clip.top, cv.clip.bottom, pen.width, &lo, &hi);
    i64 first = step > 0 ? lo - major0 : major0 - hi;
    i64 last = step > 0 ? hi - major0 : major0 - lo;  // inclusive
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, n - 1);
    if (first > last) return;

    // minor(i) = minor0 + floor((2 i dMinor + n) / 2n), advanced incrementally.
    const i64 den = 2 * n;
    const __int128 num0 = __int128(2) * first * dMinor + n;
    i64 q = i64(num0 / den), rem = i64(num0 % den);
    if (rem < 0) {
        rem += den;
        --q;
    }
    const i64 qStep = FloorDiv(2 * dMinor, den), rStep = 2 * dMinor - qStep * den;
    // Steps that keep the minor coordinate make one run, plotted as one block: the pen is a
    // solid square, so the union of its squares along a run is that block exactly.
    auto plotRun = [&](i64 a, i64 b, i64 minor) {
        const i64 m0 = std::min(a, b), m1 = std::max(a, b);
        if (xMajor) pen.Plot(cv, m0, minor, m1, minor);
        else pen.Plot(cv, minor, m0, minor, m1);
    };
    // A thin pen on a page shown one to one sets each step's pixel itself: the spinners'
    // pointers are a step a pixel, and a rectangle fill a pixel costs ten times as much.
    if (pen.width == 1 && cv.ax.device == cv.ax.logical && cv.ay.device == cv.ay.logical) {
        const uint32_t ink = pen.brush.color.Packed();
        const Rect& c = cv.clip;
        for (i64 i = first; i <= last; ++i) {
            const i64 major = major0 + step * i, minor = minor0 + q;
            const i64 px = xMajor ? major : minor, py = xMajor ? minor : major;
            if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) cv.bm.Row(int(py))[px] = ink;
            q += qStep;
            rem += rStep;
            if (rem >= den) {
                rem -= den;
                ++q;
            }
        }
        return;
    }
    i64 runStart = major0 + step * first, runMinor = minor0 + q;
    for (i64 i = first; i <= last; ++i) {
        const i64 major = major0 + step * i, minor = minor0 + q;
        if (minor != runMinor) {
            plotRun(runStart, major - step, runMinor);
            runStart = major;
            runMinor = minor;
        }
        q += qStep;
        rem += rStep;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
    plotRun(runStart, major0 + step * last, runMinor);
}

void Surface::Rectangle(int left, int top, int right, int bottom) {
    if (drawLog_) drawLog_->Add(DrawingLog::Kind::Rectangle, left, top, right, bottom, Color{}, LoggedState());
    i64 l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (r <= l || b <= t) return;
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    if (cv.clip.IsEmpty()) return;
    if (pen_.style == Pen::Style::Null) {
        // As on the original platform: without an outline the fill leaves out the right
        // column and the bottom row.
        FillLogical(cv, brush_, l, t, r - 1, b - 1);
        return;
    }
    FillLogical(cv, brush_, l + 1, t + 1, r - 1, b - 1);
    const PenBrush pen(pen_);
    pen.Plot(cv, l, t, r - 1, t);
    pen.Plot(cv, l, b - 1, r - 1, b - 1);
    pen.Plot(cv, l, t, l, b - 1);
    pen.Plot(cv, r - 1, t, r - 1, b - 1);
}

void Surface::Ellipse(int left, int top, int right, int bottom) {
    if (drawLog_) drawLog_->Add(DrawingLog::Kind::Ellipse, left, top, right, bottom, Color{}, LoggedState());
    i64 l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const bool outlined = pen_.style != Pen::Style::Null;
    if (!outlined) {
        // As with Rectangle, the fill alone is one pixel smaller.
        --r;
        --b;
    }
    if (r <= l || b <= t) return;
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    if (cv.clip.IsEmpty()) return;
    const PenBrush pen(pen_);
    i64 lo, hi;
    VisibleLogical(cv.ay, cv.clip.top, cv.clip.bottom, outlined ? pen.width : 0, &lo, &hi);
    const i64 y0 = std::max(t, lo), y1 = std::min(b - 1, hi);

    if (!outlined) {
        for (i64 y = y0; y <= y1; ++y) {
            i64 L, R;
            EllipseSpan(l, t, r, b, y, &L, &R);
            FillLogical(cv, brush_, L, y, R + 1, y + 1);
        }
        return;
    }

    // A pixel belongs to the outline when one of its four neighbours lies outside the
    // shape; that outline is 8-connected and closed. The rest is the interior.
    struct Row {
        i64 L, R;            // shape
        i64 innerL, innerR;  // interior, empty when innerL > innerR
    };
    auto rowAt = [&](i64 y) {
        Row row;
        EllipseSpan(l, t, r, b, y, &row.L, &row.R);
        i64 uL, uR, dL, dR;
        if (EllipseSpan(l, t, r, b, y - 1, &uL, &uR) && EllipseSpan(l, t, r, b, y + 1, &dL, &dR)) {
            row.innerL = std::max({row.L + 1, uL, dL});
            row.innerR = std::min({row.R - 1, uR, dR});
        } else {
            row.innerL = row.R + 1;
            row.innerR = row.R;
        }
        return row;
    };
    for (i64 y = y0; y <= y1; ++y) {
        const Row row = rowAt(y);
        if (row.innerL <= row.innerR) FillLogical(cv, brush_, row.innerL, y, row.innerR + 1, y + 1);
    }
    for (i64 y = y0; y <= y1; ++y) {
        const Row row = rowAt(y);
        if (row.innerL > row.innerR) {
            pen.Plot(cv, row.L, y, row.R, y);
        } else {
            pen.Plot(cv, row.L, y, row.innerL - 1, y);
            pen.Plot(cv, row.innerR + 1, y, row.R, y);
        }
    }
}

void Surface::FillRect(const Rect& r, const Brush& brush) {
    if (drawLog_) drawLog_->AddFillRect(r, brush, LoggedState());
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    FillLogical(cv, brush, r.left, r.top, r.right, r.bottom);
}

bool Surface::FloodFill(int x, int y, Color boundary) {
    const Canvas cv = MakeCanvas(*target_, page_, clipDevice_, bkColor_, bkMode_);
    const Point seed = LPtoDP(Point{x, y});
    if (!cv.clip.Contains(seed)) return false;
    const uint32_t stop = boundary.Packed();
    if (cv.bm.Row(seed.y)[seed.x] == stop) return false;

    // Visited mask over the clip area: the brush may paint the very colours being filled,
    // so the colour alone cannot tell painted pixels from unpainted ones.
    const int x0 = cv.clip.left, y0 = cv.clip.top, x1 = cv.clip.right, y1 = cv.clip.bottom;
    const size_t w = size_t(x1 - x0);

    // Most fills are of a whole view whose boundary colour is nowhere yet: then the region
    // is the clip rectangle, and one scan tells.
    bool boundaryAbsent = true;
    for (int py = y0; py < y1 && boundaryAbsent; ++py) {
        // The C library's wide-character search is a vector loop; a pixel is a wchar_t.
        const wchar_t* row = reinterpret_cast<const wchar_t*>(cv.bm.Row(py) + x0);
        boundaryAbsent = std::wmemchr(row, static_cast<wchar_t>(stop), w) == nullptr;
    }
    if (boundaryAbsent) {
        for (int py = y0; py < y1; ++py) PaintSpan(cv, brush_, py, x0, x1);
        if (drawLog_) {
            if (w * size_t(y1 - y0) == size_t(cv.bm.Width()) * size_t(cv.bm.Height())) drawLog_->Clear();
            drawLog_->Add(DrawingLog::Kind::FloodFill, x, y, 0, 0, boundary, LoggedState());
        }
        return true;
    }

    // One bit a pixel: a big view's mask stays small.
    const size_t words = (w + 63) / 64;
    std::vector<uint64_t> visited(words * size_t(y1 - y0), 0);
    auto seenRow = [&](int py) { return visited.data() + size_t(py - y0) * words; };
    auto open = [&](const uint32_t* row, const uint64_t* seen, int px) {
        const size_t i = size_t(px - x0);
        return !((seen[i >> 6] >> (i & 63)) & 1u) && row[px] != stop;
    };
    auto markSeen = [&](uint64_t* seen, int from, int to) {  // [from, to)
        for (size_t i = size_t(from - x0), end = size_t(to - x0); i < end;) {
            if ((i & 63) == 0 && end - i >= 64) {
                seen[i >> 6] = ~uint64_t(0);
                i += 64;
            } else {
                seen[i >> 6] |= uint64_t(1) << (i & 63);
                ++i;
            }
        }
    };

    size_t filled = 0;
    std::vector<Point> stack;
    stack.push_back(seed);
    while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        uint32_t* row = cv.bm.Row(p.y);
        uint64_t* seen = seenRow(p.y);
        if (!open(row, seen, p.x)) continue;
        int l = p.x, r = p.x;
        while (l > x0 && open(row, seen, l - 1)) --l;
        while (r + 1 < x1 && open(row, seen, r + 1)) ++r;
        markSeen(seen, l, r + 1);
        PaintSpan(cv, brush_, p.y, l, r + 1);
        filled += size_t(r + 1 - l);

        // One seed per open run on the rows above and below.
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < y0 || ny >= y1) continue;
            const uint32_t* nrow = cv.bm.Row(ny);
            const uint64_t* nseen = seenRow(ny);
            int px = l;
            while (px <= r) {
                if (!open(nrow, nseen, px)) {
                    ++px;
                    continue;
                }
                stack.push_back(Point{px, ny});
                while (px <= r && open(nrow, nseen, px)) ++px;
            }
        }
    }
    if (drawLog_) {
        // Every pixel painted over: what was drawn before can no longer be seen.
        if (filled == size_t(cv.bm.Width()) * size_t(cv.bm.Height())) drawLog_->Clear();
        drawLog_->Add(DrawingLog::Kind::FloodFill, x, y, 0, 0, boundary, LoggedState());
    }
    return true;
}

}  // namespace gfx
