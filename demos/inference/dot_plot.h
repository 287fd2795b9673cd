#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "demos/inference/inference_math.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"

// The pictures Bootstrap and the Randomization Test share: a value axis, the data as round
// dots stacked over it, and a distribution that grows dot by dot below.
namespace demos {

// Values from xmin to xmax across the page from left to right.
struct ValueAxis {
    double xmin = 0.0, xmax = 1.0;
    double step = 1.0;  // between labelled ticks
    int left = 0, right = 1;
    int XOf(double v) const;
};

// Ends rounded out to a step of 1, 2 or 5 times a power of ten, about six steps from lo to hi.
ValueAxis NiceAxis(double lo, double hi, int left, int right);
// The axis line at y, a tick at each step, and the labels under it in the present font and
// text colour; the pen is left as it was.
void DrawValueAxis(gfx::Surface& dc, const ValueAxis& axis, int y, gfx::Color c);
// The decimals Bootstrap writes its numbers with: 3 for a proportion, else 2, or one more
// than the data's axis needs where its steps are finer.
int BootDecimals(BootStatistic statistic, std::span<const double> values);
// A value with as many decimals as the axis's step needs, and one more.
int DecimalsFor(double step);

// A small triangle whose apex (x, apexY) points up at an axis over it.
void DrawPointer(gfx::Surface& dc, int x, int apexY, gfx::Color c);

// The data's dots: radius and the distance from one dot's centre to the next.
constexpr int kDotRadius = 5;
constexpr int kDotPitch = 2 * kDotRadius + 2;

// Where each value's dot stands: columns a pitch wide over the axis, a column's dots stacked
// up from baseY in the values' order; a column taller than maxRows spreads sideways.
std::vector<gfx::Point> StackDots(const ValueAxis& axis, std::span<const double> values, int baseY, int maxRows);
// The most dots one column of StackDots stacks.
int TallestStack(const ValueAxis& axis, std::span<const double> values, int maxRows);

// A round dot: its outline, filled with `fill` or with the ground colour. Drawn over its
// whole square, so drawing another look takes the one before away.
void DrawDot(gfx::Surface& dc, gfx::Point centre, gfx::Color outline, gfx::Color fill);
// A count inside a dot, in the captions' font.
void DrawDotCount(gfx::Surface& dc, gfx::Point centre, int count, gfx::Color c);

// A distribution that grows below the data: small square dots in columns, each dot one value
// or, once a column would rise out of its plot, a round number of them.
class GrowingDots {
public:
    static constexpr int kPitch = 6, kSize = 5;

    // The plot the dots rise in, from its bottom; the axis's left and right are set to match
    // its columns.
    void Reset(const gfx::Rect& plot, ValueAxis& axis);
    int ColumnOf(double v) const;
    // Counts a value, `marked` when it is to stand out (an extreme difference). Returns true
    // when the scale grew and every column must be drawn again.
    bool Add(double v, bool marked);
    // Everything: the plot cleared to the ground, then each column.
    void DrawAll(gfx::Surface& dc, gfx::Color plain, gfx::Color marked) const;
    // One column; its top dot in `top` when given (the newest value).
    void DrawColumn(gfx::Surface& dc, int column, gfx::Color plain, gfx::Color marked,
                    const gfx::Color* top = nullptr) const;
    int PerDot() const { return perDot_; }
    // The top of the tallest column's dots; the plot's bottom when there are none.
    int TallestTop() const;
    int64_t Count() const { return count_; }
    const gfx::Rect& Plot() const { return plot_; }

private:
    int DotsOf(int column) const;
    gfx::Rect plot_;
    double xmin_ = 0.0, xmax_ = 1.0;
    std::vector<int64_t> plain_, marked_;
    int perDot_ = 1;
    int64_t count_ = 0;
};

}  // namespace demos
