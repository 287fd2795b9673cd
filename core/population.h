#pragma once
#include <cstdint>

// The four populations the sampling demonstrations draw from.
namespace core {

enum PopulationShape : int16_t { Uniform = 0, VShaped = 1, Triangular = 2, Normal = 3 };

// A sampling view's reading of the dialog's index: 0, 1 and 3 as they are, anything else
// Triangular.
PopulationShape ShapeFromIndex(int index);

// The Normal sampler's spare value; each demonstration type keeps its own, never reset.
struct NormalSpare {
    bool pending = false;
    float value = 0.0f;
};

// U = R / 32767 for one NextRandom value R: 0 and 1 both possible.
double NextUniform();

float SampleUniform();
float SampleVShaped();
float SampleTriangular();
float SampleNormal(NormalSpare& spare);
float Sample(PopulationShape shape, NormalSpare& spare);
// The sampler of a shape, chosen once a run.
using Sampler = float (*)(NormalSpare& spare);
Sampler SamplerFor(PopulationShape shape);
// n draws of a shape summed in the order drawn, and their squares when asked, exactly as a
// loop over its sampler adds them up; the loop has the draw inlined, not called n times.
struct DrawSums {
    float sum = 0.0f, sumOfSquares = 0.0f;
};
DrawSums SumDraws(PopulationShape shape, NormalSpare& spare, int n, bool squares);

const char* ShapeName(PopulationShape shape);
// The population panel's title, its two lines apart by a newline ("V-shaped\nPopulation"),
// so that a language words it whole ("V-förmige\nPopulation", "Población\nen V").
const char* PanelTitle(PopulationShape shape);
float PopulationMean(PopulationShape shape);
double PopulationVariance(PopulationShape shape);
// Height of the population's picture at x in [-5, 5], on a scale of 0 to 10.
float PopulationCurve(PopulationShape shape, float x);

}  // namespace core
