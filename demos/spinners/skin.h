#pragma once
#include <cstdint>
#include <optional>

#include "core/start_demo.h"
#include "demos/spinners/pegboard.h"
#include "demos/spinners/spin_view.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "core/palette.h"
#include "gfx/geometry.h"

namespace demos {

// A slowed-down pegboard: eight balls fall one at a time through three rows of pegs, and
// at each peg the spinner decides the way, after the student releases a key.
class CSkinDoc : public core::CStartDemoDoc {
public:
    CSkinDoc();
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nProbChoice = 0;  // 0: left probability 1/2; 1: 3/4
    int16_t m_bDone = 0;
    int16_t m_bStopped = 0;
    int16_t m_nCounts[4] = {};
};

class CChooseProbDlg : public fw::Dialog {
public:
    CChooseProbDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nProbChoice = 0;
};

class CSkinView : public core::CStartDemoView<CSpinView> {
public:
    CSkinDoc* GetDocument() const { return static_cast<CSkinDoc*>(fw::View::GetDocument()); }
    std::string Description() const override;
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    bool OnHelp() override;
    // The bins of a finished board: counts and the binomial expectation.
    std::optional<fw::DataTable> Data() const override;

protected:
    void EscReleased() override { skin_.stop = 1; }

private:
    // The run state of this window.
    struct RunState {
        int16_t stop = 0;
        int16_t help = 0;
        int16_t timerFactor = 1;  // one sub-step waits 50 ms x this
        gfx::Color ballColor = core::Colours().mark;
        PixelLine line;
        // The bins as the run fills them, for the description.
        int16_t running = 0;
        int16_t landed = 0;
        int16_t live[4] = {};
    };
    enum class RunEnd { Finished, Stopped, SpinStopped };
    // The paint, written with its waits: a run when the dialog or the animation is due,
    // drawn at once for a finished window.
    fw::Task<> Paint(gfx::Surface& dc);
    bool PaintWaits() const;
    fw::Task<bool> AskParameters() override;
    // "Start Demo" with the choice taken repaints the window.
    void OnStartDemoWithSettings() override { Invalidate(false); }
    fw::Task<RunEnd> Animate(gfx::Surface& dc, int hx, int ty, int16_t counts[4]);

    RunState skin_;
};

// The logical page of a Binomial Spinner window for the main frame's W x H: the page
// itself, or a larger one of the same shape when the board would not fit on it, made
// wider where the dial would run into the board.
gfx::Size SkinPage(gfx::Size reference);
// The dial in the upper left stays clear of the board on a page of this size.
bool DialClearsBoard(gfx::Size page);

// Bin k's count position for the board's top centre (hx, ty).
gfx::Point SkinCountPlace(int hx, int ty, int k);

}  // namespace demos
