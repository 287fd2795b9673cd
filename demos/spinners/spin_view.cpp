#include "demos/spinners/spin_view.h"
#include "fw/i18n.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/frame_resources.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/run.h"
#include "gfx/saved_state.h"

namespace demos {

namespace {}  // namespace

void CSpinView::OnInitialUpdate() {
    core::CPlotView::OnInitialUpdate();
    spinner_.stopRequested = 0;
}

std::string CSpinView::KeyHint() const { return RunWaitsForKey() ? N_("Press any key to spin") : ""; }

void CSpinView::OnKeyUp(fw::Key key, unsigned) {
    if (key == fw::Key::Escape) EscReleased();
}

fw::Task<> CSpinView::KeyRelease() {
    const fw::Msg released = co_await fw::KeyReleased();
    if (released.key == fw::Key::Escape) EscReleased();
}

bool CSpinView::OnHelp() {
    // Only the run it was asked in stops: a request made after the last spin must not end
    // a later run.
    if (RunInProgress()) spinner_.stopRequested = 1;
    return false;
}

// --- The dial ------------------------------------------------------------------------------

int16_t CSpinView::DrawSpinner(gfx::Surface& dc, int16_t centreX, int16_t centreY, int16_t radius, int16_t startAngle,
                               int16_t sectors, const char* labels, int16_t labelHeight, int16_t labelWidth) {
    SpinnerState& S = spinner_;
    const gfx::SavedState saved(dc);
    const int n = std::clamp<int>(sectors, 1, 60);
    // Reseeded.
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    // The centre and the start angle.
    S.centreX = centreX;
    S.centreY = centreY;
    const double a0 = double(startAngle) * 0.017453292519943295;
    // Ticks, a whole number for each sector.
    S.tickCount = int16_t((60 / n) * n);
    S.ticksPerSector = int16_t(60 / n);
    // The framework's delay keeps time, so one millisecond is a fixed number of units.
    S.baseDelay = kDelayUnitsPerMs;
    S.delayStep = S.baseDelay / 5;
    // Random values, as many for each tick.
    S.randomDivisor = int16_t(32767 / S.tickCount);
    S.randomLimit = int16_t(S.randomDivisor * S.tickCount);
    // Radii.
    const int r1 = radius - 20;
    const int rp = radius - 26;
    // The tips of the pointer, one a tick.
    const double tick = 2.0 * std::numbers::pi / double(S.tickCount);
    double a = a0;
    for (int k = 0; k <= S.tickCount; ++k, a += tick) {
        S.tipX[k] = int16_t(int(std::cos(a) * rp) + centreX);
        S.tipY[k] = int16_t(int(std::sin(a) * rp) + centreY);
    }
    // The rims.
    dc.SelectBrush(gfx::Brush::NullBrush());
    dc.Ellipse(centreX - r1, centreY - r1, centreX + r1, centreY + r1);
    dc.Ellipse(centreX - radius, centreY - radius, centreX + radius, centreY + radius);
    // The sectors and their labels.
    const double s = 2.0 * std::numbers::pi / double(n);
    const double rl = (double(radius) + double(r1)) * 0.5;
    dc.SelectPen(core::Palette::PenOf(core::Colours().overlay));
    a = a0;
    for (int k = 0; k < n; ++k, a += s) {
        dc.MoveTo(int(std::cos(a) * r1) + centreX, int(std::sin(a) * r1) + centreY);
        dc.LineTo(int(std::cos(a) * radius) + centreX, int(std::sin(a) * radius) + centreY);
        dc.SetTextColor(core::Colours().accent);
        const double m = a + s * 0.5;
        dc.TextOut(int(std::cos(m) * rl) - labelWidth / 2 + centreX + 4,
                   int(std::sin(m) * rl) - labelHeight / 2 + centreY, std::string(1, labels[k]));
    }
    return 0;
}

void CSpinView::DrawPointer(gfx::Surface& dc, const gfx::Pen& pen, int x, int y) {
    dc.SelectPen(pen);
    dc.MoveTo(spinner_.centreX, spinner_.centreY);
    dc.LineTo(x, y);
}

fw::Task<int16_t> CSpinView::Spin(gfx::Surface& dc) {
    SpinnerState& S = spinner_;
    fw::App& app = fw::App::Get();
    // The pointer's pens are the spinner's own: the caller draws on in its pen.
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(core::Colours().overlay));
    // The target tick.
    int r;
    do {
        r = core::NextRandom();
    } while (r >= S.randomLimit);
    const int target = r / S.randomDivisor;
    // Three turns past it, slowing near the end.
    const int last = target + 3 * S.tickCount;
    const int slowFrom = last - 120;
    int32_t delay = S.baseDelay;
    // Each tick is shown by a delay, which dispatches nothing to this window. The waits
    // are summed from the start, so fractions and slow screens do not add up to drift.
    const uint32_t start = app.GetTickCount();
    int64_t waited = 0;  // delay units since the start
    for (int i = 0; i <= last; ++i) {
        const int cur = i % S.tickCount;
        const int prev = cur == 0 ? S.tickCount - 1 : cur - 1;
        DrawPointer(dc, core::Palette::PenOf(core::Colours().ground), S.tipX[prev], S.tipY[prev]);
        DrawPointer(dc, core::Palette::PenOf(core::Colours().overlay), S.tipX[cur], S.tipY[cur]);
        waited += delay;
        const uint32_t due = start + uint32_t(waited / kDelayUnitsPerMs);
        const int32_t left = int32_t(due - app.GetTickCount());
        co_await fw::Delay(left > 0 ? uint32_t(left) : 0u);
        if (i > slowFrom) delay += S.delayStep;
    }
    // Half a tick past the target: strictly inside its sector.
    const int mx = (S.tipX[target] + S.tipX[target + 1]) / 2;
    const int my = (S.tipY[target] + S.tipY[target + 1]) / 2;
    DrawPointer(dc, core::Palette::PenOf(core::Colours().ground), S.tipX[target], S.tipY[target]);
    DrawPointer(dc, core::Palette::PenOf(core::Colours().overlay), mx, my);
    // Keys released while the pointer turned are queued and end the wait at once.
    co_await KeyRelease();
    // The pointer erased.
    DrawPointer(dc, core::Palette::PenOf(core::Colours().ground), mx, my);
    // The sector, unless stopped.
    if (S.stopRequested) {
        S.stopRequested = 0;
        co_return SPIN_STOPPED;
    }
    co_return int16_t(target / S.ticksPerSector);
}

}  // namespace demos
