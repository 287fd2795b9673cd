#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fw {

// Receives a document's fields under their member names (the render tool's --state).
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void Int(std::string_view name, int64_t value) = 0;
    virtual void Real(std::string_view name, double value) = 0;
    virtual void Text(std::string_view name, std::string_view value) = 0;
    virtual void IntArray(std::string_view name, std::span<const int64_t> values) = 0;
    virtual void RealArray(std::string_view name, std::span<const double> values) = 0;
    virtual void Null(std::string_view name) = 0;

    // The documents' own arrays, 16-bit counts and single-precision reals.
    void IntArray(std::string_view name, std::span<const int16_t> values) {
        const std::vector<int64_t> wide(values.begin(), values.end());
        IntArray(name, std::span<const int64_t>(wide));
    }
    void RealArray(std::string_view name, std::span<const float> values) {
        const std::vector<double> wide(values.begin(), values.end());
        RealArray(name, std::span<const double>(wide));
    }
};

}  // namespace fw
