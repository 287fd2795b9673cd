#pragma once
#include "gfx/color.h"
#include "gfx/surface.h"

// What the demonstrations whose parameter dialog opens at the first paint share.
namespace core {

// "&Start Demo" on a demonstration window's menu.
constexpr int ID_START_DEMO = 32775;

inline constexpr const char* kStartHint = "Use 'Start Demo' on the Demo menu to start the demonstration.";
// Where the start hint is drawn, and where the background fill starts.
constexpr int kHintX = 100, kHintY = 100;

// The colour nothing draws: a fill bounded by it covers the whole view.
constexpr gfx::Color kFillBoundary = gfx::RGB(4, 8, 12);

// Clears the visible view to `colour` by flood-filling from (100, 100) up to
// kFillBoundary with a solid brush; the previous brush is selected again.
void FillBackground(gfx::Surface& dc, gfx::Color colour);

}  // namespace core
