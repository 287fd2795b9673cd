/*
 * Holds the two view switches and lets a run answer with its own copy of them, made from the value
 * handed to Local; outside a run the globals answer. The Current pair reads the globals even
 * during a run, so the two kinds of question can differ once a switch is flipped midway. The rest
 * draws marks that remember what they covered, finds steps on an axis and writes notes.
 */
#include "core/aids.h"

#include <algorithm>

#include "fw/app.h"
#include "fw/run.h"

namespace core {

namespace {

bool g_aids = false;
bool g_fixedScale = false;

// A run keeps the choice it started with, so that what it erases matches what it drew.
struct RunAids : fw::RunLocal {
    explicit RunAids(bool on) : on(on) {}
    void Enter() override {}
    void Leave() override {}
    bool on;
};

struct RunFixedScale : fw::RunLocal {
    explicit RunFixedScale(bool on) : on(on) {}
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

bool FixedScale() {
    if (!TeachingAids()) return false;
    if (fw::App::Exists()) {
        if (fw::Run* run = fw::App::Get().CurrentRun()) return run->Local<RunFixedScale>(g_fixedScale).on;
    }
    return g_fixedScale;
}
bool CurrentFixedScale() { return g_fixedScale; }
void UseFixedScale(bool on) { g_fixedScale = on; }

void TransientMarks::Pixel(gfx::Surface& dc, int x, int y, gfx::Color c) {
    // Read before it is overwritten. Where marks overlap, a pixel is saved twice, say white and
    // then red; Erase goes backwards, so white is written last.
    saved_.push_back(Saved{x, y, dc.GetPixel(x, y)});
    dc.SetPixel(x, y, c);
}

void TransientMarks::Tick(gfx::Surface& dc, int x, int top, int bottom, gfx::Color c) {
    for (int y = top; y <= bottom; ++y) Pixel(dc, x, y, c);
}

void TransientMarks::Pointer(gfx::Surface& dc, int x, int apexY, gfx::Color c) {
    for (int r = 0; r < 5; ++r) {
        for (int dx = -r; dx <= r; ++dx) Pixel(dc, x + dx, apexY + r, c);
    }
}

void TransientMarks::Square(gfx::Surface& dc, int x, int y, int size, gfx::Color c) {
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) Pixel(dc, x + dx, y + dy, c);
    }
}

void TransientMarks::Erase(gfx::Surface& dc) {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) dc.SetPixel(it->x, it->y, it->was);
    saved_.clear();
}

int AxisStep(float v, float xmin, float xmax, int steps) {
    if (steps < 1) return -1;
    const float step = (xmax - xmin) / float(steps);
    // Half a step of margin gives the end steps their full width. From 0 to 10 in 5 steps, step is
    // 2 and lo is -1, so 3.2 gives 4.2 / 2, step 2.
    const float lo = xmin - step / 2, hi = xmax + step / 2;
    // Negated so that a NaN also gives -1.
    if (!(v >= lo && v <= hi)) return -1;
    // v equal to hi divides to steps + 1, hence the min.
    return std::min(int((v - lo) / step), steps);
}

void AssumptionNote(gfx::Surface& dc, const gfx::Rect& frame, NotePlace place,
                    std::initializer_list<std::string_view> lines) {
    // The counts stand at top + 40 and top + 80, 16 in from the frame's left.
    int y = place == NotePlace::UnderCounts ? frame.top + 120 : (frame.top + frame.bottom) / 2 + 20;
    for (std::string_view line : lines) {
        const gfx::Size extent = dc.GetTextExtent(line);
        dc.TextOut(place == NotePlace::UnderCounts ? frame.left + 16 : frame.right - extent.cx, y, line);
        y += extent.cy + 4;
    }
}

}  // namespace core
