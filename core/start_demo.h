#pragma once
#include <cstdint>
#include "fw/i18n.h"
#include <memory>

#include "core/palette.h"
#include "fw/cmd_ui.h"
#include "fw/document.h"
#include "fw/platform.h"
#include "fw/run.h"
#include "fw/task.h"
#include "fw/view.h"
#include "gfx/color.h"
#include "gfx/surface.h"
#include "resources/ids.h"

// What the demonstrations whose parameter dialog opens at the first paint share.
namespace core {

// "S&tart Demo" on a demonstration window's menu.
using resources::ID_START_DEMO;

inline constexpr const char* kStartHint = N_("Use 'Start Demo' on the Demo menu to start the demonstration.");
// Where the start hint is drawn, and where the background fill starts.
constexpr int kHintX = 100, kHintY = 100;
// Where a run abandoned for help leaves its window.
inline constexpr const char* kStoppedForHelp = N_("Stopped for help: press Enter to run again.");

// The colour nothing draws: a fill bounded by it covers the whole view.
constexpr gfx::Color kFillBoundary = gfx::RGB(4, 8, 12);

// Clears the visible view to `colour` by flood-filling from (100, 100) up to
// kFillBoundary with a solid brush; the previous brush is selected again.
void FillBackground(gfx::Surface& dc, gfx::Color colour);

// Clears the view to the palette's ground, text then drawn without a background: where the
// sampling, interval and inference views start each paint.
void ClearScreen(gfx::Surface& dc);

// The parameter dialog of a new window's first paint, or of "Start Demo" after a cancel:
// `ask` opens the demonstration's dialog and takes an OK into the document; then the
// window is painted again, which starts the run. A cancel at the first paint leaves the
// start hint (`showPromptOnCancel` set to 1); "Start Demo" passes none.
fw::Task<> AskForParameters(fw::View& view, fw::Task<bool> ask, int16_t* showPromptOnCancel);

// The settings flags of a window whose parameter dialog opens at its first paint.
class CStartDemoDoc : public fw::Document {
public:
    // A new window: no settings yet, and no start hint.
    bool OnNewDocument() override;

    int16_t m_bShowPrompt = 0;  // the dialog was cancelled: the start hint stands, Start Demo is enabled
    int16_t m_bParamsSet = 0;   // the dialog's settings were taken
};

// "Start Demo" in a window of such a document: enabled while the start hint stands, it
// opens the demonstration's dialog again.
template <typename Base>
class CStartDemoView : public Base {
public:
    bool OnCommand(int id) override {
        if (id != ID_START_DEMO) return false;
        if (StartDemoDoc().m_bParamsSet == 0) this->StartRun(AskForParameters(*this, AskParameters(), nullptr));
        else OnStartDemoWithSettings();
        return true;
    }
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override {
        if (id != ID_START_DEMO) return false;
        ui.Enable(StartDemoDoc().m_bShowPrompt != 0);
        return true;
    }

protected:
    // The demonstration's dialog; an OK goes into the document, the flags included.
    virtual fw::Task<bool> AskParameters() = 0;
    // The opening of a paint written with its waits: the grey ground (text drawn without a
    // background), then the start hint while the prompt stands, else the hint erased in the
    // ground colour and, until the settings are taken, the dialog. True when the paint goes
    // on to draw the demonstration.
    fw::Task<bool> PaintStartSteps(gfx::Surface& dc, const char* hint) {
        dc.SetBkColor(Colours().ground);
        dc.SetBkMode(gfx::BkMode::Transparent);
        FillBackground(dc, Colours().ground);
        CStartDemoDoc& doc = StartDemoDoc();
        if (doc.m_bShowPrompt) {
            dc.TextOut(kHintX, kHintY, hint);
            co_return false;
        }
        dc.SetTextColor(Colours().ground);
        dc.TextOut(kHintX, kHintY, hint);
        if (doc.m_bParamsSet == 0) {
            co_await AskForParameters(*this, AskParameters(), &doc.m_bShowPrompt);
            co_return false;
        }
        co_return true;
    }
    // "Start Demo" once the settings are taken: nothing, unless the demonstration repaints.
    virtual void OnStartDemoWithSettings() {}

private:
    CStartDemoDoc& StartDemoDoc() const { return *static_cast<CStartDemoDoc*>(this->GetDocument()); }
};

// Opens a new `Dlg`; on OK marks the document's settings taken (no more start hint) and
// lets `take` copy the dialog's values into it, keeping the step for a window run again.
// False on Cancel. A window given settings (Run Again) takes them without asking.
template <typename Dlg, typename Doc, typename Take>
fw::Task<bool> AskSettings(Doc& doc, Take take) {
    if (const fw::Document::Settings given = doc.TakeGivenSettings()) {
        given(doc);
        co_return true;
    }
    auto dlg = std::make_shared<Dlg>();
    const int answer = co_await fw::ShowDialog(*dlg);
    if (answer != fw::IDOK) co_return false;
    fw::Document::Settings settings = [dlg, take](fw::Document& to) {
        // Only a document of the same kind takes them.
        if (Doc* same = dynamic_cast<Doc*>(&to)) {
            same->m_bParamsSet = 1;
            same->m_bShowPrompt = 0;
            take(*same, *dlg);
        }
    };
    settings(doc);
    doc.KeepSettings(std::move(settings));
    co_return true;
}

}  // namespace core
