#pragma once
#include <cstdint>
#include <optional>

#include "fw/document.h"
#include "fw/view.h"

namespace demos {

// Five points to fit a line to by eye, with the error of the student's line beside
// the smallest error attainable.
class CRegrDoc : public fw::Document {
public:
    static constexpr int kPoints = 5;

    CRegrDoc();
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    double m_x[kPoints] = {};
    double m_y[kPoints] = {};
    char m_label[kPoints] = {};
    double m_sdX = 0.0;
    double m_sdY = 0.0;
    double m_meanY = 0.0;
    int16_t m_bRedraw = 0;       // the next paint draws the base plot
    int16_t m_bStudentLine = 0;  // 0 once the answer has been shown
    // The line drawn last, for the description.
    enum class Shown { Points, StudentLine, Answer };
    Shown m_shown = Shown::Points;
    double m_shownSlope = 0.0, m_shownAtMean = 0.0, m_shownErr = 0.0, m_shownSyx = 0.0, m_shownR = 0.0;
};

class CRegrView : public fw::View {
public:
    struct LogicalPoint {
        int16_t x = 0, y = 0;
    };

    CRegrDoc* GetDocument() const { return static_cast<CRegrDoc*>(fw::View::GetDocument()); }
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    void OnLButtonDown(unsigned flags, gfx::Point pt) override;
    void OnKeyDown(fw::Key key, unsigned mods) override;
    void OnKeyUp(fw::Key key, unsigned mods) override;
    bool OnHelp() override;
    // The five points with the student's line and the least-squares line: fitted values,
    // deviations and the sums of squared deviations.
    std::optional<fw::DataTable> Data() const override;
    std::string KeyHint() const override;
    std::string Description() const override;

private:
    // The window's own clicks and flags: another Regression window beside it keeps its own.
    struct State {
        LogicalPoint A, B;  // anchor and slope point
        int16_t bFirstClick = 0;
        int16_t bAnswer = 0;
        int16_t bRepaintAgain = 0;
        int16_t bHelp = 0;
        int16_t nMeanMarkX = 0;
    };
    State state_;
    // The student's last line: through (x, y) with this slope.
    struct Line {
        double x = 0.0, y = 0.0, slope = 0.0;
    };
    std::optional<Line> studentLine_;
    // A click at a logical point of the page, or Enter at the crosshair's.
    void PlacePoint(int16_t x, int16_t y);
    void DrawCrosshair(gfx::Surface& dc) const;
    std::string CrosshairWords() const;
    std::string PictureWords() const;
    // The keyboard's crosshair, in page coordinates; shown once an arrow key is pressed.
    bool crosshair_ = false;
    int16_t crossX_ = 0, crossY_ = 0;
    int placed_ = 0;  // points placed so far
    // Where the crosshair stands in the plot's own units, as the last paint found it.
    double crossDataX_ = 0.0, crossDataY_ = 0.0;
    bool sayCrosshair_ = false;
};

}  // namespace demos
