#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/data_reader.h"
#include "core/data_set.h"

// The class's own numbers as a population the sampling demonstrations draw from.
namespace core {

// 0 to n - 1, each equally likely, from the program's generator: one NextRandom value when
// n fits its 15 bits, two otherwise; values past the last whole multiple of n are drawn again.
size_t DrawIndex(size_t n);

class DataPopulation {
public:
    explicit DataPopulation(std::shared_ptr<const DataSet> data);

    const DataSet& Data() const { return *data_; }
    const std::shared_ptr<const DataSet>& Shared() const { return data_; }
    // Its mean and its standard deviation as a finite population (divided by N).
    const DataMoments& Moments() const { return moments_; }
    // One value drawn with replacement.
    float Draw() const { return float(data_->values[DrawIndex(data_->values.size())]); }
    // The x range its panel shows: the values' range, or around the value when all are one.
    float Low() const { return low_; }
    float High() const { return high_; }
    // Its histogram on [Low, High] in `bins` columns: the height of the column holding x, on
    // a scale of 0 (empty) to 10 (the tallest).
    float Height(float x) const;
    static constexpr int kBins = 20;

private:
    std::shared_ptr<const DataSet> data_;
    DataMoments moments_;
    float low_ = 0.0f, high_ = 1.0f;
    std::vector<int> counts_;
    int tallest_ = 1;
};

}  // namespace core
