/*
 * Clears a view's background and awaits the parameter dialog; the flag set on a cancel must be in
 * place before the repaint that reads it.
 */
#include "core/start_demo.h"

#include "gfx/saved_state.h"

namespace core {

void FillBackground(gfx::Surface& dc, gfx::Color colour) {
    const gfx::SavedState saved(dc);
    dc.SelectBrush(gfx::Brush::Solid(colour));
    dc.FloodFill(kHintX, kHintY, kFillBoundary);
}

void ClearScreen(gfx::Surface& dc) {
    dc.SetBkColor(Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    FillBackground(dc, Colours().ground);
}

bool CStartDemoDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    m_bShowPrompt = 0;
    m_bParamsSet = 0;
    return true;
}

fw::Task<> AskForParameters(fw::View& view, fw::Task<bool> ask, int16_t* showPromptOnCancel) {
    const bool accepted = co_await std::move(ask);
    if (!accepted && showPromptOnCancel != nullptr) *showPromptOnCancel = 1;
    // Needed after a cancel too: only a new paint sees the flag and draws the hint.
    view.Invalidate(false);
}

}  // namespace core
