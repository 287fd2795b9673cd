#pragma once
#include <cstdint>
#include <optional>

#include "demos/testing/figure.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// How the power of a one-tailed z test on a sample mean grows with the sample size.
class CBetaDoc : public CFigureDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    float m_fSampleSize = 1.0f;  // n, 1 to 20, fractions allowed
};

class CBetaDlg : public fw::Dialog {
public:
    CBetaDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    float m_fSampleSize = 1.0f;
};

class CBetaView : public CFigureView {
public:
    CBetaDoc* GetDocument() const { return static_cast<CBetaDoc*>(fw::View::GetDocument()); }

    // The curve and the shaded region's bounds and area, once the figure is drawn.
    std::optional<fw::DataTable> Data() const override;

protected:
    fw::Task<bool> AskParameters() override;
    void DrawFigure(gfx::Surface& dc) override;
    std::string FigureWords() const override;
};

}  // namespace demos
