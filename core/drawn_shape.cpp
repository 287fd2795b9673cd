/*
 * Turns a row of bar heights over -5 to 5 into a density that can be written as text, measured and
 * sampled. Shapes come from FlatShape, Rebarred or ParseShape. To sample one, the caller takes its
 * sums from Cumulative once and passes them with the same shape to DrawFromShape, which then need
 * not add the heights up for each value.
 */
#include "core/drawn_shape.h"

#include <algorithm>
#include <cmath>

#include "core/data_reader.h"
#include "core/random.h"
#include "fw/data_table.h"
#include "fw/format.h"

namespace core {

namespace {
bool g_askDrawing = true;
}  // namespace

void AskDrawing(bool on) { g_askDrawing = on; }
bool DrawingAsked() { return g_askDrawing; }

DrawnShape FlatShape(int bars) {
    DrawnShape s;
    s.heights.assign(size_t(std::clamp(bars, kMinBars, kMaxBars)), kMaxBarHeight / 2.0);
    return s;
}

// Heights are copied, not averaged: from 30 bars to 10, new bar 0 looks at 0.5 * 30 / 10 = 1.5 and
// takes old bar 1, so old bars 0 and 2 are dropped.
DrawnShape Rebarred(const DrawnShape& shape, int bars) {
    bars = std::clamp(bars, kMinBars, kMaxBars);
    if (shape.heights.empty()) return FlatShape(bars);
    if (int(shape.heights.size()) == bars) return shape;
    DrawnShape out;
    const size_t from = shape.heights.size();
    for (int i = 0; i < bars; ++i) {
        // The old bar under the new one's middle.
        const size_t k = std::min(from - 1, size_t((double(i) + 0.5) * double(from) / double(bars)));
        out.heights.push_back(shape.heights[k]);
    }
    return out;
}

bool ParseShape(std::string_view text, DrawnShape* out, std::string* error) {
    DrawnShape s;
    size_t start = 0;
    // With <= a trailing comma still yields an empty last cell, and an empty text yields one too;
    // both go to ParseDataNumber.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view cell = text.substr(start, end - start);
        double h = 0.0;
        std::string why;
        if (!ParseDataNumber(cell, false, &h, &why)) {
            *error = fw::Format("Bar %ld: \"%s\" is not a number.", long(s.heights.size() + 1),
                                fw::Printable(cell, 20).c_str());
            return false;
        }
        if (h < 0.0 || h > kMaxBarHeight) {
            *error = fw::Format("Bar %ld: the heights run from 0 to 10.", long(s.heights.size() + 1));
            return false;
        }
        s.heights.push_back(h);
        // One bar too many ends the reading early, and the count check below refuses the shape.
        if (s.heights.size() > size_t(kMaxBars)) break;
        start = end + 1;
        if (end == text.size()) break;
    }
    if (s.heights.size() < size_t(kMinBars) || s.heights.size() > size_t(kMaxBars)) {
        *error = fw::Format("A drawn shape has %d to %d bars.", kMinBars, kMaxBars);
        return false;
    }
    if (std::all_of(s.heights.begin(), s.heights.end(), [](double h) { return h == 0.0; })) {
        *error = fw::Format("A drawn shape needs a bar above 0.");
        return false;
    }
    *out = std::move(s);
    return true;
}

std::string ShapeText(const DrawnShape& shape) {
    std::string text;
    for (size_t i = 0; i < shape.heights.size(); ++i) {
        if (i > 0) text += ",";
        text += fw::NumberText(shape.heights[i]);
    }
    return text;
}

// The equal widths cancel, so the heights serve as weights: a bar from a to b has mean (a + b) / 2
// and mean square (a*a + a*b + b*b) / 3. Ten equal bars give 0 and 25/3, an sd of about 2.89.
ShapeMoments MomentsOf(const DrawnShape& shape) {
    const double n = double(shape.heights.size()), w = double(DrawnShape::kHigh - DrawnShape::kLow) / n;
    double area = 0.0, m1 = 0.0, m2 = 0.0;
    for (size_t i = 0; i < shape.heights.size(); ++i) {
        const double a = double(DrawnShape::kLow) + double(i) * w, b = a + w, p = shape.heights[i];
        area += p;
        m1 += p * (a + b) / 2.0;
        m2 += p * (a * a + a * b + b * b) / 3.0;
    }
    ShapeMoments m;
    if (area <= 0.0) return m;
    m.mean = m1 / area;
    // Rounding can take the difference just below 0, where sqrt would give NaN.
    m.sd = std::sqrt(std::max(0.0, m2 / area - m.mean * m.mean));
    return m;
}

std::vector<double> Cumulative(const DrawnShape& shape) {
    std::vector<double> c;
    double sum = 0.0;
    for (double h : shape.heights) c.push_back(sum += h);
    return c;
}

float DrawFromShape(const DrawnShape& shape, const std::vector<double>& cumulative) {
    // 30 bits for the bar, 15 for the place within it.
    const double u = (double((uint32_t(NextRandom()) << 15) | uint32_t(NextRandom())) + 0.5) / 1073741824.0;
    const double target = u * cumulative.back();
    // The first sum above target picks the bar. A bar of height 0 repeats the sum before it and so
    // is passed over: sums 2, 2, 4 with target 2 give bar 2.
    const size_t k = std::min(
        size_t(std::upper_bound(cumulative.begin(), cumulative.end(), target) - cumulative.begin()),
        shape.heights.size() - 1);
    const double w = double(DrawnShape::kHigh - DrawnShape::kLow) / double(shape.heights.size());
    const double v = (double(NextRandom()) + 0.5) / 32768.0;
    return float(double(DrawnShape::kLow) + (double(k) + v) * w);
}

}  // namespace core
