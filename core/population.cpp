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
// computed once by the very expressions, spare the divisions and roots of every draw.
struct DrawTables {
    float uniform[32768], vShaped[32768], triangular[32768], polar[32768];
    DrawTables() {
        for (int r = 0; r < 32768; ++r) {
            const double u = r / 32767.0;
            uniform[r] = float((u * 100.0 - 50.0) * 0.1);
            const double t = u * 50.0;
            vShaped[r] = t < 25.0 ? float(-std::sqrt(25.0 - t)) : float(std::sqrt(t - 25.0));
            triangular[r] = float(std::sqrt(u * 100.0) - 5.0);
            polar[r] = float(u * 2.0 - 1.0);
        }
    }
};

const DrawTables& Tables() {
    static const DrawTables tables;
    return tables;
}

}  // namespace

float SampleUniform() { return Tables().uniform[NextRandom()]; }

float SampleVShaped() { return Tables().vShaped[NextRandom()]; }

float SampleTriangular() { return Tables().triangular[NextRandom()]; }

float SampleNormal(NormalSpare& spare) {
    // The polar method: two values a pair, the second kept for the next call.
    if (spare.pending) {
        spare.pending = false;
        return spare.value;
    }
    const float* polar = Tables().polar;
    float a, b;
    double s;
    do {
        a = polar[NextRandom()];
        b = polar[NextRandom()];
        s = double(a) * double(a) + double(b) * double(b);
    } while (s > 1.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    spare.value = float(double(b) * f);
    spare.pending = true;
    return float(double(a) * f);
}

float Sample(PopulationShape shape, NormalSpare& spare) {
    switch (shape) {
        case Uniform: return SampleUniform();
        case VShaped: return SampleVShaped();
        case Normal: return SampleNormal(spare);
        default: return SampleTriangular();
    }
}

Sampler SamplerFor(PopulationShape shape) {
    switch (shape) {
        case Uniform: return [](NormalSpare&) { return SampleUniform(); };
        case VShaped: return [](NormalSpare&) { return SampleVShaped(); };
        case Normal: return SampleNormal;
        default: return [](NormalSpare&) { return SampleTriangular(); };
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

float PopulationMean(PopulationShape shape) {
    return shape == Triangular ? float(5.0 / 3.0) : 0.0f;
}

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
            const double v = 5.555555555555555, pi = 3.141592653589793;
            return float(40.0 * std::exp(-double(x) * double(x) / v) / std::sqrt(50.0 * pi / 9.0));
        }
        default: return 5.0f + x;
    }
}

}  // namespace core
