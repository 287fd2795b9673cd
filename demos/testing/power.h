#pragma once
#include <cstdint>

#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// How the power of a one-tailed z test on a sample mean grows with the sample size.
class CBetaDoc : public fw::Document {
public:
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_bShowPrompt = 0;
    int16_t m_bParamsSet = 0;
    float m_fSampleSize = 1.0f;   // n, 1 to 20, fractions allowed
};

class CBetaDlg : public fw::Dialog {
public:
    CBetaDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    float m_fSampleSize = 1.0f;
};

class CBetaView : public fw::View {
public:
    CBetaDoc* GetDocument() const { return static_cast<CBetaDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;

private:
    // Paint step 5, the dialog of a new window, and "Start Demo" after a cancel.
    fw::Task<bool> AskParameters();
    fw::Task<> FirstParameters();
    fw::Task<> StartDemo();
    void DrawFigure(gfx::Surface& dc);
};

}  // namespace demos
