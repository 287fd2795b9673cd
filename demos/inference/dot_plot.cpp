/*
 * Turns values into pixels: a rounded axis, the data as stacked round dots, and a distribution
 * kept as counts per column. A ValueAxis holds both the range of values and the range of pixels,
 * and ticks and dots are placed from the same one, so they line up. The stacked dots are worked
 * out afresh from the values at each call, whereas GrowingDots keeps counts and a scale between
 * calls. It needs Reset before Add counts anything, and when Add returns true the dots already on
 * the screen no longer fit the scale and DrawAll must follow.
 */
#include "demos/inference/dot_plot.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "core/captions.h"
#include "core/palette.h"
#include "fw/format.h"
#include "gfx/saved_state.h"

namespace demos {

int ValueAxis::XOf(double v) const {
    // Needs xmax above xmin, which NiceAxis sees to by adding a step where the rounded ends meet.
    const double t = (v - xmin) / (xmax - xmin);
    const double x = double(left) + t * double(right - left);
    // Clamped while still a double, so a value far outside the axis lands on its end instead of
    // overflowing the int.
    return int(std::lround(std::clamp(x, double(left), double(right))));
}

ValueAxis NiceAxis(double lo, double hi, int left, int right) {
    if (!(hi > lo)) {
        // Equal ends leave no range to divide. A lone 172 is padded by 17.2 to 154.8 and 189.2,
        // which then round out to 150 and 190 with a step of 10.
        const double pad = std::max(1.0, std::fabs(lo) * 0.1);
        lo -= pad;
        hi += pad;
    }
    // Heights from 158 to 186 give a raw step of 4.67 and a power of 1; 1 and 2 are too small, so
    // the step is 5 and the axis runs from 155 to 190.
    const double raw = (hi - lo) / 6.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    ValueAxis axis;
    axis.step = step;
    // The small slack keeps an end that already is a multiple of the step where it is. In doubles
    // 0.3 / 0.1 falls just below 3, and a bare floor would start the axis a whole step early.
    axis.xmin = std::floor(lo / step + 1e-9) * step;
    axis.xmax = std::ceil(hi / step - 1e-9) * step;
    if (axis.xmax <= axis.xmin) axis.xmax = axis.xmin + step;
    axis.left = left;
    axis.right = right;
    return axis;
}

int DecimalsFor(double step) {
    // Counts the tens needed to bring the step up to 1, at most four: 0.05 takes two. The bound is
    // 0.999 because the product may fall just short of 1.
    int d = 0;
    while (d < 4 && step * std::pow(10.0, d) < 0.999) ++d;
    return d;
}

void DrawValueAxis(gfx::Surface& dc, const ValueAxis& axis, int y, gfx::Color c) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(c));
    const gfx::Color text = dc.SetTextColor(c);
    dc.MoveTo(axis.left, y);
    dc.LineTo(axis.right + 1, y);
    const int decimals = DecimalsFor(axis.step);
    // Ticks are counted as whole numbers and each is computed from xmin, so rounding errors do not
    // pile up and the last tick is not lost.
    const int steps = int(std::lround((axis.xmax - axis.xmin) / axis.step));
    for (int k = 0; k <= steps; ++k) {
        const double v = axis.xmin + double(k) * axis.step;
        const int x = axis.XOf(v);
        dc.MoveTo(x, y);
        dc.LineTo(x, y + 5);
        // A tick that misses zero by a rounding error is written as plain 0, since a tiny negative
        // would print with a minus sign.
        const std::string label = fw::Format("%.*f", decimals, std::fabs(v) < axis.step * 1e-9 ? 0.0 : v);
        dc.TextOut(x - dc.GetTextExtent(label).cx / 2, y + 7, label);
    }
    dc.SetTextColor(text);
}

int BootDecimals(BootStatistic statistic, std::span<const double> values) {
    if (statistic == BootStatistic::Proportion) return 3;
    if (values.empty()) return 2;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Only the step is used, so the pixel ends 0 and 1 are arbitrary. A step of 0.005 needs three
    // decimals and so gives four.
    return std::max(2, DecimalsFor(NiceAxis(*lo, *hi, 0, 1).step) + 1);
}

namespace {

// The index is the value's place in the caller's list, which lets StackDots sort freely and still
// return its points in the caller's order.
struct Placed {
    int column;
    double value;
    size_t index;
};

std::vector<Placed> Columns(const ValueAxis& axis, std::span<const double> values) {
    const int columns = std::max(1, (axis.right - axis.left) / kDotPitch);
    std::vector<Placed> placed;
    for (size_t i = 0; i < values.size(); ++i) {
        const double t = (values[i] - axis.xmin) / (axis.xmax - axis.xmin);
        // Rounding to the nearest column makes 0 and `columns` both possible, one place more than
        // there are pitches, so dots can stand on either end of the axis.
        placed.push_back({std::clamp(int(std::lround(t * double(columns))), 0, columns), values[i], i});
    }
    // Within a column the smallest value comes first and so lands lowest; the stable sort leaves
    // equal values in the order given.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.column != b.column ? a.column < b.column : a.value < b.value;
    });
    return placed;
}

}  // namespace

std::vector<gfx::Point> StackDots(const ValueAxis& axis, std::span<const double> values, int baseY, int maxRows) {
    const int columns = std::max(1, (axis.right - axis.left) / kDotPitch);
    // The pitch that fits the axis exactly: 100 pixels hold 8 columns of 12.5, not of 12.
    const double width = double(axis.right - axis.left) / double(columns);
    std::vector<gfx::Point> at(values.size());
    const std::vector<Placed> placed = Columns(axis, values);
    maxRows = std::max(1, maxRows);
    for (size_t from = 0; from < placed.size();) {
        size_t to = from;
        while (to < placed.size() && placed[to].column == placed[from].column) ++to;
        const int count = int(to - from);
        // Dots side by side in each row, rounded up so that the rows stay within maxRows: 25 dots
        // with 10 rows allowed go 3 abreast and fill 9 rows.
        const int wide = (count + maxRows - 1) / maxRows;
        const int cx = axis.left + int(std::lround(double(placed[from].column) * width));
        for (int k = 0; k < count; ++k) {
            const int sub = k % wide, row = k / wide;
            // Centres the row on its column: three abreast stand at -12, 0 and +12, two at -6 and
            // +6.
            const int x = cx + (2 * sub - (wide - 1)) * kDotPitch / 2;
            at[placed[from + size_t(k)].index] = gfx::Point{x, baseY - kDotRadius - row * kDotPitch};
        }
        from = to;
    }
    return at;
}

int TallestStack(const ValueAxis& axis, std::span<const double> values, int maxRows) {
    const std::vector<Placed> placed = Columns(axis, values);
    int tallest = 0;
    maxRows = std::max(1, maxRows);
    for (size_t from = 0; from < placed.size();) {
        size_t to = from;
        while (to < placed.size() && placed[to].column == placed[from].column) ++to;
        const int count = int(to - from);
        // The same spreading rule as in StackDots; change both together, or the height reported
        // will not be the height drawn.
        const int wide = (count + maxRows - 1) / maxRows;
        tallest = std::max(tallest, (count + wide - 1) / wide);
        from = to;
    }
    return tallest;
}

void DrawPointer(gfx::Surface& dc, int x, int apexY, gfx::Color c) {
    for (int r = 0; r < 5; ++r) {
        for (int dx = -r; dx <= r; ++dx) dc.SetPixel(x + dx, apexY + r, c);
    }
}

void DrawDot(gfx::Surface& dc, gfx::Point centre, gfx::Color outline, gfx::Color fill) {
    const int r = kDotRadius;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const int d2 = dx * dx + dy * dy;
            gfx::Color c = core::Colours().ground;
            // r * r + r is close to the square of r + 0.5, which gives a rounder edge than r * r.
            // With radius 5 the disc reaches to 30 and the outline starts at 20, so (4, 2) is
            // outline, (4, 1) is fill and the corners are ground.
            if (d2 <= r * r + r) c = d2 >= (r - 1) * (r - 1) + (r - 1) ? outline : fill;
            dc.SetPixel(centre.x + dx, centre.y + dy, c);
        }
    }
}

void DrawDotCount(gfx::Surface& dc, gfx::Point centre, int count, gfx::Color c) {
    // Upright, so that it is not taken for a caption.
    gfx::LogFont lf = core::CaptionFont(dc).Description();
    lf.italic = false;
    const gfx::Font previous = dc.SelectFont(gfx::Font::Create(lf));
    const std::string text = std::to_string(count);
    const gfx::Size extent = dc.GetTextExtent(text);
    const gfx::Color old = dc.SetTextColor(c);
    dc.TextOutAsIs(centre.x - extent.cx / 2, centre.y - extent.cy / 2, text);
    dc.SetTextColor(old);
    dc.SelectFont(previous);
}

void GrowingDots::Reset(const gfx::Rect& plot, ValueAxis& axis) {
    const int columns = std::max(1, plot.Width() / kPitch);
    // The plot is cut to whole columns and the axis is moved to match: 400 pixels become 66
    // columns over 396. Otherwise the dots would drift away from the ticks towards the right.
    plot_ = gfx::Rect{plot.left, plot.top, plot.left + columns * kPitch, plot.bottom};
    axis.left = plot_.left;
    axis.right = plot_.right;
    xmin_ = axis.xmin;
    xmax_ = axis.xmax;
    plain_.assign(size_t(columns), 0);
    marked_.assign(size_t(columns), 0);
    perDot_ = 1;
    count_ = 0;
}

int GrowingDots::ColumnOf(double v) const {
    const int columns = int(plain_.size());
    const double t = (v - xmin_) / (xmax_ - xmin_);
    // Columns here are bins, hence floor and not rounding; a value exactly at xmax would fall one
    // past the end and is clamped into the last bin.
    return std::clamp(int(std::floor(t * double(columns))), 0, columns - 1);
}

int GrowingDots::DotsOf(int column) const {
    const int64_t all = plain_[size_t(column)] + marked_[size_t(column)];
    // Rounded up, so a column holding even one value shows a dot at any scale.
    return int((all + perDot_ - 1) / perDot_);
}

bool GrowingDots::Add(double v, bool marked) {
    if (plain_.empty()) return false;
    const int column = ColumnOf(v);
    ++(marked ? marked_ : plain_)[size_t(column)];
    ++count_;
    const int rows = std::max(1, plot_.Height() / kPitch);
    // Only the column just added to can have outgrown the plot, so no other is tested. With 50
    // rows, the 51st value in a column raises the scale to 2 values a dot and the column drops to
    // 26 dots.
    if (DotsOf(column) <= rows) return false;
    // 1, 2, 5, 10, 20, 50 ... values a dot, the first that fits.
    static constexpr int kSteps[] = {1, 2, 5};
    for (int power = 1; power <= 1000000000; power *= 10) {
        for (int m : kSteps) {
            if (m * power <= perDot_) continue;
            perDot_ = m * power;
            if (DotsOf(column) <= rows) return true;
        }
    }
    return true;
}

int GrowingDots::TallestTop() const {
    int tallest = 0;
    for (int column = 0; column < int(plain_.size()); ++column) tallest = std::max(tallest, DotsOf(column));
    return plot_.bottom - tallest * kPitch + 1;
}

void GrowingDots::DrawAll(gfx::Surface& dc, gfx::Color plain, gfx::Color marked) const {
    dc.FillRect(plot_, gfx::Brush::Solid(core::Colours().ground));
    for (int column = 0; column < int(plain_.size()); ++column) DrawColumn(dc, column, plain, marked);
}

void GrowingDots::DrawColumn(gfx::Surface& dc, int column, gfx::Color plain, gfx::Color marked,
                             const gfx::Color* top) const {
    if (column < 0 || column >= int(plain_.size())) return;
    const int x = plot_.left + column * kPitch;
    const int dots = DotsOf(column);
    // Marked dots are rounded up on their own and taken from the top, so a few extreme values stay
    // visible: at 5 values a dot, 7 plain and 3 marked make 2 dots, the upper one marked.
    const int markedDots = int((marked_[size_t(column)] + perDot_ - 1) / perDot_);
    for (int k = 0; k < dots; ++k) {
        gfx::Color c = k >= dots - markedDots ? marked : plain;
        if (top != nullptr && k == dots - 1) c = *top;
        // A square is one pixel smaller than the pitch, which leaves a gap between dots. Nothing
        // is erased here, so a column that has become shorter needs DrawAll.
        const int y = plot_.bottom - (k + 1) * kPitch + 1;
        for (int dy = 0; dy < kSize; ++dy) {
            for (int dx = 0; dx < kSize; ++dx) dc.SetPixel(x + dx, y + dy, c);
        }
    }
}

}  // namespace demos
