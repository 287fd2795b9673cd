#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demos/anova/drill.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// The two-way Anova drill: Speed (slow, fast) by Space (the whole window, its left
// quarter), 8 of the student's scores in each of the four cells.
class CScor2Doc : public anova::CDrillDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nSlowWholeScores[8] = {};
    int16_t m_nFastWholeScores[8] = {};
    int16_t m_nSlowQuarterScores[8] = {};
    int16_t m_nFastQuarterScores[8] = {};
    int16_t m_nSlowWholeTotal = 0, m_nFastWholeTotal = 0, m_nSlowQuarterTotal = 0, m_nFastQuarterTotal = 0;
};

// The cells in the order the trials of a pass run.
enum Cell { SlowWhole, FastWhole, SlowQuarter, FastQuarter, kCells };

class CScor2View : public anova::CDrillView {
public:
    CScor2View();
    CScor2Doc* GetDocument() const { return static_cast<CScor2Doc*>(fw::View::GetDocument()); }
    std::string Description() const override;
    // A finished session: every score with its condition, and the analysis of variance.
    std::optional<fw::DataTable> Data() const override;

    // The state of this window's session.
    struct Scor2State : anova::DrillState {
        int16_t scores[kCells][8] = {};
        int16_t totals[kCells] = {};
        anova::Squares squares[kCells];
    };

private:
    void DrawSummary(gfx::Surface& dc, int V);
    fw::Task<> Paint(gfx::Surface& dc) override;
    fw::Task<> RunSession(gfx::Surface& dc, int V);

    Scor2State session_;
};


// The two-way analysis of variance, each step stored in single precision.
// In single precision as the table on screen has always shown it; in double for the data.
template <class T>
struct TwoWayAnovaOf {
    T SST = 0, SSSpeed = 0, SSSpace = 0, SSError = 0, SSInteraction = 0;
    T MSSpeed = 0, MSSpace = 0, MSInteraction = 0, MSError = 0;
};
using TwoWayAnova = TwoWayAnovaOf<float>;
// Cell totals and sums of squares in Cell order.
template <class T = float>
TwoWayAnovaOf<T> ComputeTwoWay(const int16_t totals[kCells], const int16_t squares[kCells]);
// A practice block good enough to go on to the data session (cell totals in Cell order).
bool ReadyForData(const int16_t totals[kCells]);
// Header, Space, Speed, Interaction, Error and Totals.
std::vector<std::string> TwoWayTableLines(const TwoWayAnova& a);

}  // namespace demos
