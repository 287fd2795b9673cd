/*
 * Draws fair indices and gives two populations, a data set and a drawn shape, a height for their
 * panel. The constructors work out moments and tables once, and Height then only looks up a bar.
 */
#include "core/data_population.h"

#include <algorithm>
#include <cstdint>

#include "core/random.h"

namespace core {

size_t DrawIndex(size_t n) {
    if (n <= 1) return 0;
    if (n <= 32768) {
        // The largest multiple of n within the 15-bit range. For n = 10 it is 32760; the 8 values
        // from there up are drawn again, as they would favour the low indices.
        const int limit = int(32768 / n * n);
        int r = 0;
        do r = NextRandom();
        while (r >= limit);
        return size_t(r) % n;
    }
    // The same with two draws joined into 30 bits, for n up to 2^30.
    const uint32_t limit = uint32_t((uint64_t(1) << 30) / n * n);
    uint32_t r = 0;
    do r = (uint32_t(NextRandom()) << 15) | uint32_t(NextRandom());
    while (r >= limit);
    return r % n;
}

DataPopulation::DataPopulation(std::shared_ptr<const DataSet> data) : data_(std::move(data)) {
    moments_ = MomentsOf(*data_);
    low_ = float(moments_.min);
    high_ = float(moments_.max);
    // Equal values leave no width to divide by: all 5 gives 4 to 6.
    if (!(high_ > low_)) {
        low_ -= 1.0f;
        high_ += 1.0f;
    }
    counts_.assign(kBins, 0);
    for (double v : data_->values) {
        // The maximum itself works out to kBins, so the clamp puts it in the last bin.
        const int k = std::clamp(int((float(v) - low_) / (high_ - low_) * float(kBins)), 0, kBins - 1);
        ++counts_[size_t(k)];
    }
    tallest_ = std::max(1, *std::max_element(counts_.begin(), counts_.end()));
}

ShapePopulation::ShapePopulation(std::shared_ptr<const DrawnShape> shape, std::string name)
    : shape_(std::move(shape)), name_(std::move(name)) {
    moments_ = MomentsOf(*shape_);
    cumulative_ = Cumulative(*shape_);
}

float ShapePopulation::Height(float x) const {
    const int bars = int(shape_->heights.size());
    if (x < DrawnShape::kLow || x > DrawnShape::kHigh || bars == 0) return 0.0f;
    const int k = std::clamp(int((x - DrawnShape::kLow) / (DrawnShape::kHigh - DrawnShape::kLow) * float(bars)), 0,
                             bars - 1);
    // Drawn on the panel's own scale: a bar of 10 fills it.
    return float(shape_->heights[size_t(k)]);
}

float DataPopulation::Height(float x) const {
    if (x < low_ || x > high_) return 0.0f;
    const int k = std::clamp(int((x - low_) / (high_ - low_) * float(kBins)), 0, kBins - 1);
    // The tallest bin stands at 10: with 8 values there, a bin of 2 stands at 2.5.
    return 10.0f * float(counts_[size_t(k)]) / float(tallest_);
}

}  // namespace core
