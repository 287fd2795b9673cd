#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "demos/spinners/quin.h"
#include "demos/spinners/pegboard.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kGreen = gfx::RGB(0, 168, 0);

// The pixels one LineTo sets on a 50 x 50 page shown one to one, and where it leaves the
// current point.
Pixels DrawLine(gfx::Point from, gfx::Point to, gfx::Point* current) {
    gfx::Bitmap bm(50, 50);
    bm.Fill(kGrey);
    gfx::Surface dc(bm, gfx::Size{50, 50});
    demos::PixelLine line;
    line.dc = &dc;
    line.color = kGreen;
    line.W1 = 49;
    line.H1 = 49;
    line.MoveTo(from.x, from.y);
    line.LineTo(to.x, to.y);
    *current = gfx::Point{line.cx, line.cy};
    Pixels out;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            if (bm.At(x, y) == kGreen) out.insert({x, y});
        }
    }
    return out;
}

TEST(PixelLine, StepsClipsAndSetsBothPixelsAtATie) {
    const struct {
        const char* what;
        gfx::Point from, to;
        Pixels pixels;
        gfx::Point current;
    } cases[] = {
        // e = 4, then 8 = 2 ax at x = 1 and x = 3: both rows are set there.
        {"x-major ties", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}}, {4, 2}},
        {"y-major ties", {0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}}, {2, 4}},
        {"diagonal, one pixel a step", {10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}, {13, 13}},
        {"backwards along x", {8, 3}, {5, 3}, {{5, 3}, {6, 3}, {7, 3}, {8, 3}}, {5, 3}},
        {"no length: nothing", {5, 5}, {5, 5}, {}, {5, 5}},
        // y = 10 + (20 x 10 + 20 div 2) div 20 = 20 at x = 0.
        {"end left of the page",
         {10, 10},
         {-10, 30},
         {{10, 10}, {9, 11}, {8, 12}, {7, 13}, {6, 14}, {5, 15}, {4, 16}, {3, 17}, {2, 18}, {1, 19}, {0, 20}},
         {0, 20}},
        // x = 10 + (10 x 9 + 20 div 2) div 20 = 15 at y = 49; then the y-major steps.
        {"end below the page",
         {10, 40},
         {20, 60},
         {{10, 40}, {11, 41}, {11, 42}, {12, 43}, {12, 44}, {13, 45}, {13, 46}, {14, 47}, {14, 48}, {15, 49}},
         {15, 49}},
        // Clipping from a point off the page would go round for ever; this line lies below
        // the page, so nothing on it is set.
        {"start off the page", {-22, 54}, {53, 108}, {}, {53, 108}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::Point current;
        EXPECT_EQ(DrawLine(c.from, c.to, &current), c.pixels);
        EXPECT_EQ(current.x, c.current.x);
        EXPECT_EQ(current.y, c.current.y);
    }
}

// --- The board, held against its outline as polygons -----------------------------------

struct P {
    double x, y;
};
using Polygon = std::vector<P>;

bool Inside(const Polygon& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double DistanceToSegment(P a, P b, double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// The eight-row board around (hx, ty) as its description gives it: the outer frame, the
// channel the balls fall in, the pegs, and the bin dividers (lines only).
struct Board {
    Polygon frame, channel;
    std::vector<Polygon> pegs;
    std::vector<std::pair<P, P>> dividers;

    Board(int hx, int ty) {
        frame = {{hx - 15.0, ty + 0.0}, {hx - 273.0, ty + 479.0}, {hx + 273.0, ty + 479.0}, {hx + 15.0, ty + 0.0}};
        Polygon left = {{hx - 3.0, ty + 0.0}, {hx - 3.0, ty + 20.0}};
        Polygon right = {{hx + 3.0, ty + 0.0}, {hx + 3.0, ty + 20.0}};
        for (int r = 1; r <= 8; ++r) {
            const double wall = 3 + 24 * r, Y = ty + 20 + 48 * r;
            left.push_back({hx - wall, Y - 24});
            left.push_back({hx - wall, Y});
            right.push_back({hx + wall, Y - 24});
            right.push_back({hx + wall, Y});
            for (int j = 0; j < r; ++j) {
                const double x = hx - wall + 48 * j;
                pegs.push_back(
                    {{x + 6, Y}, {x + 27, Y + 21}, {x + 48, Y}, {x + 48, Y - 21}, {x + 27, Y - 42}, {x + 6, Y - 21}});
            }
        }
        channel = left;
        channel.push_back({hx - 216.0, ty + 425.0});
        channel.push_back({hx - 216.0, ty + 440.0});
        channel.push_back({hx + 216.0, ty + 440.0});
        channel.push_back({hx + 216.0, ty + 425.0});
        channel.insert(channel.end(), right.rbegin(), right.rend());
        for (int x = hx - 168; x < hx + 216; x += 48) {
            dividers.push_back({{x + 0.0, ty + 425.0}, {x + 0.0, ty + 440.0}});
        }
    }

    bool Green(double x, double y) const {
        for (const auto& p : pegs) {
            if (Inside(p, x, y)) return true;
        }
        return Inside(frame, x, y) && !Inside(channel, x, y);
    }

    double DistanceToOutline(double x, double y) const {
        double d = 1e9;
        auto edges = [&](const Polygon& poly) {
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                d = std::min(d, DistanceToSegment(poly[j], poly[i], x, y));
            }
        };
        edges(frame);
        edges(channel);
        for (const auto& p : pegs) edges(p);
        for (const auto& [a, b] : dividers) d = std::min(d, DistanceToSegment(a, b, x, y));
        return d;
    }
};

TEST(Pegboard, FillsColourTheBodyAndPegsAndNothingElse) {
    const struct {
        gfx::Size page, window;
    } cases[] = {
        {{1024, 700}, {1024, 700}},
        {{1024, 700}, {512, 350}},
        {{1024, 700}, {205, 140}},  // the smallest a demonstration window can be dragged
        {{1024, 700}, {1536, 1050}},
        {{1024, 700}, {1300, 600}},
        {{547, 480}, {547, 480}},  // the board just fits
        {demos::QuinPage({640, 442}), {640, 442}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.cx) + "x" + std::to_string(c.window.cy) + " showing " +
                     std::to_string(c.page.cx) + "x" + std::to_string(c.page.cy));
        gfx::Bitmap bm(c.window.cx, c.window.cy);
        bm.Fill(kGrey);
        gfx::Surface dc(bm, c.page);
        dc.SelectBrush(gfx::Brush::Solid(kGreen));
        demos::PixelLine line;
        line.dc = &dc;
        line.color = kGreen;
        line.W1 = int16_t(c.page.cx - 1);
        line.H1 = int16_t(c.page.cy - 1);
        const int hx = c.page.cx / 2, ty = (c.page.cy - 479) / 2;
        demos::DrawBoard(line, demos::kQuincunxBoard, hx, ty);

        const Board board(hx, ty);
        // A device pixel covers this many logical ones: points nearer an outline than that
        // may share its pixel.
        const double cover = std::max({1.0, double(c.page.cx) / c.window.cx, double(c.page.cy) / c.window.cy});
        const double margin = 1.5 + 1.5 * cover;
        int wrong = 0, body = 0, checked = 0;
        for (int y = 0; y < c.page.cy; y += 3) {
            for (int x = 0; x < c.page.cx; x += 3) {
                if (board.DistanceToOutline(x, y) < margin) continue;
                const bool green = board.Green(x, y);
                ++checked;
                body += green;
                if ((dc.GetPixel(x, y) == kGreen) != green && ++wrong <= 5) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") should be " << (green ? "green" : "grey");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // The probes reached into the body and the pegs, and beyond them.
        EXPECT_GT(body, 1000);
        EXPECT_GT(checked - body, 1000);
    }
}

TEST(Pegboard, PageGrowsOnlyWhenTheBoardDoesNotFit) {
    const struct {
        gfx::Size page, expected;
    } cases[] = {
        {{1024, 700}, {1024, 700}},
        {{547, 480}, {547, 480}},
        {{640, 442}, {696, 480}},  // 640 x 480 / 442 = 695.02, rounded up
        {{500, 600}, {547, 657}},  // 600 x 547 / 500 = 656.4
        {{546, 479}, {548, 480}},  // 546 x 480 / 479 = 547.1
        // Too flat or too narrow to keep its shape within the largest side.
        {{700, 1}, {gfx::kMaxSide, 480}},
        {{1, 700}, {547, gfx::kMaxSide}},
        {{16384, 1}, {gfx::kMaxSide, 480}},
    };
    for (const auto& c : cases) {
        const gfx::Size got = demos::PageForBoard(c.page, demos::kQuincunxBoard);
        EXPECT_EQ(got.cx, c.expected.cx) << c.page.cx << "x" << c.page.cy;
        EXPECT_EQ(got.cy, c.expected.cy) << c.page.cx << "x" << c.page.cy;
    }
}

}  // namespace
