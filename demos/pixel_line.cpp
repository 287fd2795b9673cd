#include "demos/pixel_line.h"

#include <cstdlib>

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
    // Clip the end point.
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
    // The start point.
    s.SetPixel(int(qx), int(qy), color);
    // Along the major axis; an error exactly at its threshold sets both pixels.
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
    // The end point, which becomes the current point.
    cx = int16_t(x);
    cy = int16_t(y);
    s.SetPixel(int(x), int(y), color);
}

}  // namespace demos
