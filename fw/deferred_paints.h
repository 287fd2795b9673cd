#pragma once
#include <vector>

#include "fw/message.h"

namespace fw {

// Windows whose paints came while a run they share state with was in progress: the paint
// was put off, and the windows are painted again once the run has ended.
class DeferredPaints {
public:
    // Puts off a paint of `window` (once, however often it asks).
    void Defer(WindowId window);
    // Asks again for the paints put off, of the windows that are still there.
    void Release();
    bool Empty() const { return windows_.empty(); }

private:
    std::vector<WindowId> windows_;
};

}  // namespace fw
