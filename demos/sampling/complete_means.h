#pragma once
#include <cstdint>

#include "core/plot_view.h"
#include "demos/sampling/complete_means_ids.h"
#include "fw/dialog.h"
#include "fw/document.h"

namespace demos {

// The exact sampling distribution of the mean: every ordered sample of n values from the
// population 1, 2, ..., N, in odometer order, with the normal approximation laid over it.
class CAllDoc : public fw::Document {
public:
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_bDone = 0;
    int16_t m_bShowPrompt = 0;
    int16_t m_bParamsSet = 0;
    int16_t m_nSampleSize = 1;   // n, 1 to 5
    int16_t m_nPopSize = 2;      // N, 2 to 5
    float m_fCount = 0.0f;       // means counted, or ABORT_VALUE
    core::HistBins m_pBins;
    // The plot size of the run that made m_pBins. Kept with the bins, not once for all
    // windows, so a redraw rescales by its own run and never by another window's.
    int16_t m_nRunWidth = 0;
    int16_t m_nRunHeight = 0;
};

class CAllDlg : public fw::Dialog {
public:
    CAllDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nSampleSize = 1;
    int16_t m_nPopSize = 2;
};

class CAllView : public core::CPlotView {
public:
    CAllDoc* GetDocument() const { return static_cast<CAllDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnKeyUp(int vk, int repeat, unsigned flags) override;
    bool OnHelp() override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;

private:
    void DrawDistribution(gfx::Surface& dc);
    void RedrawStoredBins(gfx::Surface& dc, const CAllDoc& doc);
};

// The timer that paces the shown samples.
constexpr int kSampleTimer = 1;

}  // namespace demos
