/*
 * Builds confidence intervals and works out how often they should cover the true value. A level
 * becomes a quantile, Multiplier picks z or t, and MakeInterval scales it by a standard error
 * around a centre. ExactCoverage runs that same path for each possible count of ones, so theory
 * and drawn intervals share one formula. Nothing is stored between calls.
 */
#include "demos/sampling/interval_math.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace demos {

double LevelOf(int index) {
    switch (index) {
        case 0: return 0.80;
        case 1: return 0.90;
        case 3: return 0.99;
        default: return 0.95;
    }
}

// Half of what the level leaves out lies in each tail: 0.95 asks for the 0.975 quantile, about
// 1.96.
double NormalQuantile(double level) {
    return boost::math::quantile(boost::math::normal_distribution<double>(), 1.0 - (1.0 - level) / 2.0);
}

double TQuantile(double level, int df) {
    return boost::math::quantile(boost::math::students_t_distribution<double>(double(df)), 1.0 - (1.0 - level) / 2.0);
}

// T needs n of at least 2, since n - 1 must be a positive number of degrees of freedom.
double Multiplier(IntervalKind kind, double level, int n) {
    return kind == IntervalKind::T ? TQuantile(level, n - 1) : NormalQuantile(level);
}

Interval MakeInterval(IntervalKind kind, double multiplier, const SampleSums& s, double sigma) {
    Interval i;
    const double n = double(s.n);
    i.multiplier = multiplier;
    switch (kind) {
        case IntervalKind::Z:
            i.se = sigma / std::sqrt(n);
            i.centre = s.mean;
            break;
        case IntervalKind::T:
            i.se = s.sd / std::sqrt(n);
            i.centre = s.mean;
            break;
        case IntervalKind::Wald:
            // A share of 0 or 1 gives se 0, and the interval shrinks to that single point.
            i.se = std::sqrt(std::max(0.0, s.mean * (1.0 - s.mean)) / n);
            i.centre = s.mean;
            break;
        case IntervalKind::Wilson: {
            const double z2 = multiplier * multiplier, p = s.mean;
            const double shrink = 1.0 + z2 / n;
            i.centre = (p + z2 / (2.0 * n)) / shrink;
            // The z2 term keeps the width above zero at a share of 0: with n = 10 and z = 1.96 the
            // interval runs from 0 to about 0.28.
            i.se = std::sqrt(std::max(0.0, p * (1.0 - p)) / n + z2 / (4.0 * n * n)) / shrink;
            break;
        }
    }
    i.lower = i.centre - i.multiplier * i.se;
    i.upper = i.centre + i.multiplier * i.se;
    return i;
}

std::optional<double> ExactCoverage(IntervalKind kind, double level, int n, bool normalPopulation, double p) {
    if (kind == IntervalKind::Z || kind == IntervalKind::T) {
        if (normalPopulation) return level;
        return std::nullopt;
    }
    // Each count of ones k gives one interval: add up the chances of those that cover p.
    const boost::math::binomial_distribution<double> counts(double(n), p);
    const double z = Multiplier(kind, level, n);
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
        SampleSums s;
        s.n = n;
        s.mean = double(k) / double(n);
        // Sigma is passed as 0 because only the Z case reads it.
        if (Covers(MakeInterval(kind, z, s, 0.0), p)) sum += boost::math::pdf(counts, double(k));
    }
    return sum;
}

double CoverageMargin(int64_t covered, int64_t count) {
    if (count <= 0) return 0.0;
    // With two more covered and two more missed (Agresti and Coull): a share of all or none
    // of a few intervals is no certainty, and its margin is not zero.
    const double adjusted = double(count) + 4.0;
    // 10 of 10 becomes 12 of 14, a margin of about 0.18.
    const double share = (double(covered) + 2.0) / adjusted;
    return NormalQuantile(0.95) * std::sqrt(share * (1.0 - share) / adjusted);
}

}  // namespace demos
