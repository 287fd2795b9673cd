/*
 * Draws random values from four populations and supplies each one's name, mean, variance and
 * picture. Sample and SamplerFor give single draws, while SumDraws adds up a whole sample in one
 * inlined loop. Both routes read the same lookup tables with the next NextRandom value as index,
 * so equal generator states give equal values whichever is used. Only the Normal shape keeps
 * something between calls, in the NormalSpare its caller passes in.
 */
#include "core/population.h"

#include <cmath>

#include "core/random.h"
#include "fw/i18n.h"

namespace core {

PopulationShape ShapeFromIndex(int index) {
    switch (index) {
        case 0: return Uniform;
        case 1: return VShaped;
        case 3: return Normal;
        default: return Triangular;
    }
}

double NextUniform() { return NextRandom() / 32767.0; }

namespace {

// Each population's value is a function of one 15-bit draw: tables of all 32768 results,
// computed by the very expressions the first time the population is drawn from, spare the
// divisions and roots of every draw. A run that draws from one population makes one table.
struct DrawTable {
    // NextRandom yields 0 to 32767 from either generator, so a draw indexes this array without a
    // range check.
    float value[32768];
    template <class F>
    explicit DrawTable(F f) {
        for (int r = 0; r < 32768; ++r) value[r] = f(r / 32767.0);
    }
};

const float* UniformTable() {
    // Spreads u evenly over -5 to 5: u = 0.25 gives (25 - 50) * 0.1 = -2.5.
    static const DrawTable table([](double u) { return float((u * 100.0 - 50.0) * 0.1); });
    return table.value;
}
// Inverts the cumulative distribution of the density |x| / 25 on [-5, 5]. The branch picks the
// sign and keeps the root's argument from going negative: u = 0.18 gives t = 9 and -sqrt(16) = -4,
// while u = 0.82 gives t = 41 and +4.
const float* VShapedTable() {
    static const DrawTable table([](double u) {
        const double t = u * 50.0;
        return t < 25.0 ? float(-std::sqrt(25.0 - t)) : float(std::sqrt(t - 25.0));
    });
    return table.value;
}
// Inverts the cumulative distribution (x + 5)^2 / 100, whose density rises in a straight line from
// -5 to 5: u = 0.49 gives 7 - 5 = 2.
const float* TriangularTable() {
    static const DrawTable table([](double u) { return float(std::sqrt(u * 100.0) - 5.0); });
    return table.value;
}
// Not a population but one coordinate of DrawNormal's point, from -1 to 1. No entry is 0, since 2r
// = 32767 has no whole solution.
const float* PolarTable() {
    static const DrawTable table([](double u) { return float(u * 2.0 - 1.0); });
    return table.value;
}

}  // namespace

float SampleUniform() { return UniformTable()[NextRandom()]; }

float SampleVShaped() { return VShapedTable()[NextRandom()]; }

float SampleTriangular() { return TriangularTable()[NextRandom()]; }

namespace {
// The polar method: two values a pair, the second kept for the next call. Inlined in the
// summing loop, where the spare stays in registers.
[[gnu::always_inline]] inline float DrawNormal(NormalSpare& spare, const float* polar) {
    // A call that finds a spare takes nothing from the generator, so the generator moves on every
    // second call.
    if (spare.pending) {
        spare.pending = false;
        return spare.value;
    }
    float a, b;
    double s;
    do {
        // Two statements fix the order of the draws, a before b; swapping them would change the
        // sequence a seed produces.
        a = polar[NextRandom()];
        b = polar[NextRandom()];
        s = double(a) * double(a) + double(b) * double(b);
    } while (s > 1.0);
    // Here s is above 0, as no table entry is 0, and at most 1, so the logarithm is finite and the
    // root's argument not negative. With a = 0.6 and b = 0.2, s is 0.4 and f about 2.14, giving
    // 1.28 now and 0.43 as the spare.
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    spare.value = float(double(b) * f);
    spare.pending = true;
    return float(double(a) * f);
}
}  // namespace

float SampleNormal(NormalSpare& spare) { return DrawNormal(spare, PolarTable()); }

float Sample(PopulationShape shape, NormalSpare& spare) {
    switch (shape) {
        case Uniform: return SampleUniform();
        case VShaped: return SampleVShaped();
        case Normal: return SampleNormal(spare);
        default: return SampleTriangular();
    }
}

// The lambdas capture nothing, so they convert to plain function pointers; they take the spare
// merely to share SampleNormal's signature.
Sampler SamplerFor(PopulationShape shape) {
    switch (shape) {
        case Uniform: return [](NormalSpare&) { return SampleUniform(); };
        case VShaped: return [](NormalSpare&) { return SampleVShaped(); };
        case Normal: return SampleNormal;
        default: return [](NormalSpare&) { return SampleTriangular(); };
    }
}

namespace {
// Accumulates in float and in draw order, because regrouping the additions would change the
// rounding and so the result. With n of 0 or less both sums stay 0.
template <class Draw>
DrawSums SumWith(Draw draw, int n, bool squares) {
    DrawSums s;
    if (squares) {
        for (int i = 0; i < n; ++i) {
            const float x = draw();
            s.sum += x;
            s.sumOfSquares += x * x;
        }
    } else {
        for (int i = 0; i < n; ++i) s.sum += draw();
    }
    return s;
}
}  // namespace

DrawSums SumDraws(PopulationShape shape, NormalSpare& spare, int n, bool squares) {
    switch (shape) {
        case Uniform: return SumWith([] { return SampleUniform(); }, n, squares);
        case VShaped: return SumWith([] { return SampleVShaped(); }, n, squares);
        case Normal: {
            // The table's first-use check once a sample, not twice a pair.
            const float* polar = PolarTable();
            // The spare is captured by reference, so a value left over from an odd n is the first
            // one of the next sample.
            return SumWith([&spare, polar] { return DrawNormal(spare, polar); }, n, squares);
        }
        default: return SumWith([] { return SampleTriangular(); }, n, squares);
    }
}

const char* ShapeName(PopulationShape shape) {
    switch (shape) {
        case Uniform: return N_("Uniform");
        case VShaped: return N_("V-shaped");
        case Normal: return N_("Normal");
        default: return N_("Triangular");
    }
}

const char* PanelTitle(PopulationShape shape) {
    switch (shape) {
        case Uniform: return N_("Uniform\nPopulation");
        case VShaped: return N_("V-shaped\nPopulation");
        case Normal: return N_("Normal\nPopulation");
        default: return N_("Triangular\nPopulation");
    }
}

// The rising density has its mean two thirds of the way along: -5 + 10 * 2 / 3 = 5/3. The other
// three are symmetric about 0.
float PopulationMean(PopulationShape shape) { return shape == Triangular ? float(5.0 / 3.0) : 0.0f; }

double PopulationVariance(PopulationShape shape) {
    switch (shape) {
        case Uniform: return 100.0 / 12.0;
        case VShaped: return 12.5;
        case Normal: return 1.0;
        default: return 50.0 / 9.0;
    }
}

float PopulationCurve(PopulationShape shape, float x) {
    switch (shape) {
        case Uniform: return 10.0f;
        case VShaped: return 2.0f * std::fabs(x);
        case Normal: {
            // v is 2 * (5/3)^2, so the bell is drawn with a standard deviation of 5/3 and x = 5
            // lies three of them out. The factor puts the peak at about 9.57, just inside the 0 to
            // 10 scale.
            const double v = 5.555555555555555, pi = 3.141592653589793;
            return float(40.0 * std::exp(-double(x) * double(x) / v) / std::sqrt(50.0 * pi / 9.0));
        }
        default: return 5.0f + x;
    }
}

}  // namespace core
