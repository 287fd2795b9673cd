#pragma once
#include <initializer_list>
#include <string_view>

#include "gfx/surface.h"

namespace core {

// View > Teaching Aids: the extra numbers and words a teacher asks for. Off, every picture
// is drawn exactly as without them.
// On when the drawing run started with them on, or, outside a run, when they are on now.
bool TeachingAids();
bool CurrentTeachingAids();
void UseTeachingAids(bool on);

// Lines on what a drawn curve takes for granted, where the histogram leaves room: on the
// left under the run's counts (a curve centred in the plot), or right-aligned below the
// population panel (a curve that leans to the left).
enum class NotePlace { UnderCounts, UnderPopulation };
void AssumptionNote(gfx::Surface& dc, const gfx::Rect& frame, NotePlace place, std::initializer_list<std::string_view> lines);

}  // namespace core
