#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fw/i18n.h"
#include "fw/task.h"
#include "fw/view.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"

namespace core {

// Predict first (with the teaching aids): before a run the student may click where they
// expect the centre of its statistics, then a point one standard deviation from it;
// Enter skips what is left. The marks stay, and the run's end compares.
//
// On when the teaching aids are on and predictions are asked for. The desktop always asks;
// the render tool asks only when its scripted input clicks, so that a script without
// clicks runs as it did (the prediction skipped, as with Enter).
bool PredictFirst();
void AskPredictions(bool on);

// Mean and standard deviation (divisor n) of the values a run counted.
struct Moments {
    int64_t n = 0;
    double sum = 0.0, sumSquares = 0.0;
    void Add(double v) {
        ++n;
        sum += v;
        sumSquares += v * v;
    }
    double Mean() const;
    double Sd() const;
};

// The straight scale of a plot's x axis: the value at a page x, and back.
struct AxisScale {
    int x0 = 0;  // the page x of value v0
    double v0 = 0.0;
    double perPixel = 1.0;    // value units per page pixel (positive)
    int left = 0, right = 0;  // the page x range a click may take
    double ValueAt(int x) const { return v0 + double(x - x0) * perPixel; }
    int XOf(double v) const;
};

struct Prediction {
    bool centreSet = false, spreadSet = false;
    double centre = 0.0, spread = 0.0;
    int centreX = 0, spreadX = 0;  // where the clicks were, on the page
};

// Where a demonstration draws its prediction.
struct PredictionLayout {
    AxisScale scale;
    int markTop = 0, markBottom = 0;  // the centre's vertical line
    int spreadY = 0;                  // the spread's bar, with end ticks
    gfx::Color markColour{};
    // The prompt and the result: one line centred on textCentreX, or, with `stacked`,
    // their parts one under the other from textLeft.
    bool stacked = false;
    int textCentreX = 0, textLeft = 0, textTop = 0;
    std::string promptNoun;  // "sample means": "the centre of the sample means"
    std::string resultNoun;  // "sample means": "the sample means have 0.01 ± 1.44"
};

// The texts, as their parts (joined by spaces on one line, or one part a line).
std::vector<std::string> CentrePrompt(const PredictionLayout& layout);
std::vector<std::string> SpreadPrompt();
std::vector<std::string> PredictionResult(const Prediction& p, const PredictionLayout& layout, const Moments& m);
// The result as words within a description: "you predicted 0.50 ± 2.00; the ...".
std::string PredictionWords(const Prediction& p, const PredictionLayout& layout, const Moments& m);
// The hint the status bar shows while a run waits for the prediction.
inline constexpr const char* kPredictHint =
    N_("Click the centre you expect, then one standard deviation away; Enter skips");

// Draws `parts` in `colour` by the layout (in the ground colour: erased).
void DrawPredictionText(gfx::Surface& dc, const PredictionLayout& layout, const std::vector<std::string>& parts,
                        gfx::Color colour);
// The marks of what has been predicted so far.
void DrawPredictionMarks(gfx::Surface& dc, const PredictionLayout& layout, const Prediction& p);

// A short scale for a prediction of one number: a line at `y` across the scale's x range,
// ticks at its ends and middle and their values below them with `decimals`. Returns the
// bottom of the values.
int DrawNumberScale(gfx::Surface& dc, const AxisScale& s, int y, int decimals, gfx::Color colour);

// The run's wait for the prediction: the prompt, the clicks (within the scale's x range;
// elsewhere ignored) with their marks drawn as they come, Enter to skip what is left.
// `*asking` is true while it waits (for the status bar). The prompt is erased at the end.
fw::Task<Prediction> AskPrediction(fw::View& view, gfx::Surface& dc, const PredictionLayout& layout, bool* asking);

}  // namespace core
