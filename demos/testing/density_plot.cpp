/*
 * Draws a density curve pixel by pixel into a plot frame, labels the frame's axes, and tabulates
 * the same curves as numbers. Start fills a DensityPlot, the caller then sets the density and
 * colour, and PlotDensity samples and joins the points through PixelLineTo, which carries the pen
 * from one segment to the next. DensityTable needs no plot state, but repeats the sampling steps
 * so that its x values match the drawn ones.
 */
#include "demos/testing/density_plot.h"

#include <algorithm>

#include "demos/pixel_line.h"
#include "fw/format.h"

namespace demos {

// Resets every field first, so f and color must be set after this call; PlotDensity calls f
// unchecked.
void DensityPlot::Start(gfx::Surface& surface, int W, int H, const gfx::Rect& area, float x0, float x1, float y0,
                        float y1) {
    *this = DensityPlot{};
    dc = &surface;
    Xmax = int16_t(W - 1);
    Ymax = int16_t(H - 1);
    L = int16_t(area.left);
    T = int16_t(area.top);
    PW = int16_t(area.right - area.left);
    PH = int16_t(area.bottom - area.top);
    xmin = x0;
    xmax = x1;
    ymin = y0;
    ymax = y1;
}

void DrawDensityAxisLabels(gfx::Surface& dc, int L, int T, int R, int B, float ymin, float ymax, const float (&v)[7]) {
    // The inner labels sit at rounded sixths of D: with L = 0 and R = 664, D is 600 and they start
    // at 128, 228, 328, 428 and 528.
    const int D = R - L - 64;
    dc.TextOut(L, T - 5, fw::Format("%.2f", ymax));
    dc.TextOut(L, (B + T - 10) / 2, fw::Format("%.2f", ymax * 0.5f));
    dc.TextOut(L, B - 5, fw::Format("%3.0f", ymin));
    dc.TextOut(L + 32, B + 12, fw::Format("%4.1f", v[0]));
    dc.TextOut((D + 3) / 6 + L + 28, B + 12, fw::Format("%5.2f", v[1]));
    dc.TextOut((2 * D + 3) / 6 + L + 28, B + 12, fw::Format("%5.2f", v[2]));
    dc.TextOut((R + L + 1) / 2 - 4, B + 12, fw::Format("%5.2f", v[3]));
    dc.TextOut((4 * D + 3) / 6 + L + 28, B + 12, fw::Format("%5.2f", v[4]));
    dc.TextOut((5 * D + 3) / 6 + L + 28, B + 12, fw::Format("%5.2f", v[5]));
    dc.TextOut(R - 32, B + 12, fw::Format("%4.1f", v[6]));
}

void DensityPlot::PixelLineTo(int x, int y) {
    PixelLine line{dc, color, penX, penY, Xmax, Ymax};
    line.LineTo(x, y);
    penX = line.cx;
    penY = line.cy;
}

int16_t DensityPlot::PlotDensity() {
    // A frame without width or height has nothing to sample (and would divide by zero).
    if (PW <= 0 || PH <= 0) return T;
    // Columns and rows of the grid.
    const int nx = std::min(1024 - 1, int(PW));
    const int step = PW / nx;
    // Centres a curve narrower than its frame: PW = 2000 gives nx = 1023, step = 1 and offX = 488.
    offX = int16_t((PW - step * nx) / 2);
    const int ny = std::min(768 - 1, int(PH));
    baseY = int16_t(((PH / ny) * ny + PH) / 2);
    // Scales.
    const float dx = (xmax - xmin) / float(nx);
    // Both ranges must have a width, since the scales divide by it.
    xscale = float(step) / dx;
    yscale = float(ny) / (ymax - ymin);
    // Start on the base line at the left edge.
    MoveTo(L + offX, T + baseY);
    float x = xmin;
    int lastY = T + baseY;
    // Join the samples that lie in range.
    for (int i = 0; i <= nx; ++i) {
        const float y = f(x);
        // A sample out of range leaves the pen alone, so the next one in range is joined straight
        // to the last point drawn.
        if (ymin <= y && y <= ymax) {
            const int py = baseY - RoundHalfUp(float((y - ymin) * yscale));
            PixelLineTo(L + offX + i * step, T + py);
            lastY = T + py;
        }
        // Summed in float, as in DensityTable; computing x from i in one of them would let the two
        // drift apart.
        x = x + dx;
    }
    // The height the curve ended at.
    return int16_t(lastY);
}

fw::DataTable DensityTable(float xmin, float xmax, int PW, const std::vector<DataCurve>& curves,
                           const std::vector<DataRegion>& regions) {
    fw::DataTable table;
    table.columns = {"x"};
    for (const DataCurve& c : curves) table.columns.push_back(c.name);
    if (PW > 0) {
        // The x values as PlotDensity steps through them.
        const int nx = std::min(1024 - 1, PW);
        const float dx = (xmax - xmin) / float(nx);
        float x = xmin;
        for (int i = 0; i <= nx; ++i) {
            table.Row().Add(double(x));
            for (const DataCurve& c : curves) table.Add(double(c.f(x)));
            x = x + dx;
        }
    }
    for (const DataRegion& r : regions) {
        // Simpson's rule on 2000 panels.
        const int n = 2000;
        const double h = (double(r.upper) - double(r.lower)) / n;
        double sum = double(r.f(r.lower)) + double(r.f(r.upper));
        // Simpson's weights 4, 2, ..., 4 between the end points need an even n.
        for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * double(r.f(float(double(r.lower) + i * h)));
        auto row = [&](const std::string& what, double v) {
            table.Row().Add(r.name + ", " + what).Add(v);
            // Blank cells fill the columns of the second curve onwards.
            for (size_t k = 1; k < curves.size(); ++k) table.Add("");
        };
        row("lower bound", double(r.lower));
        row("upper bound", double(r.upper));
        row("area", sum * h / 3.0);
    }
    return table;
}

}  // namespace demos
