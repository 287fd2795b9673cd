#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/data_reader.h"
#include "core/data_set.h"
#include "core/drawn_shape.h"

// The class's own populations the sampling demonstrations draw from: its numbers, or a shape
// it has drawn.
namespace core {

// 0 to n - 1, each equally likely, from the program's generator: one NextRandom value when
// n fits its 15 bits, two otherwise; values past the last whole multiple of n are drawn again.
size_t DrawIndex(size_t n);

class OwnPopulation {
public:
    virtual ~OwnPopulation() = default;
    virtual const std::string& Name() const = 0;
    virtual float Draw() const = 0;
    // The population's mean and standard deviation (of a data set as a finite population,
    // divided by N).
    virtual double Mean() const = 0;
    virtual double Sd() const = 0;
    // The x range its panel shows.
    virtual float Low() const = 0;
    virtual float High() const = 0;
    // Its picture's height at x, on a scale of 0 to 10.
    virtual float Height(float x) const = 0;
};

// A data set, drawn from with replacement; its panel is its histogram over its range.
class DataPopulation : public OwnPopulation {
public:
    explicit DataPopulation(std::shared_ptr<const DataSet> data);

    const std::string& Name() const override { return data_->name; }
    float Draw() const override { return float(data_->values[DrawIndex(data_->values.size())]); }
    double Mean() const override { return moments_.mean; }
    double Sd() const override { return moments_.sd; }
    float Low() const override { return low_; }
    float High() const override { return high_; }
    float Height(float x) const override;
    static constexpr int kBins = 20;

private:
    std::shared_ptr<const DataSet> data_;
    DataMoments moments_;
    float low_ = 0.0f, high_ = 1.0f;
    std::vector<int> counts_;
    int tallest_ = 1;
};

// A drawn shape: its bars are the density.
class ShapePopulation : public OwnPopulation {
public:
    ShapePopulation(std::shared_ptr<const DrawnShape> shape, std::string name);

    const std::string& Name() const override { return name_; }
    float Draw() const override { return DrawFromShape(*shape_, cumulative_); }
    double Mean() const override { return moments_.mean; }
    double Sd() const override { return moments_.sd; }
    float Low() const override { return DrawnShape::kLow; }
    float High() const override { return DrawnShape::kHigh; }
    float Height(float x) const override;

private:
    std::shared_ptr<const DrawnShape> shape_;
    std::string name_;
    ShapeMoments moments_;
    std::vector<double> cumulative_;
};

}  // namespace core
