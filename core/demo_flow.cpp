/*
 * Flood-fills a surface with a temporary solid brush, then reselects the old.
 */
#include "core/demo_flow.h"

namespace core {

void FillBackground(gfx::Surface& dc, gfx::Color colour) {
    gfx::Brush old = dc.SelectBrush(gfx::Brush::Solid(colour));
    dc.FloodFill(kHintX, kHintY, kFillBoundary);
    dc.SelectBrush(old);
}

}  // namespace core
