#pragma once
#include <string>
#include <string_view>
#include <vector>

// A population's shape drawn with the mouse or the keys: bars of equal width over -5 to 5,
// their heights the density to sample from.
namespace core {

inline constexpr int kMinBars = 10, kMaxBars = 50, kDefaultBars = 30;
inline constexpr double kMaxBarHeight = 10.0;

struct DrawnShape {
    std::vector<double> heights;  // kMinBars to kMaxBars, each 0 to kMaxBarHeight
    static constexpr float kLow = -5.0f, kHigh = 5.0f;
};

// `bars` bars all of one height: where a drawing starts.
DrawnShape FlatShape(int bars);
// The same outline in another number of bars.
DrawnShape Rebarred(const DrawnShape& shape, int bars);
// "h1,h2,...": 10 to 50 heights from 0 to 10, not all 0. False with the reason.
bool ParseShape(std::string_view text, DrawnShape* out, std::string* error);
std::string ShapeText(const DrawnShape& shape);

// Whether a run waits for its shape to be drawn before it starts: on the desktop and the page
// always; the render tool only when its events click, as for predictions.
void AskDrawing(bool on);
bool DrawingAsked();

// Its density's mean and standard deviation, exactly.
struct ShapeMoments {
    double mean = 0.0, sd = 0.0;
};
ShapeMoments MomentsOf(const DrawnShape& shape);

// One value: a bar chosen with chance its share of the area, then a point in it, uniformly.
float DrawFromShape(const DrawnShape& shape, const std::vector<double>& cumulative);
// The running sums of the heights, for DrawFromShape.
std::vector<double> Cumulative(const DrawnShape& shape);

}  // namespace core
