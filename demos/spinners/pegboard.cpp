#include "demos/spinners/pegboard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fw/format.h"

namespace demos {

namespace {

int Sign(int64_t a) { return (a > 0) - (a < 0); }

}  // namespace

void PixelLine::LineTo(int xEnd, int yEnd) {
    // Products of two coordinates can pass 16 bits; they are formed in 64.
    int64_t x = xEnd, y = yEnd;
    const int64_t px = cx, py = cy;
    int64_t ax, ay;
    int sx, sy;
    // The clip below moves only the end point, along the line from a current point on the
    // page; from a point off the page it can go round for ever. Such a line is drawn as it
    // stands and the surface drops its pixels off the page.
    const bool onPage = px >= 0 && px <= W1 && py >= 0 && py <= H1;
    // 1. Clip the end point.
    for (;;) {
        ax = std::abs(x - px);
        ay = std::abs(y - py);
        sx = Sign(x - px);
        sy = Sign(y - py);
        if (sx == 0 && sy == 0) return;
        if (!onPage) break;
        if (x < 0) {
            if (ax == 0) return;
            y = py + ((y - py) * px + (sy * ax) / 2) / ax;
            x = 0;
        } else if (y < 0) {
            if (ay == 0) return;
            x = px + ((x - px) * py + (sx * ay) / 2) / ay;
            y = 0;
        } else if (x > W1) {
            if (ax == 0) return;
            y = py + ((y - py) * std::abs(W1 - px) + (sy * ax) / 2) / ax;
            x = W1;
        } else if (y > H1) {
            if (ay == 0) return;
            x = px + ((x - px) * std::abs(H1 - py) + (sx * ay) / 2) / ay;
            y = H1;
        } else {
            break;
        }
    }
    gfx::Surface& s = *dc;
    int64_t qx = px, qy = py;
    // 2.
    s.SetPixel(int(qx), int(qy), color);
    // 3. Along the major axis; an error exactly at its threshold sets both pixels.
    if (ay <= ax) {
        int64_t e = ax;
        qx += sx;
        while (qx != x) {
            e += 2 * ay;
            if (e > 2 * ax) {
                qy += sy;
                e -= 2 * ax;
            } else if (e == 2 * ax) {
                s.SetPixel(int(qx), int(qy), color);
                qy += sy;
                e -= 2 * ax;
            }
            s.SetPixel(int(qx), int(qy), color);
            qx += sx;
        }
    } else {
        int64_t e = ay;
        qy += sy;
        while (qy != y) {
            e += 2 * ax;
            if (e > 2 * ay) {
                qx += sx;
                e -= 2 * ay;
            } else if (e == 2 * ay) {
                s.SetPixel(int(qx), int(qy), color);
                qx += sx;
                e -= 2 * ay;
            }
            s.SetPixel(int(qx), int(qy), color);
            qy += sy;
        }
    }
    // 4.
    cx = int16_t(x);
    cy = int16_t(y);
    s.SetPixel(int(x), int(y), color);
}

void DrawBoard(PixelLine& line, const BoardGeometry& g, int hx, int ty) {
    gfx::Surface& dc = *line.dc;
    const int s = g.step;
    // 1. Neck.
    line.MoveTo(hx - 3, ty);
    line.LineTo(hx - 3, ty + g.neck);
    line.MoveTo(hx + 3, ty);
    line.LineTo(hx + 3, ty + g.neck);
    // 2. Rows: the left wall, the pegs, the right wall.
    int L = hx - 3, R = hx + 3, Y = ty + g.neck;
    for (int r = 1; r <= g.rows; ++r) {
        line.MoveTo(L, Y);
        L = L - s;
        line.LineTo(L, Y + s);
        Y = Y + 2 * s;
        line.LineTo(L, Y);
        for (int j = 0; j <= r - 1; ++j) {
            const int x = L + 2 * s * j;
            line.MoveTo(x + 6, Y);
            line.LineTo(x + s + 3, Y + s - 3);
            line.LineTo(x + 2 * s, Y);
            line.LineTo(x + 2 * s, Y - (s - 3));
            line.LineTo(x + s + 3, Y - (2 * s - 6));
            line.LineTo(x + 6, Y - (s - 3));
            line.LineTo(x + 6, Y);
            dc.FloodFill(x + s + 3, Y, line.color);
        }
        line.MoveTo(R, Y - 2 * s);
        R = R + s;
        line.LineTo(R, Y - s);
        line.LineTo(R, Y);
    }
    // 3. The bins' box, from the current point (R, Y).
    const int b = s - 3;
    line.LineTo(R + b, Y + b);
    line.LineTo(R + b, Y + g.binDepth);
    line.LineTo(L - b, Y + g.binDepth);
    line.LineTo(L - b, Y + b);
    line.LineTo(L, Y);
    // 4. Bin dividers.
    for (int x = L + s + 3; x < R + b; x += 2 * s) {
        line.MoveTo(x, Y + b);
        line.LineTo(x, Y + g.binDepth);
    }
    // 5. Outer frame, and the body around the channel the balls fall in.
    line.MoveTo(hx - 3, ty);
    line.LineTo(hx - g.topHalf, ty);
    line.LineTo(hx - g.bottomHalf, ty + g.height);
    line.LineTo(hx + g.bottomHalf, ty + g.height);
    line.LineTo(hx + g.topHalf, ty);
    line.LineTo(hx + 3, ty);
    dc.FloodFill(hx - g.fillX, ty + g.fillY, line.color);
}

gfx::Size PageForBoard(gfx::Size page, const BoardGeometry& g) {
    return PageAtLeast(page, gfx::Size{2 * g.bottomHalf + 1, g.height + 1});
}

gfx::Size PageAtLeast(gfx::Size page, gfx::Size minimum) {
    const int64_t minW = minimum.cx, minH = minimum.cy;
    const int64_t W = std::max(page.cx, 1), H = std::max(page.cy, 1);
    if (W >= minW && H >= minH) return page;
    // Grow both sides by the larger of the two factors, rounding up.
    if (minW * H >= minH * W) return gfx::Size{int(minW), int((H * minW + W - 1) / W)};
    return gfx::Size{int((W * minH + H - 1) / H), int(minH)};
}

void DrawBall(gfx::Surface& dc, int x, int y, gfx::Color colour) {
    dc.SetPixel(x, y, colour);
    dc.SetPixel(x - 1, y, colour);
    dc.SetPixel(x + 1, y, colour);
    dc.SetPixel(x, y - 1, colour);
    dc.SetPixel(x, y + 1, colour);
}

void DrawEntryMark(gfx::Surface& dc, int hx, int ty, gfx::Color colour) {
    dc.SetPixel(hx, ty, colour);
    dc.SetPixel(hx - 1, ty, colour);
    dc.SetPixel(hx + 1, ty, colour);
    dc.SetPixel(hx, ty + 1, colour);
}

void DrawCount(gfx::Surface& dc, int x, int y, int16_t count) { dc.TextOut(x, y, fw::Format("%*hd", 2, count)); }

fw::DataTable BinomialTable(std::span<const int16_t> counts, double probLeft, int balls) {
    const int rows = int(counts.size()) - 1;
    fw::DataTable table;
    table.columns = {"bin (moves right)", "count (balls)", "expected count (balls)"};
    double choose = 1.0;   // rows over k
    for (int k = 0; k <= rows; ++k) {
        const double p = choose * std::pow(1.0 - probLeft, k) * std::pow(probLeft, rows - k);
        table.Row().Add(k).Add(int(counts[size_t(k)])).Add(double(balls) * p);
        choose = choose * double(rows - k) / double(k + 1);
    }
    return table;
}

}  // namespace demos
