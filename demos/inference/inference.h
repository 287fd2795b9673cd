#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_set.h"
#include "core/start_demo.h"
#include "fw/dialog.h"
#include "fw/task.h"
#include "fw/view.h"
#include "gfx/surface.h"

// What Bootstrap and the Randomization Test share: a data set the window holds, one number
// a resample or shuffle, and the sampling windows' pace keys.
namespace demos {

class CInferenceDoc : public core::CStartDemoDoc {
public:
    bool OnNewDocument() override;

    // Puts a data set in place of the built-in one the dialog chooses (the class's own).
    void SetData(core::DataSet data);
    bool OwnData() const { return m_bOwnData != 0; }
    // The dialog's built-in data set, unless the class's own stands there.
    void TakeData() {
        if (!OwnData()) TakeBuiltInData();
    }
    // The dialog's choice: the class's own data when it gives one, else the built-in set.
    void TakeChoice(const core::DataSet* own) {
        if (own != nullptr) {
            SetData(*own);
            return;
        }
        m_bOwnData = 0;
        TakeBuiltInData();
    }

    int16_t m_nDataSet = 0;   // the built-in data set, by the dialog's index
    int32_t m_lCount = 1000;  // resamples or shuffles asked for
    int16_t m_bOwnData = 0;
    int16_t m_bDone = 0;
    core::DataSet m_data;
    // One number a resample or shuffle, in the order made.
    std::vector<double> m_results;

protected:
    // The new-document values of a demonstration's own fields.
    virtual void InitFields() {}
    // The built-in data set of m_nDataSet into m_data.
    virtual void TakeBuiltInData() = 0;
    // m_data was replaced: what was worked out from it is out of date.
    virtual void DataChanged() {}
};

class CInferenceView : public core::CStartDemoView<fw::View> {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    bool OnHelp() override;
    std::string KeyHint() const override;

protected:
    CInferenceDoc& BaseDoc() const { return *static_cast<CInferenceDoc*>(GetDocument()); }
    // The run, drawing its whole screen; and a finished window's picture from its document.
    virtual fw::Task<> RunDemo() = 0;
    virtual void DrawFinished(gfx::Surface& dc) = 0;
    // "Num Lock: next resample ..." and the like.
    virtual const char* StepHint() const = 0;
    virtual const char* PaceHint() const = 0;

    // The opening of every run: the ground, the hint erased, a fresh generator and pace.
    void StartRunScreen(gfx::Surface& dc);
    // What the run does at the end of each step: a timed wait, or a key in step mode.
    fw::Task<> WaitForStep();
    // After a step: stop for help (true), Esc (true), or go on.
    bool StopAsked() const { return helpRequested_ || escReleased_; }
    // A run abandoned for help: nothing kept, the screen as it stands, Enter runs again.
    void StopForHelp(gfx::Surface& dc, int y);
    // Where a line centred on the page starts, whole on the page.
    static int CentredX(const gfx::Surface& dc, const std::string& text, int left, int right);
    static int DrawnWidth(const gfx::Surface& dc, const std::string& text);
    int FormulaY() const;
    int RunningY(const gfx::Surface& dc) const;

    int16_t delay_ = 2500;
    bool stepMode_ = false;
    bool helpRequested_ = false;
    bool stoppedForHelp_ = false;
    bool escReleased_ = false;
    bool running_ = false;
};

// The "Your data..." field both dialogs share, IDC_DATA_TEXT: the text as typed, and when
// `chosen` on OK the data set read from it (with `grouped` each value's group beside it) and
// passed by `check`. A refusal says why, naming the line, and leaves the text as typed and
// the data set as it was.
struct OwnDataField {
    using Check = std::function<bool(const core::DataSet&, std::string*)>;
    std::string m_sData;
    std::shared_ptr<const core::DataSet> m_pData;
    void Exchange(fw::Dialog& dlg, fw::DataExchange& dx, bool chosen, bool grouped, const Check& check = {});
};

// Pause shares Num Lock's scan code on a PC keyboard, and steps as in the sampling windows.
bool StepKey(fw::Key key);

}  // namespace demos
