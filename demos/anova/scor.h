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

// The one-way Anova drill: the student's own scores for a slow and a fast target, and
// the F ratio between them.
class CScorDoc : public anova::CDrillDoc {
public:
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nSlowScores[8] = {};
    int16_t m_nFastScores[8] = {};
    int16_t m_nSlowTotal = 0;
    int16_t m_nFastTotal = 0;
};

class CScorView : public anova::CDrillView {
public:
    CScorView();
    CScorDoc* GetDocument() const { return static_cast<CScorDoc*>(fw::View::GetDocument()); }
    std::string Description() const override;
    // A finished session: every score with its condition, and the analysis of variance.
    std::optional<fw::DataTable> Data() const override;

    // The state of this window's session.
    struct ScorState : anova::DrillState {
        int16_t slow[8] = {}, fast[8] = {};
        int16_t slowTotal = 0, fastTotal = 0;
        anova::Squares slowSquares, fastSquares;
    };

private:
    void DrawSummary(gfx::Surface& dc);
    fw::Task<> Paint(gfx::Surface& dc) override;
    fw::Task<> RunSession(gfx::Surface& dc);

    ScorState session_;
};

// The analysis of variance of two groups of 8 scores, each step stored in single precision.
// In single precision as the table on screen has always shown it; in double for the data.
template <class T>
struct OneWayAnovaOf {
    T SSB = 0, MSB = 0, SSW = 0, MSW = 0, SST = 0;
};
using OneWayAnova = OneWayAnovaOf<float>;
template <class T = float>
OneWayAnovaOf<T> ComputeOneWay(int16_t slowTotal, int16_t fastTotal, int16_t slowSquares, int16_t fastSquares);
// A practice block good enough to go on to the data session.
bool ReadyForData(int16_t slowTotal, int16_t fastTotal);
// Header, Between, Within and Totals.
std::vector<std::string> OneWayTableLines(const OneWayAnova& a);

}  // namespace demos
