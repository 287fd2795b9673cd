#pragma once
#include <cstdint>
#include "fw/i18n.h"

#include "core/plot_view.h"
#include "fw/task.h"
#include "gfx/surface.h"

// The spinner: a dial of equal sectors and a pointer that turns, slows down and comes to
// rest in a sector chosen by the random source. Central Spinner and Binomial Spinner are
// built on it.
namespace demos {

// Spin's answer when a help request asked the run to stop.
constexpr int16_t SPIN_STOPPED = -12345;

// The waits of a spin are counted in fifths of a millisecond, so that a step can grow by
// a fifth of a millisecond and the total time still comes out right.
constexpr int32_t kDelayUnitsPerMs = 5;

// A window's dial: DrawSpinner fills it, Spin reads it.
struct SpinnerState {
    int16_t centreX = 0, centreY = 0;
    int16_t tickCount = 0;                 // pointer positions per turn: (60 div n) x n
    int16_t ticksPerSector = 0;            // 60 div n
    int16_t randomDivisor = 0;             // 32767 div tickCount
    int16_t randomLimit = 0;               // randomDivisor x tickCount; values at or above are drawn again
    int32_t baseDelay = 0;                 // the wait of one step, in delay units (one millisecond)
    int32_t delayStep = 0;                 // baseDelay div 5: how much each of the last 120 steps adds
    int16_t tipX[61] = {}, tipY[61] = {};  // pointer tip of tick k; entry tickCount is the full turn
    int16_t stopRequested = 0;             // a help request: the next Spin reports SPIN_STOPPED
};

// The base view of the two spinner demonstrations. It draws nothing by itself. The plot
// rectangle of its base serves Central Spinner's histogram.
class CSpinView : public core::CPlotView {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface&) override {}
    // A help request during this window's run: its next spin reports SPIN_STOPPED. The
    // frame still shows the topic.
    bool OnHelp() override;
    std::string KeyHint() const override;
    // Esc released while the run does not wait for a key.
    void OnKeyUp(fw::Key key, unsigned mods) override;

    // Reseeds the random source, builds the tick tables and draws the dial: two circles
    // in the current pen, sector boundaries in the light pen, one label character a sector
    // (sector 0 first) in the current font. Pens, brush and colours are put back after.
    // Returns 0.
    int16_t DrawSpinner(gfx::Surface& dc, int16_t centreX, int16_t centreY, int16_t radius, int16_t startAngle,
                        int16_t sectors, const char* labels, int16_t labelHeight, int16_t labelWidth);
    // Turns the pointer three times and then to a random tick, waits for a key release
    // and returns the sector the pointer rested in, or SPIN_STOPPED.
    fw::Task<int16_t> Spin(gfx::Surface& dc);

    const SpinnerState& Spinner() const { return spinner_; }

protected:
    // A run starts: a stop asked for before it belongs to no run.
    void ClearStopRequest() { spinner_.stopRequested = 0; }
    // Esc was released: the demonstration's run stops where it next looks.
    virtual void EscReleased() {}
    // The next key released in this window; Esc's is also EscReleased.
    fw::Task<> KeyRelease();

private:
    void DrawPointer(gfx::Surface& dc, const gfx::Pen& pen, int x, int y);

    SpinnerState spinner_;
};

// The start hint of the spinner demonstrations.
inline constexpr const char* kSpinnerStartHint = N_("Use 'Start Demo' on the 'Demo' menu to start the demonstration.");

}  // namespace demos
