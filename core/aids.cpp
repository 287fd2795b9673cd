#include "core/aids.h"

#include "fw/app.h"
#include "fw/run.h"

namespace core {

namespace {

bool g_aids = false;

// A run keeps the choice it started with, so that what it erases matches what it drew.
struct RunAids : fw::RunLocal {
    explicit RunAids(bool on) : on(on) {}
    void Enter() override {}
    void Leave() override {}
    bool on;
};

}  // namespace

bool TeachingAids() {
    if (fw::App::Exists()) {
        if (fw::Run* run = fw::App::Get().CurrentRun()) return run->Local<RunAids>(g_aids).on;
    }
    return g_aids;
}
bool CurrentTeachingAids() { return g_aids; }
void UseTeachingAids(bool on) { g_aids = on; }

void AssumptionNote(gfx::Surface& dc, const gfx::Rect& frame, NotePlace place, std::initializer_list<std::string_view> lines) {
    // The counts stand at top + 40 and top + 80, 16 in from the frame's left.
    int y = place == NotePlace::UnderCounts ? frame.top + 120 : (frame.top + frame.bottom) / 2 + 20;
    for (std::string_view line : lines) {
        const gfx::Size extent = dc.GetTextExtent(line);
        dc.TextOut(place == NotePlace::UnderCounts ? frame.left + 16 : frame.right - extent.cx, y, line);
        y += extent.cy + 4;
    }
}

}  // namespace core
