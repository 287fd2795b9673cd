#include "demos/testing/figure.h"
#include "fw/i18n.h"
#include "core/palette.h"

#include "core/start_demo.h"
#include "core/frame_resources.h"

namespace demos {

namespace {}

void CFigureView::OnInitialUpdate() { SetScaleToFitSize(core::Resources().Page()); }

void CFigureView::OnDraw(gfx::Surface& dc) {
    CFigureDoc& doc = FigureDoc();
    // The paint gate: while the dialog is open the window's run holds the window, so no
    // paint reaches here.
    // The grey background.
    dc.SetBkColor(core::Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    core::FillBackground(dc, core::Colours().ground);
    // After a cancel, the start hint.
    if (doc.m_bShowPrompt == 1) {
        // The common hint: these windows have no "Illustrate" menu to name.
        dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
        return;
    }
    // A new window's dialog, once this paint has shown the window.
    if (doc.m_bParamsSet == 0) {
        StartRun(core::AskForParameters(*this, AskParameters(), &doc.m_bShowPrompt));
        return;
    }
    // The figure.
    DrawFigure(dc);
}

std::string CFigureView::Description() const {
    const CFigureDoc& doc = FigureDoc();
    if (doc.m_bShowPrompt) return N_("No figure yet: choose Start Demo on the Demo menu to set the parameters.");
    if (!doc.m_bParamsSet) return {};
    return FigureWords();
}

}  // namespace demos
