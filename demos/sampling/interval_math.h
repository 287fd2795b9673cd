#pragma once
#include <cstdint>
#include <optional>

// The arithmetic of the Confidence Intervals demonstration, apart from its window: the
// quantiles, each kind of interval, and the coverage theory gives where it is exact.
namespace demos {

enum class IntervalKind : int16_t { Z = 0, T = 1, Wald = 2, Wilson = 3 };

// The levels the dialog offers, by its index: 80, 90, 95 and 99 %.
double LevelOf(int index);

// The upper 1 - (1 - level) / 2 quantile of the standard normal, and of Student's t with
// `df` degrees of freedom.
double NormalQuantile(double level);
double TQuantile(double level, int df);

// One sample as the interval needs it.
struct SampleSums {
    int n = 0;
    double mean = 0.0;
    double sd = 0.0;  // divisor n - 1; 0 for a sample of one
};

struct Interval {
    double lower = 0.0, upper = 0.0;
    double centre = 0.0;      // where its formula centres it (Wilson moves it towards 1/2)
    double multiplier = 0.0;  // z or t
    double se = 0.0;          // what the multiplier multiplies
};

// The z or t quantile that `kind` multiplies by, at `level`, for samples of n.
double Multiplier(IntervalKind kind, double level, int n);

// The interval of `kind` for a sample, with its multiplier; `sigma` is the population's
// standard deviation, which only z uses. Wald and Wilson read the mean as the share of ones.
Interval MakeInterval(IntervalKind kind, double multiplier, const SampleSums& s, double sigma);

inline bool Covers(const Interval& i, double mu) { return i.lower <= mu && mu <= i.upper; }

// The chance that the interval covers mu, where it is known exactly: z and t on the
// normal population (the level), Wald and Wilson by summing the binomial chances of each
// count of ones. None for the other populations, where it is only near the level for
// large samples.
std::optional<double> ExactCoverage(IntervalKind kind, double level, int n, bool normalPopulation, double p);

// The half-width of a 95 % margin for a share `covered` of `count` intervals (Agresti-Coull).
double CoverageMargin(int64_t covered, int64_t count);

}  // namespace demos
