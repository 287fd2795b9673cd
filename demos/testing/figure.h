#pragma once
#include <cstdint>
#include <string>

#include "core/start_demo.h"
#include "fw/task.h"
#include "fw/view.h"

// What Alpha and Power share: a figure drawn once its parameters are set in a dialog that
// opens at the first paint, with the start hint after a cancel.
namespace demos {

// Alpha's and Power's documents add their settings to the Start Demo flags.
using CFigureDoc = core::CStartDemoDoc;

class CFigureView : public core::CStartDemoView<fw::View> {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    std::string Description() const override;

protected:
    CFigureDoc& FigureDoc() const { return *static_cast<CFigureDoc*>(GetDocument()); }
    virtual void DrawFigure(gfx::Surface& dc) = 0;
    // The figure in words, once its parameters are set.
    virtual std::string FigureWords() const = 0;
};

}  // namespace demos
