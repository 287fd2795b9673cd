#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fw/task.h"
#include "fw/view.h"
#include "gfx/surface.h"

namespace core {

struct Moments;
struct AxisScale;

// A generator's signal to abandon a run.
constexpr float ABORT_VALUE = -12345.67f;

// Why an animated histogram stopped counting.
enum class RunEnd : int16_t {
    None = 0,        // not run yet, or still running
    Finished = 1,    // every sample asked for was counted
    FullColumn = 2,  // a column reached the top of the plot
    Escape = 3,      // Esc released in the window
    Help = 4,        // abandoned for help
};

// One column of an animated histogram.
struct HistBin {
    int16_t x = 0;       // offset of the column from m_nLeft
    float count = 0.0f;  // values counted in it
    int16_t top = 0;     // offset from m_nTop of its current top end
};
using HistBins = std::unique_ptr<std::vector<HistBin>>;

using SampleGenerator = std::function<fw::Task<float>()>;
using CurveFunction = std::function<float(float)>;

// Midpoint-rule integral of f over [a, b] with panels of width h.
float Integrate(float a, float b, float h, const CurveFunction& f);

// The base of the sampling demonstrations' views: one plot rectangle, a curve plotter
// and an animated histogram.
class CPlotView : public fw::View {
public:
    void SetPlotRect(const gfx::Rect& r);

    // Draws f over [xmin, xmax] into the plot rectangle: dots of `color`, or with bFill
    // columns from the zero line in the selected pen.
    void PlotCurve(gfx::Surface& dc, gfx::Color color, int nX, int nY, float xmin, float xmax, float ymin, float ymax,
                   const CurveFunction& f, bool bFill);

    // Pulls values from gen into one-pixel columns, growing each column on screen as it
    // fills, with a look at the messages after each growth; Esc released in
    // this window stops it after the value being drawn. *pCount receives the number counted, or
    // ABORT_VALUE; the value that would overfill a column ends the run uncounted, so the columns
    // add up to it.
    // Null when the columns cannot be allocated; one empty column, nothing counted, when
    // the plot rectangle has no width or height. With `counted`, each value put into a
    // column is added to it.
    fw::Task<HistBins> AnimateHistogram(gfx::Surface& dc, int nBins, int nY, float xmin, float xmax, float ymin,
                                        float ymax, int32_t nSamples, SampleGenerator gen, float* pCount,
                                        Moments* counted = nullptr);

    // The page x of AnimateHistogram's columns over [xmin, xmax] in the plot rectangle,
    // for a click's value and a mark's place.
    AxisScale ColumnScale(int nBins, float xmin, float xmax) const;

    // Why the last AnimateHistogram of this view stopped.
    RunEnd LastRunEnd() const { return m_eRunEnd; }

    // Draws columns 0 to n of a stored histogram again.
    void RedrawHistogram(gfx::Surface& dc, const std::vector<HistBin>& bins, int n);

    void OnDraw(gfx::Surface&) override {}
    // Esc released: a histogram growing in this window stops.
    void OnKeyUp(fw::Key key, unsigned mods) override;

    int16_t m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0, m_nWidth = 0, m_nHeight = 0;

protected:
    // A sample on show for `ms`: Esc released meanwhile ends the wait at once and stops the
    // histogram, whatever the pace.
    fw::Task<> ShowSample(uint32_t ms);
    // One step of step mode: the next key press, returned; Esc stops the histogram.
    fw::Task<fw::Msg> NextStep();
    // Esc was released since the histogram (or the run) began.
    bool EscReleased() const { return m_bEscReleased; }
    void ForgetEsc() { m_bEscReleased = false; }

private:
    bool m_bEscReleased = false;
    RunEnd m_eRunEnd = RunEnd::None;
};

}  // namespace core
