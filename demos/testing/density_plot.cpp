#include "demos/testing/density_plot.h"

#include <algorithm>

#include "demos/pixel_line.h"

namespace demos {

void DensityPlot::PixelLineTo(int x, int y) {
    PixelLine line{dc, color, penX, penY, Xmax, Ymax};
    line.LineTo(x, y);
    penX = line.cx;
    penY = line.cy;
}

int16_t DensityPlot::PlotDensity() {
    // A frame without width or height has nothing to sample (and would divide by zero).
    if (PW <= 0 || PH <= 0) return T;
    // 1.-2. Columns and rows of the grid.
    const int nx = std::min(1024 - 1, int(PW));
    const int step = PW / nx;
    offX = int16_t((PW - step * nx) / 2);
    const int ny = std::min(768 - 1, int(PH));
    baseY = int16_t(((PH / ny) * ny + PH) / 2);
    // 3. Scales.
    const float dx = (xmax - xmin) / float(nx);
    xscale = float(step) / dx;
    yscale = float(ny) / (ymax - ymin);
    // 4. Start on the base line at the left edge.
    MoveTo(L + offX, T + baseY);
    float x = xmin;
    int lastY = T + baseY;
    // 5. Join the samples that lie in range.
    for (int i = 0; i <= nx; ++i) {
        const float y = f(x);
        if (ymin <= y && y <= ymax) {
            const int py = baseY - RoundHalfUp(float((y - ymin) * yscale));
            PixelLineTo(L + offX + i * step, T + py);
            lastY = T + py;
        }
        x = x + dx;
    }
    // 6. The height the curve ended at.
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
        for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * double(r.f(float(double(r.lower) + i * h)));
        auto row = [&](const std::string& what, double v) {
            table.Row().Add(r.name + ", " + what).Add(v);
            for (size_t k = 1; k < curves.size(); ++k) table.Add("");
        };
        row("lower bound", double(r.lower));
        row("upper bound", double(r.upper));
        row("area", sum * h / 3.0);
    }
    return table;
}

}  // namespace demos
