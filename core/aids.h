#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

#include "gfx/surface.h"

namespace core {

// View > Teaching Aids: the extra numbers and words a teacher asks for. Off, every picture
// is drawn exactly as without them.
// On when the drawing run started with them on, or, outside a run, when they are on now.
bool TeachingAids();
bool CurrentTeachingAids();
void UseTeachingAids(bool on);

// View > Fixed Scale, with the aids on: the sampling histograms keep one x axis for every
// sample size, so that a larger sample shows as a narrower histogram. Run-local too.
bool FixedScale();  // the aids and the fixed scale both on
bool CurrentFixedScale();
void UseFixedScale(bool on);

// Marks laid over the picture for a moment (the sample on show), each covered pixel's
// colour kept, so that taking them away leaves the picture exactly as it was.
class TransientMarks {
public:
    // A tick from (x, top) down to (x, bottom), both included.
    void Tick(gfx::Surface& dc, int x, int top, int bottom, gfx::Color c);
    // A small triangle whose apex (x, apexY) points up at an axis above it.
    void Pointer(gfx::Surface& dc, int x, int apexY, gfx::Color c);
    // A filled square with its top-left corner at (x, y).
    void Square(gfx::Surface& dc, int x, int y, int size, gfx::Color c);
    // Puts every covered pixel back, the last drawn first.
    void Erase(gfx::Surface& dc);
    bool Empty() const { return saved_.empty(); }

private:
    void Pixel(gfx::Surface& dc, int x, int y, gfx::Color c);
    struct Saved {
        int x, y;
        gfx::Color was;
    };
    std::vector<Saved> saved_;
};

// The step k (0 to steps) nearest value v on an axis drawn in `steps` equal steps from
// xmin to xmax, as the histogram sorts its values and the curve plotter its columns; -1 when
// v lies outside.
int AxisStep(float v, float xmin, float xmax, int steps);

// Lines on what a drawn curve takes for granted, where the histogram leaves room: on the
// left under the run's counts (a curve centred in the plot), or right-aligned below the
// population panel (a curve that leans to the left).
enum class NotePlace { UnderCounts, UnderPopulation };
void AssumptionNote(gfx::Surface& dc, const gfx::Rect& frame, NotePlace place,
                    std::initializer_list<std::string_view> lines);

}  // namespace core
