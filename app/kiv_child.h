#pragma once
#include <cstdint>

#include "gfx/geometry.h"

namespace app {

// The child frame of every demonstration window: it opens filling the MDI client area in
// normal state, and may not be dragged smaller than a fifth of that area as it was when
// the latest demonstration window was created.
class CKivChild {
public:
    // Creation, given the MDI client's client rectangle: records its size (right - left + 1
    // by bottom - top + 1, for all child frames) and returns the new window's normal
    // rectangle.
    static gfx::Rect OnCreate(const gfx::Rect& mdiClient);
    // The minimum tracking size: the recorded size div 5.
    static gfx::Size GetMinTrackSize();
    static gfx::Size RecordedClientSize();
};

}  // namespace app
