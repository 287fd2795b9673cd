#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The arithmetic of Bootstrap and the Randomization Test, apart from their windows.
namespace demos {

// What a bootstrap resamples, by the dialog's index.
enum class BootStatistic : int16_t { Mean = 0, Median = 1, Sd = 2, Proportion = 3 };
// What a randomization test compares, by the dialog's index.
enum class GroupStatistic : int16_t { MeanDifference = 0, MedianDifference = 1 };

double MeanOf(std::span<const double> values);
double MedianOf(std::vector<double> values);
// Divisor n - 1; 0 for fewer than two values.
double SdOf(std::span<const double> values);
// The share of ones.
double ProportionOf(std::span<const double> values);
double StatisticOf(BootStatistic statistic, std::span<const double> values);

// The levels Bootstrap offers, by the dialog's index: 90, 95 and 99 %.
double BootLevelOf(int index);

struct Ends {
    double lower = 0.0, upper = 0.0;
};

// The percentile interval of B resampled values: the ceil(B (1 - level) / 2)-th smallest
// and the ceil(B (1 + level) / 2)-th smallest, ranks counted from 1 and kept within 1..B.
int64_t LowerRank(int64_t count, double level);
int64_t UpperRank(int64_t count, double level);
Ends PercentileInterval(std::vector<double> values, double level);

// The mean's t interval of the data: mean -+ t(n - 1) s / sqrt(n). Needs two values.
Ends TInterval(std::span<const double> values, double level);

// The difference of the second group's statistic and the first's; `second` marks a value of
// the second group.
double GroupDifference(GroupStatistic statistic, std::span<const double> values, std::span<const uint8_t> second);

// A shuffled difference at least as extreme as the observed one: as large or larger
// (one-sided), or as far from 0 or farther (two-sided); sums taken in another order may
// differ from the observed one in the last bits and still count.
bool AsExtreme(double difference, double observed, bool twoSided);

// The half-width of a 95 % margin for a share `hits` of `count` random trials
// (Agresti-Coull): never 0, even when no trial or every trial hit.
double MonteCarloMargin(int64_t hits, int64_t count);

// Welch's t test of the second group's mean against the first's.
struct WelchResult {
    double t = 0.0, df = 0.0, p = 1.0;
};
std::optional<WelchResult> WelchTest(std::span<const double> values, std::span<const uint8_t> second, bool twoSided);

// n choose k, as a real (large counts stay finite).
double Choose(int n, int k);

// The exact permutation p: every way of dealing the second group's labels to the values,
// each counted when as extreme as the observed split. None when the splits number
// `limit` or more.
struct ExactResult {
    int64_t splits = 0, extreme = 0;
    double P() const { return double(extreme) / double(splits); }
};
constexpr int64_t kEnumerationLimit = 1000000;
std::optional<ExactResult> ExactPermutationP(GroupStatistic statistic, std::span<const double> values,
                                             std::span<const uint8_t> second, bool twoSided,
                                             int64_t limit = kEnumerationLimit);

// A uniform draw from 0 to n - 1 out of the program's 15-bit random source, without the
// bias of a plain remainder (draws past the last whole multiple of n are drawn again); two
// draws a value where n passes 32768.
int UniformBelow(int n);

}  // namespace demos
