#pragma once
#include <cstdint>

#include "fw/document.h"
#include "gfx/color.h"

// What the Correlation and Regression scatterplots share: the page layout, the squeeze
// of plot coordinates into the inner rectangle, and repainting a document's views.
namespace demos::scatter {


// Layout values of one paint; `unit` is the character width the demonstration uses
// (maximum width for Correlation, average width for Regression).
struct Layout {
    int W = 0, H = 0, h = 0, unit = 0;
    int PH = 0;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    // Plot coordinate -> inner rectangle. 64-bit intermediates, so that a line end far
    // off the page cannot overflow.
    int MapX(int64_t a) const;
    int MapY(int64_t a) const;
};

Layout MakeLayout(int W, int H, int h, int unit);

// trunc of a real that may lie far off the page: limited to a range every coordinate
// calculation can carry (NaN gives 0).
int TruncToInt(double v);

// Asks every view of `doc` to repaint (erasing first).
void UpdateAllViews(const fw::Document& doc);

}  // namespace demos::scatter
