#pragma once
#include <cstdint>
#include <optional>

#include "demos/testing/figure.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// What a significance level of 0.05 means: a sampling distribution with its critical
// value and shaded rejection region, one- or two-tailed.
class CAlphDoc : public CFigureDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nTails = 0;         // 0 one-tailed, 1 two-tailed
    int16_t m_nDistribution = 0;  // 0 Normal, 1 Student's, 2 ChiSquare
};

class CAlphDlg : public fw::Dialog {
public:
    CAlphDlg();
    void DoDataExchange(fw::DataExchange& dx) override;
    void OnCommand(int id) override;

    int16_t m_nDistribution = 0;
    int16_t m_nTails = 0;
};

// With aids on: the rejection region's chance inside the drawn range and past its end, for
// the figure's distribution (0 Normal, 1 Student's, 2 ChiSquare).
struct RejectionShare {
    double drawn, cutOff;
};
RejectionShare CutOffShare(int distribution, bool twoTailed);

class CAlphView : public CFigureView {
public:
    CAlphDoc* GetDocument() const { return static_cast<CAlphDoc*>(fw::View::GetDocument()); }

    // The curve and the shaded region's bounds and area, once the figure is drawn.
    std::optional<fw::DataTable> Data() const override;

protected:
    fw::Task<bool> AskParameters() override;
    void DrawFigure(gfx::Surface& dc) override;
    std::string FigureWords() const override;
};

}  // namespace demos
