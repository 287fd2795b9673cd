#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fw/data_table.h"
#include "gfx/color.h"
#include "gfx/surface.h"

namespace demos {

using DensityFn = float (*)(float x);

// The plot state of one hypothesis-testing demonstration: a pen of its own, drawn
// pixel by pixel with PixelLine, and the sampling of a density into a plot frame. Each demonstration
// type keeps one of these at module level.
struct DensityPlot {
    gfx::Surface* dc = nullptr;
    int16_t penX = 0, penY = 0;  // pen position (x, y)
    int16_t Xmax = 0, Ymax = 0;  // clip limits W - 1, H - 1
    gfx::Color color;            // current pixel colour
    DensityFn f = nullptr;
    int16_t L = 0, T = 0, PW = 0, PH = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int16_t offX = 0, baseY = 0;  // results of the last PlotDensity
    float xscale = 0, yscale = 0;

    // A fresh plot on `dc`, a page of W x H, into the curve area `area` over the ranges given;
    // the density and the colour are the caller's to set.
    void Start(gfx::Surface& dc, int W, int H, const gfx::Rect& area, float x0, float x1, float y0, float y1);
    void MoveTo(int x, int y) {
        penX = int16_t(x);
        penY = int16_t(y);
    }
    // PixelLine::LineTo from the pen, clipped to 0..Xmax, 0..Ymax.
    void PixelLineTo(int x, int y);
    // Samples f over xmin..xmax into the frame and joins the points; returns the y of
    // the last point drawn.
    int16_t PlotDensity();
};

// A figure's axis labels around its frame (L, T) to (R, B): the density's maximum, half of
// it and its minimum up the left side, the seven x values `v` along the bottom.
void DrawDensityAxisLabels(gfx::Surface& dc, int L, int T, int R, int B, float ymin, float ymax, const float (&v)[7]);

// The data of a figure: each curve at the x values PlotDensity samples over a frame PW
// wide, then each shaded region's bounds and area (integrated in double precision).
struct DataCurve {
    std::string name;  // "density under H0"
    std::function<float(float)> f;
};
struct DataRegion {
    std::string name;  // "right tail"
    float lower, upper;
    std::function<float(float)> f;
};
fw::DataTable DensityTable(float xmin, float xmax, int PW, const std::vector<DataCurve>& curves,
                           const std::vector<DataRegion>& regions);

// round(v): add 0.5 and truncate toward zero.
inline int RoundHalfUp(double v) { return int(v + 0.5); }

}  // namespace demos
