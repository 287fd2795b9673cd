#pragma once
#include <cstdint>
#include "fw/i18n.h"
#include <optional>

#include "core/class_predictions.h"
#include "core/start_demo.h"
#include "fw/dialog.h"
#include "demos/spinners/pegboard.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"
#include "core/palette.h"
#include "core/predict.h"
#include "gfx/geometry.h"

namespace demos {

// A pegboard (quincunx): 256 balls fall through eight rows of pegs, going left at each peg
// with the chosen probability, and pile up in nine bins as a binomial distribution.
class CQuinDoc : public core::CStartDemoDoc {
public:
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_bStopped = 0;
    int16_t m_bDone = 0;
    float m_fProbLeft = 0.5f;
    int16_t m_nCounts[9] = {};
};

class CLeftProbDlg : public fw::Dialog {
public:
    CLeftProbDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    float m_fProbLeft = 0.5f;
};

class CQuinView : public core::CStartDemoView<fw::View>, public core::ClassRound {
public:
    CQuinDoc* GetDocument() const { return static_cast<CQuinDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    // Speed digit d: a step every 10 d d milliseconds, 0 at full speed; said for a listener.
    void SetSpeed(int d);
    std::string KeyHint() const override;
    // The bins of a finished board: counts and the binomial expectation.
    std::optional<fw::DataTable> Data() const override;

    // The frame delay of the run, in ms.
    int16_t FrameDelay() const { return quin_.delay; }
    std::string Description() const override;

    // A class session's predictions of where the balls pile up.
    std::optional<Axis> ClassAxis() const override;
    void TakeClassPredictions(std::vector<core::ClassPrediction> predictions) override;
    std::optional<core::Moments> ClassOutcome() const override;

private:
    // The run state of this window.
    struct RunState {
        int16_t stop = 0;
        int16_t delay = 160;   // frame delay, ms
        int16_t stepping = 0;  // Space: one step a key press
        gfx::Color ballColor = core::Colours().mark;
        PixelLine line;
        int16_t stoppedCounts[9] = {};  // the bins when Esc stopped the run
        // The bins as the run fills them, for the description.
        int16_t running = 0;
        int16_t landed = 0;
        int16_t live[9] = {};
    };
    enum class RunEnd { Finished, Stopped };
    // The paint, written with its waits: a run when the dialog or the animation is due,
    // drawn at once for a finished board.
    fw::Task<> Paint(gfx::Surface& dc);
    bool PaintWaits() const;
    fw::Task<bool> AskParameters() override;
    // "Start Demo" with the probability taken repaints the board.
    void OnStartDemoWithSettings() override { Invalidate(false); }
    // A stopped window: the board, the counts so far and a line saying so.
    void DrawStopped(gfx::Surface& dc, int hx, int ty);
    void DrawStoppedLine(gfx::Surface& dc, int hx, int ty);
    fw::Task<RunEnd> Animate(gfx::Surface& dc, int hx, int ty, int16_t threshold, int16_t balls, int16_t counts[9]);

    // Predict first: the prompt and the result in the top left corner, the marks on the
    // board's foot under the bins.
    core::PredictionLayout PredictionPlace(int hx, int ty) const;
    void DrawPredictionResult(gfx::Surface& dc, int hx, int ty, bool withResult);
    core::ClassLayout ClassPlace(int hx, int ty) const;
    void DrawClassResult(gfx::Surface& dc, int hx, int ty);

    RunState quin_;
    core::Prediction prediction_;
    bool predicting_ = false;
    std::vector<core::ClassPrediction> class_;
};

// The start hint of this demonstration.
inline constexpr const char* kQuinStartHint = N_("Use 'Start Demo' on the 'Demo' menu to start the demonstration.");

// The line of a window whose run Esc stopped.
inline constexpr const char* kQuinStopped = N_("Stopped with Esc: the counts so far.");
inline constexpr const char* kQuinStoppedNext = N_("Ctrl+N opens a new window.");

// Mean and standard deviation of the balls' moves to the right, by their bins.
core::Moments BinMoments(const int16_t counts[9]);

// A random value below the threshold sends a ball left: trunc(p x 32767 + 0.5).
int16_t LeftThreshold(float probLeft);
// The sideways move per sub-step for random value r: -2 (left) or +2 (right).
int16_t SideStep(int r, int16_t threshold);
// The logical page of a pegboard window for the main frame's W x H: the page itself, or a
// larger one of the same shape when the board would not fit on it.
gfx::Size QuinPage(gfx::Size reference);

}  // namespace demos
