/*
 * Sets out the page of a scatterplot, squeezes plot coordinates into its inner rectangle within
 * fixed limits, and repaints the views that share a document.
 */
#include "demos/correlation/scatter_layout.h"

#include <algorithm>
#include <cmath>

#include "fw/app.h"

namespace demos::scatter {

namespace {

// A span used as a divisor: a page of one pixel has none.
int64_t Span(int64_t n) { return n != 0 ? n : 1; }

int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, -1'000'000'000, 1'000'000'000)); }

}  // namespace

Layout MakeLayout(int W, int H, int h, int unit) {
    Layout l;
    l.W = W;
    l.H = H;
    l.h = h;
    l.unit = unit;
    l.PH = H - 1 - h;
    l.x0 = 2 * unit;
    l.x1 = (W - 1) - unit;
    l.y0 = 2 * h - h / 2;
    l.y1 = (H - 1 - h) - h / 2;
    return l;
}

// With W = 641, x0 = 16 and x1 = 632, plot column 320 lands at 616 * 320 / 640 + 16 = 324.
int Layout::MapX(int64_t a) const { return Clamp(int64_t(x1 - x0) * a / Span(W - 1) + x0); }

int Layout::MapY(int64_t a) const { return Clamp(int64_t(y1 - y0) * a / Span(H - 1) + y0); }

int TruncToInt(double v) {
    // Caught first, since clamp would pass NaN on to an undefined cast.
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -1.0e8, 1.0e8));
}

void UpdateAllViews(const fw::Document& doc) {
    if (!fw::App::Exists()) return;
    for (const auto& frame : fw::App::Get().Frames()) {
        if (&frame->GetDocument() == &doc) frame->GetView().Invalidate(true);
    }
}

}  // namespace demos::scatter
