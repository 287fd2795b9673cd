/*
 * Carries a demonstration's window from its parameters through its run to the finished picture.
 * OnDraw chooses the stage from the document's flags and the view's own, and starts the run as a
 * task. Keys and the help request mostly set flags, which a run can see through StopAsked and
 * WaitForStep between its steps. StartRunScreen must open each run, because it clears what the
 * last one left in those flags. New data drops the old results and the done flag, so a picture is
 * not shown for data it does not belong to.
 */
#include "demos/inference/inference.h"

#include <algorithm>

#include "core/data_reader.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "core/random.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "resources/ids.h"

namespace demos {

bool StepKey(fw::Key key) { return key == fw::Key::NumLock || key == fw::Key::Pause; }

bool CInferenceDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_nDataSet = 0;
    m_lCount = 1000;
    m_bOwnData = 0;
    m_bDone = 0;
    m_data = {};
    m_results.clear();
    // Called last, so a demonstration's own fields are set on top of the shared defaults.
    InitFields();
    return true;
}

void CInferenceDoc::SetData(core::DataSet data) {
    m_data = std::move(data);
    m_bOwnData = 1;
    m_results.clear();
    DataChanged();
    // With the done flag down and the parameters set, the next OnDraw starts a run with the new
    // data.
    m_bDone = 0;
}

void OwnDataField::Exchange(fw::Dialog& dlg, fw::DataExchange& dx, bool chosen, bool grouped, const Check& check) {
    if (dx.Failed()) return;
    dx.Bind("m_sData", resources::IDC_DATA_TEXT, false);
    if (dx.Describing()) return;
    // Towards the dialog only the text is shown; the data set is read from it on the way back.
    if (!dx.Saving()) {
        dlg.SetDlgItemText(resources::IDC_DATA_TEXT, m_sData);
        return;
    }
    m_sData = dlg.GetDlgItemText(resources::IDC_DATA_TEXT);
    // The text matters only when it is the data chosen.
    if (!chosen) return;
    core::ReadOptions options;
    options.decimalComma = fw::DecimalComma();
    core::DataSet data;
    std::string error;
    const std::string name = fw::Tr(N_("Your data"));
    const bool read = grouped ? core::ParseGroupedText(m_sData, name, options, &data, &error)
                              : core::ParseDataAny(m_sData, name, options, &data, &error);
    // The check sees only data that parsed, and either of the two may have filled in the error.
    if (!read || (check && !check(data, &error))) {
        dx.Fail(resources::IDC_DATA_TEXT, error);
        return;
    }
    // Reached only when both passed. A new object replaces the pointer, so whoever still holds the
    // earlier one keeps reading unchanged data.
    m_pData = std::make_shared<const core::DataSet>(std::move(data));
}

void CInferenceView::OnInitialUpdate() {
    SetScaleToFitSize(core::Resources().Page());
    helpRequested_ = false;
}

void CInferenceView::OnKeyUp(fw::Key key, unsigned mods) {
    CStartDemoView::OnKeyUp(key, mods);
    // The keypad's digits count as the main keyboard's.
    const int d = fw::DigitOf(key);
    if (key == fw::Key::Escape) {
        escReleased_ = true;
    } else if (StepKey(key)) {
        stepMode_ = true;
    } else if (d >= 0) {
        // The delay grows with the square of the digit: 0 gives none, 5 gives 2500 ms, the pace a
        // run starts with, and 9 gives 8100, which still fits 16 bits.
        delay_ = int16_t(d * d * 100);
        // A listener cannot see the pace change: it is said, as the sampling windows say it.
        if (RunInProgress()) {
            Announce(d == 0 ? fw::Format("speed 0: full speed, no formulas")
                            : fw::Format("speed %d: each formula for %.1f seconds", d, delay_ / 1000.0));
        }
    } else if (key == fw::Key::Enter && stoppedForHelp_ && !RunInProgress()) {
        // StopForHelp leaves the done flag alone, so once this flag is down the redraw finds a run
        // due and starts it.
        stoppedForHelp_ = false;
        Invalidate(false);
    }
}

std::string CInferenceView::KeyHint() const {
    if (stoppedForHelp_ && !RunInProgress()) return N_("Enter: run the demonstration again");
    if (!running_ || !BaseDoc().m_bParamsSet) return "";
    if (stepMode_) return StepHint();
    return PaceHint();
}

bool CInferenceView::OnHelp() {
    helpRequested_ = true;
    return false;  // the frame opens the demonstration's topic
}

void CInferenceView::OnDraw(gfx::Surface& dc) {
    CInferenceDoc& doc = BaseDoc();
    // A run draws its whole screen itself.
    if (doc.m_bParamsSet && !doc.m_bDone && !stoppedForHelp_) {
        StartRun(RunDemo());
        return;
    }
    core::ClearScreen(dc);
    if (doc.m_bShowPrompt) {
        dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
        return;
    }
    if (!doc.m_bParamsSet) {
        StartRun(core::AskForParameters(*this, AskParameters(), &doc.m_bShowPrompt));
        return;
    }
    dc.SelectFont(core::Resources().PageFont());
    dc.SetTextColor(core::Colours().ink);
    // Tested before DrawFinished, since a run stopped for help has thrown its results away and has
    // no picture to show.
    if (stoppedForHelp_) {
        const int W = core::Resources().m_nRefWidth;
        dc.TextOut(CentredX(dc, core::kStoppedForHelp, 0, W), FormulaY(), core::kStoppedForHelp);
        return;
    }
    DrawFinished(dc);
}

void CInferenceView::StartRunScreen(gfx::Surface& dc) {
    core::ClearScreen(dc);
    dc.SetTextColor(core::Colours().ground);
    dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
    // Each run draws from a generator of its own.
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    // Pace, stepping and stop requests go back to their starting values; an Esc left from an
    // earlier run would otherwise end this one at its first check.
    delay_ = 2500;
    stepMode_ = false;
    helpRequested_ = false;
    escReleased_ = false;
    dc.SelectFont(core::Resources().PageFont());
    dc.SetTextColor(core::Colours().ink);
}

fw::Task<> CInferenceView::WaitForStep() {
    if (stepMode_) {
        // Until a key is pressed; Num Lock keeps stepping, any other key ends it.
        const fw::Msg press = co_await fw::KeyPressed();
        if (!StepKey(press.key)) stepMode_ = false;
        co_return;
    }
    // The delay is read as the wait begins, so the length passed for this step is the one set
    // before it.
    co_await fw::Wait(uint32_t(delay_));
}

void CInferenceView::StopForHelp(gfx::Surface& dc, int y) {
    CInferenceDoc& doc = BaseDoc();
    helpRequested_ = false;
    // Keeps OnDraw from starting a new run at the next redraw, as the parameters are set and the
    // run is not done.
    stoppedForHelp_ = true;
    doc.m_results.clear();
    const int W = core::Resources().m_nRefWidth;
    dc.SetTextColor(core::Colours().ink);
    dc.TextOut(CentredX(dc, core::kStoppedForHelp, 0, W), y, core::kStoppedForHelp);
    AnnounceDescription();
}

int CInferenceView::DrawnWidth(const gfx::Surface& dc, const std::string& text) {
    // The two measures can differ, and the larger one keeps the whole of the drawn text on the
    // page.
    return std::max(dc.GetTextExtent(text).cx, dc.GetDrawnTextWidth(text));
}

int CInferenceView::CentredX(const gfx::Surface& dc, const std::string& text, int left, int right) {
    const int width = DrawnWidth(dc, text);
    const int x = (left + right - width) / 2;
    // Staying on the page outranks centring: on a page 640 wide, a text of 300 centred between 500
    // and 640 would start at 420 and is moved to 340. One wider than the page starts at 0.
    return std::max(0, std::min(x, int(core::Resources().m_nRefWidth) - width));
}

int CInferenceView::FormulaY() const { return core::Resources().m_nRefHeight - 30; }

// The height is that of the font now selected, so select the line's font before asking.
int CInferenceView::RunningY(const gfx::Surface& dc) const { return FormulaY() - dc.GetTextMetrics().tmHeight - 4; }

}  // namespace demos
