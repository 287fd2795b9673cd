/*
 * Computes the numbers behind both demonstrations: statistics of a sample, intervals, differences
 * between two groups with their tests, and random indices. Groups come as flags beside the values,
 * nonzero for the second group, and a difference is the second's statistic less the first's. The
 * simple statistics are the building blocks of the intervals and tests, and AsExtreme is the one
 * rule for what counts as extreme. Nothing is stored here between calls; only UniformBelow has a
 * lasting effect, as it advances the shared generator. Where a test cannot be worked out, an empty
 * optional is returned.
 */
#include "demos/inference/inference_math.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>

#include "core/random.h"

namespace demos {

double MeanOf(std::span<const double> values) {
    if (values.empty()) return 0.0;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    // Partial sorting is enough and reorders only this function's copy. Afterwards nothing before
    // mid is larger than the value at mid, so the lower middle is the largest of the front part:
    // 4, 1, 3, 2 gives 3 and 2, hence 2.5.
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + ptrdiff_t(mid));
    return (lower + upper) / 2.0;
}

double SdOf(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    const double mean = MeanOf(values);
    double squares = 0.0;
    for (double v : values) squares += (v - mean) * (v - mean);
    // Divides by n - 1, the sample standard deviation, which is why fewer than two values return 0
    // above.
    return std::sqrt(squares / double(values.size() - 1));
}

double ProportionOf(std::span<const double> values) {
    if (values.empty()) return 0.0;
    // Counts exact ones, so the result is a proportion only for data that passes ZeroOneData.
    return double(std::count(values.begin(), values.end(), 1.0)) / double(values.size());
}

double StatisticOf(BootStatistic statistic, std::span<const double> values) {
    switch (statistic) {
        case BootStatistic::Median: return MedianOf(std::vector<double>(values.begin(), values.end()));
        case BootStatistic::Sd: return SdOf(values);
        case BootStatistic::Proportion: return ProportionOf(values);
        default: return MeanOf(values);
    }
}

double BootLevelOf(int index) {
    switch (index) {
        case 0: return 0.90;
        case 2: return 0.99;
        default: return 0.95;
    }
}

namespace {

// ceil(x) for a product that should be whole but carries a rounding error.
int64_t CeilRank(double x) { return int64_t(std::ceil(x - 1e-9)); }

}  // namespace

int64_t LowerRank(int64_t count, double level) {
    // Ranks count from 1. For 1000 results at 0.95 the product comes out a hair above 25, and
    // without CeilRank's slack the rank would be 26; the upper rank is 975. With 10 results, 0.25
    // and 9.75 round up to ranks 1 and 10.
    return std::clamp<int64_t>(CeilRank(double(count) * (1.0 - level) / 2.0), 1, std::max<int64_t>(1, count));
}

int64_t UpperRank(int64_t count, double level) {
    return std::clamp<int64_t>(CeilRank(double(count) * (1.0 + level) / 2.0), 1, std::max<int64_t>(1, count));
}

Ends PercentileInterval(std::vector<double> values, double level) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const int64_t count = int64_t(values.size());
    // Less one, because the ranks start at 1 and the vector at 0.
    return {values[size_t(LowerRank(count, level) - 1)], values[size_t(UpperRank(count, level) - 1)]};
}

Ends TInterval(std::span<const double> values, double level) {
    const double mean = MeanOf(values);
    if (values.size() < 2) return {mean, mean};
    const boost::math::students_t_distribution<double> t(double(values.size() - 1));
    // Half of what the level leaves out lies in each tail, so 0.95 asks for the 0.975 quantile,
    // with n - 1 degrees of freedom.
    const double h = boost::math::quantile(t, 1.0 - (1.0 - level) / 2.0) * SdOf(values) /
                     std::sqrt(double(values.size()));
    return {mean - h, mean + h};
}

double GroupDifference(GroupStatistic statistic, std::span<const double> values, std::span<const uint8_t> second) {
    std::vector<double> a, b;
    // Stops at the shorter of the two lists, so a value without a flag is left out.
    for (size_t i = 0; i < values.size() && i < second.size(); ++i) (second[i] ? b : a).push_back(values[i]);
    if (statistic == GroupStatistic::MedianDifference) return MedianOf(b) - MedianOf(a);
    return MeanOf(b) - MeanOf(a);
}

bool AsExtreme(double difference, double observed, bool twoSided) {
    // Sums taken in another order can differ in their last bits. The slack lets a split that
    // equals the observed difference count as a tie instead of being lost.
    const double slack = 1e-9 * std::max(1.0, std::fabs(observed));
    if (twoSided) return std::fabs(difference) >= std::fabs(observed) - slack;
    return difference >= observed - slack;
}

double MonteCarloMargin(int64_t hits, int64_t count) {
    if (count <= 0) return 0.0;
    const double z = 1.959963984540054;
    // Adds z * z trials, half of them hits, before taking the usual margin, so that 0 hits does
    // not claim certainty: 0 of 1000 gives about 0.0027, not 0.
    const double n = double(count) + z * z;
    const double p = (double(hits) + z * z / 2.0) / n;
    return z * std::sqrt(p * (1.0 - p) / n);
}

std::optional<WelchResult> WelchTest(std::span<const double> values, std::span<const uint8_t> second, bool twoSided) {
    std::vector<double> a, b;
    for (size_t i = 0; i < values.size() && i < second.size(); ++i) (second[i] ? b : a).push_back(values[i]);
    if (a.size() < 2 || b.size() < 2) return std::nullopt;
    const double va = SdOf(a) * SdOf(a) / double(a.size()), vb = SdOf(b) * SdOf(b) / double(b.size());
    // Without spread in either group the division below would be by zero, so there is no result.
    if (va + vb <= 0.0) return std::nullopt;
    WelchResult r;
    r.t = (MeanOf(b) - MeanOf(a)) / std::sqrt(va + vb);
    // The Welch-Satterthwaite degrees of freedom, seldom a whole number; the distribution takes
    // them as they are.
    r.df = (va + vb) * (va + vb) / (va * va / double(a.size() - 1) + vb * vb / double(b.size() - 1));
    const boost::math::students_t_distribution<double> t(r.df);
    // The complement computes the upper tail directly, which keeps small p-values accurate where 1
    // - cdf would round them away. One-sided, only a larger second group counts as evidence.
    r.p = twoSided ? 2.0 * boost::math::cdf(boost::math::complement(t, std::fabs(r.t)))
                   : boost::math::cdf(boost::math::complement(t, r.t));
    return r;
}

double Choose(int n, int k) {
    if (k < 0 || k > n) return 0.0;
    // Logarithms of factorials avoid overflow, and rounding takes off their error: 16 over 8 gives
    // 12870.
    return std::round(std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0)));
}

std::optional<ExactResult> ExactPermutationP(GroupStatistic statistic, std::span<const double> values,
                                             std::span<const uint8_t> second, bool twoSided, int64_t limit) {
    const int n = int(std::min(values.size(), second.size()));
    const int k = int(std::count(second.begin(), second.begin() + n, uint8_t(1)));
    // Up to 62 positions fit the 64-bit set with room for its carry. An empty group would divide
    // by zero, and too many splits for the limit are refused before any work is done.
    if (n > 62 || k == 0 || k == n || Choose(n, k) >= double(limit)) return std::nullopt;
    const double observed = GroupDifference(statistic, values.first(size_t(n)), second.first(size_t(n)));
    ExactResult r;
    std::vector<uint8_t> split(size_t(n), 0);
    const double total = std::accumulate(values.begin(), values.begin() + n, 0.0);
    // Every set of k positions, in the order of Gosper's hack.
    for (uint64_t set = (uint64_t(1) << k) - 1; set < (uint64_t(1) << n);) {
        double d;
        if (statistic == GroupStatistic::MeanDifference) {
            double sumB = 0.0;
            for (int i = 0; i < n; ++i) {
                if (set >> i & 1) sumB += values[size_t(i)];
            }
            // The other group's sum is what remains of the total, so each split needs only one
            // sum.
            d = sumB / double(k) - (total - sumB) / double(n - k);
        } else {
            for (int i = 0; i < n; ++i) split[size_t(i)] = uint8_t(set >> i & 1);
            d = GroupDifference(statistic, values.first(size_t(n)), split);
        }
        ++r.splits;
        if (AsExtreme(d, observed, twoSided)) ++r.extreme;
        // Gives the next larger number with as many bits set: from 0011, c is 1 and next is 0100,
        // and the remaining bit goes back to the bottom, making 0101.
        const uint64_t c = set & (~set + 1), next = set + c;
        set = (((next ^ set) >> 2) / c) | next;
    }
    return r;
}

int UniformBelow(int n) {
    // Returns without a draw, so the generator does not move on.
    if (n <= 1) return 0;
    if (n <= 32768) {
        // Draws past the last whole multiple of n are thrown away, or the low results would come
        // up too often. For n = 30 the limit is 32760, and the 8 draws from there up are repeated.
        const int limit = 32768 - 32768 % n;
        int r = core::NextRandom();
        while (r >= limit) r = core::NextRandom();
        return r % n;
    }
    // More values than one draw has: two draws make 30 bits.
    const int64_t range = int64_t(1) << 30, limit = range - range % n;
    int64_t r = 0;
    do {
        // The first draw fills the upper 15 bits and the second the lower 15; the same rejection
        // then keeps the remainder even.
        r = (int64_t(core::NextRandom()) << 15) | core::NextRandom();
    } while (r >= limit);
    return int(r % n);
}

}  // namespace demos
