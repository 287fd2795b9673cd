#include "fw/deferred_paints.h"

#include <algorithm>

#include "fw/app.h"

namespace fw {

void DeferredPaints::Defer(WindowId window) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void DeferredPaints::Release() {
    // Taken first: a paint asked for here may run a new run that defers again.
    std::vector<WindowId> windows;
    windows.swap(windows_);
    for (WindowId id : windows) {
        View* v = App::Get().FindView(id);
        if (v != nullptr && !v->MustStop()) v->Invalidate(false);
    }
}

}  // namespace fw
