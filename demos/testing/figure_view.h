#pragma once
#include <cstdint>
#include <string>

#include "fw/cmdui.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

// What Alpha and Power share: a figure drawn once its parameters are set in a dialog that
// opens at the first paint, with the start hint after a cancel.
namespace demos {

class CFigureDoc : public fw::Document {
public:
    bool OnNewDocument() override;

    int16_t m_bShowPrompt = 0;
    int16_t m_bParamsSet = 0;
};

class CFigureView : public fw::View {
public:
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;
    std::string Description() const override;

protected:
    CFigureDoc& FigureDoc() const { return *static_cast<CFigureDoc*>(GetDocument()); }
    // The demonstration's dialog; an OK goes into the document (flags included).
    virtual fw::Task<bool> AskParameters() = 0;
    virtual void DrawFigure(gfx::Surface& dc) = 0;
    // The figure in words, once its parameters are set.
    virtual std::string FigureWords() const = 0;
};

}  // namespace demos
