#pragma once
#include <string>
#include <utility>
#include <vector>
#include <cstdint>
#include <optional>

#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "fw/view.h"

namespace demos {

// How r falls as the pairing of 26 sorted (x, y) scores is broken up by interchanging
// the y values of random pairs.
class CCorrDoc : public fw::Document {
public:
    static constexpr int kPoints = 26;

    CCorrDoc();
    bool OnNewDocument() override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_nMarkerMode = 1;    // 1 letters, 0 circles
    int16_t m_nPendingPairs = 0;  // interchanges asked for by the current click or key
    float m_x[kPoints] = {};
    float m_y[kPoints] = {};
    char m_label[kPoints] = {};
    float m_sdX = 0.0f;
    float m_sdY = 0.0f;
    // The letters whose y values the last interchange swapped, in order, for the description.
    std::vector<std::pair<char, char>> m_lastSwaps;
};

// Performs doc.m_nPendingPairs interchanges of y values (and their letters).
void Interchange(CCorrDoc& doc);

// r of the pairs as they stand (both sets are centred), in single precision.
float Correlation(const CCorrDoc& doc);

// One set of 26 centred, sorted values within -5 to 5; returns its standard deviation.
float GenerateSet(float (&v)[CCorrDoc::kPoints]);

class CPairsDlg : public fw::Dialog {
public:
    CPairsDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nPairs = 1;
};

class CCorrView : public fw::View {
public:
    CCorrDoc* GetDocument() const { return static_cast<CCorrDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnRButtonDown(unsigned flags, gfx::Point pt) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    // The 26 pairs as they stand, then r.
    std::optional<fw::DataTable> Data() const override;
    std::string KeyHint() const override;
    std::string Description() const override;

private:
    // Resets a non-zero m_nPendingPairs and repaints, after a click or key.
    void FinishInterchange();
    // The right button's dialog of pairs to interchange.
    fw::Task<> AskPairs();
};

}  // namespace demos
