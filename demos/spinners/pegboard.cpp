/*
 * Draws a pegboard, its balls and its bin counts, and works out page sizes and expected binomial
 * counts. The board is built from one BoardGeometry, each part starting where the last one ended,
 * so walls, pegs and bins line up. Counts, line and surface belong to the caller. Fills are
 * bounded by the line's colour, and the count functions leave the surface's text colour changed.
 */
#include "demos/spinners/pegboard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/palette.h"
#include "fw/format.h"

namespace demos {

// Needs line.dc set, and line.color equal to the colour the outlines are drawn in, since the fills
// stop there.
void DrawBoard(PixelLine& line, const BoardGeometry& g, int hx, int ty) {
    gfx::Surface& dc = *line.dc;
    const int s = g.step;
    // Neck.
    line.MoveTo(hx - 3, ty);
    line.LineTo(hx - 3, ty + g.neck);
    line.MoveTo(hx + 3, ty);
    line.LineTo(hx + 3, ty + g.neck);
    // Rows: the left wall, the pegs, the right wall.
    int L = hx - 3, R = hx + 3, Y = ty + g.neck;
    // Each row moves the walls out by s and down by 2 * s, leaving gaps centred at hx - r * s + 2
    // * s * k. With s = 24, the eighth row's gaps run from hx - 192 to hx + 192, 48 apart.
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
            // The hexagon must be closed before its centre is filled, or the fill would run out
            // into the channel.
            dc.FloodFill(x + s + 3, Y, line.color);
        }
        // The right wall comes last in the row because the bins' box continues from its end.
        line.MoveTo(R, Y - 2 * s);
        R = R + s;
        line.LineTo(R, Y - s);
        line.LineTo(R, Y);
    }
    // The bins' box, from the current point (R, Y).
    const int b = s - 3;
    line.LineTo(R + b, Y + b);
    line.LineTo(R + b, Y + g.binDepth);
    line.LineTo(L - b, Y + g.binDepth);
    line.LineTo(L - b, Y + b);
    line.LineTo(L, Y);
    // Bin dividers.
    for (int x = L + s + 3; x < R + b; x += 2 * s) {
        // Each divider hangs from the lower tip of a last-row peg, midway between two gaps.
        line.MoveTo(x, Y + b);
        line.LineTo(x, Y + g.binDepth);
    }
    // Outer frame, and the body around the channel the balls fall in.
    line.MoveTo(hx - 3, ty);
    line.LineTo(hx - g.topHalf, ty);
    line.LineTo(hx - g.bottomHalf, ty + g.height);
    line.LineTo(hx + g.bottomHalf, ty + g.height);
    line.LineTo(hx + g.topHalf, ty);
    line.LineTo(hx + 3, ty);
    // Filled last: the walls and the bins' box now keep the fill out of the channel.
    dc.FloodFill(hx - g.fillX, ty + g.fillY, line.color);
}

void DrawBoardOn(gfx::Surface& dc, PixelLine& line, const BoardGeometry& g, int hx, int ty) {
    const gfx::Brush oldBrush = dc.SelectBrush(gfx::Brush::Solid(core::Colours().board));
    line.dc = &dc;
    line.color = core::Colours().board;
    DrawBoard(line, g, hx, ty);
    dc.SelectBrush(oldBrush);
}

gfx::Size PageForBoard(gfx::Size page, const BoardGeometry& g) {
    // The frame includes both end pixels, hence the + 1: half width 273 needs 547 columns.
    return PageAtLeast(page, gfx::Size{2 * g.bottomHalf + 1, g.height + 1});
}

gfx::Size PageAtLeast(gfx::Size page, gfx::Size minimum) {
    const int64_t minW = minimum.cx, minH = minimum.cy;
    const int64_t W = std::max(page.cx, 1), H = std::max(page.cy, 1);
    if (W >= minW && H >= minH) return page;
    // Grow both sides by the larger of the two factors, rounding up. A very narrow or flat
    // page would grow past what 16-bit coordinates hold: that side stops at the largest.
    auto cap = [](int64_t side) { return int(std::min<int64_t>(side, gfx::kMaxSide)); };
    // Compares minW / W with minH / H by cross-multiplying in 64 bits. For a 400 x 300 page and a
    // 547 x 480 minimum, 164100 < 192000, so height decides and the page becomes 640 x 480.
    if (minW * H >= minH * W) return gfx::Size{int(minW), cap((H * minW + W - 1) / W)};
    return gfx::Size{cap((W * minH + H - 1) / H), int(minH)};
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

void DrawBinCounts(gfx::Surface& dc, std::span<const int16_t> counts, CountPlaceFn place, int hx, int ty) {
    dc.SetTextColor(core::Colours().mark);
    for (int k = 0; k < int(counts.size()); ++k) {
        if (counts[size_t(k)] == 0) continue;
        const gfx::Point p = place(hx, ty, k);
        DrawCount(dc, p.x, p.y, counts[size_t(k)]);
    }
}

void CountLanding(gfx::Surface& dc, gfx::Point place, int16_t& count, gfx::Color colour) {
    // The old number is erased by redrawing the same digits, so this must precede the increment.
    // Zero was never drawn.
    if (count != 0) {
        dc.SetTextColor(core::Colours().ground);
        DrawCount(dc, place.x, place.y, count);
    }
    count = int16_t(count + 1);
    dc.SetTextColor(colour);
    DrawCount(dc, place.x, place.y, count);
}

std::string BinsWords(std::span<const int16_t> counts) {
    std::string text = "; the bins from left to right hold ";
    for (size_t k = 0; k < counts.size(); ++k) text += fw::Format(k == 0 ? "%hd" : ", %hd", counts[k]);
    return text;
}

fw::DataTable BinomialTable(std::span<const int16_t> counts, double probLeft, int balls) {
    const int rows = int(counts.size()) - 1;
    fw::DataTable table;
    table.columns = {"bin (moves right)", "count (balls)", "expected count (balls)"};
    double choose = 1.0;  // rows over k
    for (int k = 0; k <= rows; ++k) {
        const double p = choose * std::pow(1.0 - probLeft, k) * std::pow(probLeft, rows - k);
        table.Row().Add(k).Add(int(counts[size_t(k)])).Add(double(balls) * p);
        // Steps to the next binomial coefficient without factorials: for eight rows 1, 8, 28, 56,
        // 70. At k = rows the factor is zero, and the loop ends.
        choose = choose * double(rows - k) / double(k + 1);
    }
    return table;
}

}  // namespace demos
