#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "fw/data_table.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"
#include "demos/pixel_line.h"

// What the two pegboards (Binomial and Binomial Spinner) share: the board, the ball and
// the bin counts.
namespace demos {

// The shape of a pegboard: a neck, rows of hexagonal pegs between zigzag walls, a row of
// bins and an outer frame whose body is filled. `step` is half a peg's width: the walls
// and the balls move that far sideways at each row.
struct BoardGeometry {
    int16_t rows;
    int16_t step;
    int16_t neck;      // length of the neck below the top
    int16_t binDepth;  // from the last row's level to the bins' floor
    int16_t topHalf;   // half widths of the frame's top and bottom
    int16_t bottomHalf;
    int16_t height;        // of the frame
    int16_t fillX, fillY;  // the body is filled from (hx - fillX, ty + fillY)
};

// The Binomial demonstration's board: eight rows, 547 x 480 pixels.
inline constexpr BoardGeometry kQuincunxBoard{8, 24, 20, 36, 15, 273, 479, 253, 474};
// The Binomial Spinner's board: three rows, 601 x 483 pixels.
inline constexpr BoardGeometry kSpinnerBoard{3, 48, 44, 75, 27, 300, 482, 268, 477};

// Draws the board with its top centre at (hx, ty) in the line's colour; the pegs and the
// body are flood-filled with the surface's current brush up to that colour.
void DrawBoard(PixelLine& line, const BoardGeometry& g, int hx, int ty);
// The same in the board colour, filled with its brush: `line` is left drawing on `dc` in
// that colour, and the surface's brush is put back.
void DrawBoardOn(gfx::Surface& dc, PixelLine& line, const BoardGeometry& g, int hx, int ty);

// The smallest page, keeping the shape of `page`, on which a board of `g` fits whole
// (`page` itself when it is large enough).
gfx::Size PageForBoard(gfx::Size page, const BoardGeometry& g);
// The smallest page, keeping the shape of `page`, at least `minimum` in both directions.
gfx::Size PageAtLeast(gfx::Size page, gfx::Size minimum);

// One falling ball: its centre, its sideways move per sub-step, and the row steps since it
// entered (negative while it waits to enter).
struct Ball {
    int16_t x = 0, y = 0;
    int16_t dx = 0;
    int16_t age = 0;
};

// The five pixels of a ball centred on (x, y).
void DrawBall(gfx::Surface& dc, int x, int y, gfx::Color colour);
// The four pixels where balls enter, at the top of the neck.
void DrawEntryMark(gfx::Surface& dc, int hx, int ty, gfx::Color colour);
// Each bin of a board of `rows` rows, numbered by the moves to the right that land in it,
// with its count and the binomial expectation for `balls` balls going left with
// probability `probLeft` at each peg.
fw::DataTable BinomialTable(std::span<const int16_t> counts, double probLeft, int balls);

// A bin's count as "%*hd" with width 2, top-left at (x, y), in the surface's text colour.
void DrawCount(gfx::Surface& dc, int x, int y, int16_t count);

// Where bin k's count stands on a board whose top centre is (hx, ty).
using CountPlaceFn = gfx::Point (*)(int hx, int ty, int k);
// Every bin's count but the empty ones, at its place, in the mark colour.
void DrawBinCounts(gfx::Surface& dc, std::span<const int16_t> counts, CountPlaceFn place, int hx, int ty);
// A ball landed in the bin whose count stands at `place`: the count goes up by one, the
// old number erased in the ground colour and the new one drawn in `colour`.
void CountLanding(gfx::Surface& dc, gfx::Point place, int16_t& count, gfx::Color colour);
// The bins for a description: "; the bins from left to right hold 3, 0, 5".
std::string BinsWords(std::span<const int16_t> counts);

}  // namespace demos
