#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/predict.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"

namespace core {

// One student's prediction of a run's centre and spread, from a class session.
struct ClassPrediction {
    double centre = 0.0, spread = 0.0;
    std::string nickname;  // empty unless the teacher turned nicknames on
};

// The class's predictions as CSV: a header, then one line a student in the order they
// answered. The nickname column is there only when `nicknames` is on. A question of one
// number has the one column "value" in place of "centre,spread".
std::string ClassCsv(const std::vector<ClassPrediction>& predictions, bool nicknames, bool oneNumber = false);
// Reads what ClassCsv wrote (the nickname column optional); nullopt with *error on a line
// that is not two numbers (one for "value"; and a nickname), or a negative spread. A
// "value" file's spreads are 0; *oneNumber says which it was.
std::optional<std::vector<ClassPrediction>> ReadClassCsv(std::string_view text, std::string* error,
                                                         bool* oneNumber = nullptr);

// The class as a whole: the mean of its centres, and the mean of its spreads.
struct ClassSummary {
    int n = 0;
    double centre = 0.0, spread = 0.0;
};
ClassSummary Summarise(const std::vector<ClassPrediction>& predictions);

// Where the class's marks go: each student's in a band of rows over the plot, the class's
// own where a single prediction's marks go.
struct ClassLayout {
    PredictionLayout prediction;
    int bandTop = 0, bandBottom = 0;
    gfx::Color studentColour{}, classColour{}, textColour{};
    int resultTop = 0;  // the comparison's line (or its first, stacked)
};

// Each student's centre (a small square) and spread (a one-pixel bar) on a row of the band,
// and the class's mean and spread as a larger mark. Returns the centre of each student's
// square, in the students' order: a student outside the axis is clamped to its edge.
std::vector<gfx::Point> DrawClassPredictions(gfx::Surface& dc, const ClassLayout& layout,
                                             const std::vector<ClassPrediction>& predictions);
// "The class predicted 0.50 ± 2.00 (30 students); the sample means have 0.01 ± 1.44."
std::vector<std::string> ClassResult(const ClassSummary& s, const PredictionLayout& layout, const Moments& m);
void DrawClassResult(gfx::Surface& dc, const ClassLayout& layout, const ClassSummary& s, const Moments& m);

// A demonstration's view whose run the class can predict (Demo > Class Session...).
class ClassRound {
public:
    virtual ~ClassRound() = default;
    // The axis a prediction is made on, while the run waits for its prediction.
    struct Axis {
        double lo = 0.0, hi = 0.0;
        // A question of one number (see ClassSession::Question).
        bool oneNumber = false;
        double given = 0.0;
        bool whole = false;
    };
    virtual std::optional<Axis> ClassAxis() const = 0;
    // Whether each student predicts one number rather than a centre and a spread.
    virtual bool ClassOneNumber() const { return false; }
    // The class's predictions: drawn at once over the waiting run, which then goes on, and
    // again with the comparison at its end. Before the run, kept for its end.
    virtual void TakeClassPredictions(std::vector<ClassPrediction> predictions) = 0;
    // The run's statistics, once it has finished.
    virtual std::optional<Moments> ClassOutcome() const = 0;

protected:
    // For views: the axis of a layout's scale, over the x range a click may take.
    static Axis AxisOf(const AxisScale& s) { return {s.ValueAt(s.left), s.ValueAt(s.right)}; }
};

}  // namespace core
