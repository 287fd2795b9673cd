#include "demos/correlation/regr.h"
#include "fw/i18n.h"
#include "core/aids.h"
#include "core/captions.h"
#include "resources/ids.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/correlation/scatter_layout.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/keys.h"
#include "fw/message.h"
#include "gfx/saved_state.h"

namespace demos {

namespace {

using scatter::Layout;
using scatter::TruncToInt;

constexpr double kRandMax = 32767.0;
constexpr double kLow = -5.0, kHigh = 5.0;
constexpr double kLineEnd = 4.9;

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("Your line through {n} points, and its error");
// After Esc the line drawn is the least-squares line, not the student's.
constexpr const char* kAnswerCaption = N_("The least-squares line through {n} points, and its error");

constexpr double kSteepSlope = 100.0;                           // a line too steep to compute
constexpr int kListOrder[CRegrDoc::kPoints] = {4, 2, 0, 1, 3};  // the points by x

using LogicalPoint = CRegrView::LogicalPoint;

// The drawing objects, in the colours of the contrast the window draws in.
gfx::Pen PenLine() { return gfx::Pen::Solid(core::Colours().plotLine); }
gfx::Pen PenMark() { return gfx::Pen::Solid(core::Colours().plotMark); }
gfx::Brush BrushFill() { return gfx::Brush::Solid(core::Colours().ground); }

double Uniform() { return core::NextRandom() / kRandMax; }

// Mean and population standard deviation of five values.
void MeanAndSd(const double (&v)[CRegrDoc::kPoints], double* mean, double* sd) {
    double sum = 0.0, sumsq = 0.0;
    for (double e : v) {
        sum += e;
        sumsq += e * e;
    }
    *mean = sum / 5.0;
    *sd = std::sqrt(sumsq / 5.0 - *mean * *mean);
}

bool Outside(double v) { return v > kHigh || v < kLow; }

void Fill(gfx::Surface& dc) {
    const gfx::SavedState saved(dc);
    dc.SelectBrush(BrushFill());
    dc.FloodFill(core::kHintX, core::kHintY, core::kFillBoundary);
}

// One paint's layout and scale.
struct Plot {
    gfx::Surface& dc;
    const CRegrDoc& doc;
    Layout L;
    double sx = 0.0, sy = 0.0;

    int X(double x) const { return TruncToInt((x + 5.0) * sx + 0.5); }
    int Y(double y) const { return L.PH - TruncToInt((y + 5.0) * sy + 0.5); }

    // A logical point of the page in data coordinates: integer products, real divisions.
    double DataX(LogicalPoint p) const {
        const double a = double(int32_t(p.x - L.x0) * int32_t(L.W - 1)) / Span(L.x1 - L.x0);
        return a / Span(sx) - 5.0;
    }
    double DataY(LogicalPoint p) const {
        const double a = double(int32_t(p.y - L.y0) * int32_t(L.H - 1)) / Span(L.y1 - L.y0);
        return (L.PH - a) / Span(sy) - 5.0;
    }
    static double Span(double v) { return v != 0.0 ? v : 1.0; }
};

struct BaseFigures {
    double r = 0.0, Syx = 0.0;
};

// Draws the base plot; the mean mark's x goes to `meanMarkX`.
BaseFigures DrawBasePlot(Plot& p, int16_t* meanMarkX, bool answer = false) {
    gfx::Surface& dc = p.dc;
    const Layout& L = p.L;
    const int W = L.W, h = L.h, a = L.unit, PH = L.PH;
    // The background.
    Fill(dc);
    // The title.
    dc.SetTextColor(core::Colours().plotTitle);
    dc.TextOut(0, 0, "SCATTERPLOT DISTRIBUTION");
    // Ending before the errors at (W - 1) / 2 - 3 a.
    core::DrawCaption(dc, 2 * a, h, (W - 1) / 2 - 6 * a, answer ? kAnswerCaption : kCaption,
                      core::CaptionCounts(CRegrDoc::kPoints));
    // The axis labels.
    dc.TextOut(0, h, fw::Format("%.0f", 5.0));
    dc.TextOut(0, (2 * h + PH) / 2 - h, fw::Format("%.0f", 0.0));
    dc.TextOut(0, PH - h / 2, fw::Format("%.0f", -5.0));
    dc.TextOut(2 * a, PH, fw::Format("%.0f", -5.0));
    dc.TextOut((W - 1 + a) / 2, PH, fw::Format("%.0f", 0.0));
    dc.TextOut((W - 1) - 2 * a, PH, fw::Format("%.0f", 5.0));
    // The points.
    dc.SetTextColor(core::Colours().ink);
    double S = 0.0;
    for (int i = 0; i < CRegrDoc::kPoints; ++i) {
        const double x = p.doc.m_x[i], y = p.doc.m_y[i];
        S += y * x;
        if (Outside(x) || Outside(y)) continue;
        const int cx = L.MapX(p.X(x)), cy = L.MapY(p.Y(y));
        dc.TextOut(cx - a / 2, cy - h / 2, std::string(1, p.doc.m_label[i]));
    }
    // Correlation and the error of the fitted line.
    dc.SetTextColor(core::Colours().plotTitle);
    BaseFigures f;
    f.r = S / (p.doc.m_sdX * p.doc.m_sdY * 5.0);
    f.Syx = (1.0 - f.r * f.r) * p.doc.m_sdY * p.doc.m_sdY;
    // The mark at the mean.
    const int mx = L.MapX(p.X(0.0)), my = L.MapY(p.Y(p.doc.m_meanY));
    *meanMarkX = int16_t(mx);
    const gfx::SavedState saved(dc);
    dc.SelectPen(PenMark());
    dc.MoveTo(mx + 1, my + 1);
    dc.LineTo(mx - 1, my + 1);
    dc.LineTo(mx - 1, my - 1);
    dc.LineTo(mx + 1, my - 1);
    dc.LineTo(mx + 1, my + 1);
    return f;
}

// sqrt(SS residual / (n - 2)) from the mean squared residual over the 5 points.
double StandardErrorOfEstimate(double meanSquaredResidual) {
    return std::sqrt(meanSquaredResidual * CRegrDoc::kPoints / (CRegrDoc::kPoints - 2));
}

// Returns the mean squared error of the line.
double DrawLine(Plot& p, double px, double py, double b, double Syx) {
    gfx::Surface& dc = p.dc;
    const Layout& L = p.L;
    const CRegrDoc& doc = p.doc;
    auto fitted = [&](double x) { return (x - px) * b + py; };
    // The line's ends.
    int X1, Y1, X2, Y2;
    if (b <= 1.0) {
        X1 = p.X(-kLineEnd), Y1 = p.Y(fitted(-kLineEnd));
        X2 = p.X(kLineEnd), Y2 = p.Y(fitted(kLineEnd));
    } else {
        X1 = p.X((-kLineEnd - py) / b + px), Y1 = p.Y(-kLineEnd);
        X2 = p.X((kLineEnd - py) / b + px), Y2 = p.Y(kLineEnd);
    }
    // Squared errors.
    double sumsq = 0.0;
    for (int i = 0; i < CRegrDoc::kPoints; ++i) {
        const double d = std::fabs(doc.m_y[i] - fitted(doc.m_x[i]));
        sumsq += d * d;
    }
    const double err = sumsq / 5.0;
    {
        const gfx::SavedState saved(dc);
        // The line.
        dc.SelectPen(PenLine());
        dc.MoveTo(L.MapX(X1), L.MapY(Y1));
        dc.LineTo(L.MapX(X2), L.MapY(Y2));
        // The residuals.
        for (int i = 0; i < CRegrDoc::kPoints; ++i) {
            const double yHat = fitted(doc.m_x[i]);
            const int X = p.X(doc.m_x[i]), Yo = p.Y(doc.m_y[i]), Yf = p.Y(yHat);
            dc.MoveTo(L.MapX(X), L.MapY(Yo));
            dc.LineTo(L.MapX(X), L.MapY(Yf));
            const double d = std::fabs(doc.m_y[i] - yHat);
            dc.TextOut(L.MapX(X), L.MapY((int64_t(Yf) + Yo) / 2) - L.h / 2, fw::Format("%.3f", d));
        }
    }
    // The errors, in green.
    const int x = (L.W - 1) / 2 - 3 * L.unit;
    dc.SetTextColor(core::Colours().plotFigure);
    if (core::TeachingAids()) {
        // Syx is the least-squares line's mean squared residual (divided by n); the
        // textbook standard error of estimate divides the sum by n - 2 and takes the root.
        dc.TextOut(x, 3 * L.h / 4, fw::Format("Syx = %.7f (mean of the squared residuals, SSE/5)", Syx));
        dc.TextOut(x, 7 * L.h / 4, fw::Format("std. error of estimate = %.4f", StandardErrorOfEstimate(Syx)));
    } else {
        dc.TextOut(x, 3 * L.h / 4, fw::Format("Syx = %.7f", Syx));
    }
    dc.TextOut(x, 11 * L.h / 4, fw::Format("err = %.7f", err));
    dc.SetTextColor(core::Colours().ink);
    return err;
}

}  // namespace

// --- Document -------------------------------------------------------------------------------

CRegrDoc::CRegrDoc() {
    const char labels[kPoints] = {'c', 'd', 'b', 'e', 'a'};
    for (int i = 0; i < kPoints; ++i) m_label[i] = labels[i];
}

bool CRegrDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    // Reseeded.
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    // In this order: each point takes the next random value.
    m_x[4] = -2.0, m_y[4] = Uniform() - 0.5;
    m_x[2] = -1.0, m_y[2] = -2.0 - Uniform();
    m_x[0] = 0.0, m_y[0] = 4.0 * Uniform() - 2.0;
    m_x[1] = 1.0, m_y[1] = Uniform() + 2.0;
    m_x[3] = 2.0, m_y[3] = 0.5 - Uniform();
    // Means and standard deviations.
    double meanX;
    MeanAndSd(m_x, &meanX, &m_sdX);
    MeanAndSd(m_y, &m_meanY, &m_sdY);
    // To be drawn, with the student's line.
    m_bRedraw = 1;
    m_bStudentLine = 1;
    return true;
}

void CRegrDoc::DescribeState(fw::FieldWriter& w) const {
    w.RealArray("m_x", m_x);
    w.RealArray("m_y", m_y);
    w.Text("m_label", std::string(m_label, kPoints));
    w.Real("m_sdX", m_sdX);
    w.Real("m_sdY", m_sdY);
    w.Real("m_meanY", m_meanY);
    w.Int("m_bRedraw", m_bRedraw);
    w.Int("m_bStudentLine", m_bStudentLine);
}

// --- View -----------------------------------------------------------------------------------

void CRegrView::OnInitialUpdate() {
    state_.bFirstClick = 1;
    state_.bAnswer = 0;
    state_.bRepaintAgain = 0;
    state_.bHelp = 0;
    SetScaleToFitSize(core::Resources().Page());
}

void CRegrView::OnLButtonDown(unsigned /*flags*/, gfx::Point pt) {
    if (state_.bAnswer != 0) return;
    const gfx::Point lp = DPtoLP(pt);
    PlacePoint(int16_t(lp.x), int16_t(lp.y));
}

void CRegrView::OnKeyDown(fw::Key key, unsigned mods) {
    if (state_.bAnswer != 0) return;
    if (key == fw::Key::Enter || key == fw::Key::Space) {
        if (!crosshair_) return;
        PlacePoint(crossX_, crossY_);
        Announce(crossX_ > state_.nMeanMarkX ? "second point set" : "first point set");
        return;
    }
    const int step = (mods & fw::kModShift) != 0 ? 40 : 4;
    int dx = 0, dy = 0;
    switch (key) {
        case fw::Key::Left: dx = -step; break;
        case fw::Key::Right: dx = step; break;
        case fw::Key::Up: dy = -step; break;
        case fw::Key::Down: dy = step; break;
        default: return;
    }
    const gfx::Size page = PageSize();
    if (!crosshair_) {
        // It starts at the red mark of the mean, between the two halves.
        crosshair_ = true;
        crossX_ = int16_t(page.cx / 2);
        crossY_ = int16_t(page.cy / 2);
    }
    crossX_ = int16_t(std::clamp(crossX_ + dx, 0, page.cx - 1));
    crossY_ = int16_t(std::clamp(crossY_ + dy, 0, page.cy - 1));
    // The whole plot is drawn again with the crosshair in its new place, which is then said.
    sayCrosshair_ = true;
    GetDocument()->m_bRedraw = 1;
    Invalidate(false);
}

void CRegrView::PlacePoint(int16_t x, int16_t y) {
    ++placed_;
    const LogicalPoint p{x, y};
    if (p.x > state_.nMeanMarkX) state_.B = p;
    else state_.A = p;
    if (state_.bFirstClick != 0) state_.bFirstClick = 0;
    else scatter::UpdateAllViews(*GetDocument());
}

void CRegrView::OnKeyUp(fw::Key key, unsigned) {
    if (state_.bAnswer == 0 && key == fw::Key::Escape) {
        state_.bAnswer = 1;
        state_.bRepaintAgain = 1;
        state_.bFirstClick = 0;
        scatter::UpdateAllViews(*GetDocument());
    }
}

std::string CRegrView::KeyHint() const {
    return state_.bAnswer ? "" : N_("Click to place your line; Esc shows the least-squares answer");
}

bool CRegrView::OnHelp() {
    state_.bHelp = 1;
    return false;
}

void CRegrView::OnDraw(gfx::Surface& dc) {
    CRegrDoc* doc = GetDocument();
    const core::FrameResources& frame = core::Resources();
    // Redrawn after help.
    if (state_.bHelp != 0) {
        state_.bHelp = 0;
        doc->m_bRedraw = 1;
    }
    // The background.
    if (doc->m_bRedraw != 0) {
        Fill(dc);
    }
    // Text on grey, drawn without a background.
    dc.SetBkColor(core::Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    // The font.
    dc.SelectFont(frame.PageFont());
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.tmHeight, a = tm.tmAveCharWidth;
    // The layout and scales.
    Plot p{dc, *doc, scatter::MakeLayout(frame.m_nRefWidth, frame.m_nRefHeight, h, a)};
    p.sx = (p.L.W - 1) * 0.1;
    p.sy = p.L.PH * 0.1;
    if (crosshair_) {
        crossDataX_ = p.DataX(LogicalPoint{crossX_, crossY_});
        crossDataY_ = p.DataY(LogicalPoint{crossX_, crossY_});
        if (sayCrosshair_) {
            sayCrosshair_ = false;
            Announce(CrosshairWords());
        }
    }
    // Before the first click only the base plot is shown. It is drawn at every
    // paint, so that a window uncovered or resized before the first click is not blank.
    if (doc->m_bRedraw != 0 || state_.bFirstClick != 0) {
        DrawBasePlot(p, &state_.nMeanMarkX);
        doc->m_bRedraw = 0;
    }
    // Placing by keyboard, the line waits for its second point as it does for clicks.
    if (state_.bFirstClick != 0 || (crosshair_ && placed_ == 1)) {
        DrawCrosshair(dc);
        return;
    }
    // An answer hides the student's line.
    if (state_.bAnswer != 0) doc->m_bStudentLine = 0;
    if (doc->m_bStudentLine != 0) {
        // The student's line.
        const double Ax = p.DataX(state_.A), Ay = p.DataY(state_.A);
        const double Bx = p.DataX(state_.B), By = p.DataY(state_.B);
        const double b = Bx - Ax < 0.01 ? kSteepSlope : (By - Ay) / (Bx - Ax);
        const BaseFigures f = DrawBasePlot(p, &state_.nMeanMarkX);
        const double err = DrawLine(p, Ax, Ay, b, f.Syx);
        studentLine_ = Line{Ax, Ay, b};
        doc->m_shown = CRegrDoc::Shown::StudentLine;
        doc->m_shownSlope = b;
        doc->m_shownAtMean = (0.0 - Ax) * b + Ay;
        doc->m_shownErr = err;
        doc->m_shownSyx = f.Syx;
        doc->m_shownR = f.r;
    } else {
        // The fitted line and the list of points.
        const BaseFigures f = DrawBasePlot(p, &state_.nMeanMarkX, true);
        const double b = (doc->m_sdY / doc->m_sdX) * f.r;
        const double err = DrawLine(p, 0.0, doc->m_meanY, b, f.Syx);
        doc->m_shown = CRegrDoc::Shown::Answer;
        doc->m_shownSlope = b;
        doc->m_shownAtMean = doc->m_meanY;
        doc->m_shownErr = err;
        doc->m_shownSyx = f.Syx;
        doc->m_shownR = f.r;
        dc.SetTextColor(core::Colours().ink);
        const int step = (p.L.PH - 6 * h) / 8;
        for (int i = 0; i < CRegrDoc::kPoints; ++i) {
            const int k = kListOrder[i];
            dc.TextOut(4 * a, 2 * h + i * step,
                       fw::Format("%c = (%hd, %.3f)", doc->m_label[k], int16_t(i - 2), doc->m_y[k]));
        }
        if (state_.bRepaintAgain != 0) {
            scatter::UpdateAllViews(*doc);
            state_.bRepaintAgain = 0;
        }
    }
    DrawCrosshair(dc);
}

void CRegrView::DrawCrosshair(gfx::Surface& dc) const {
    // The keyboard's crosshair, while the student places the line.
    if (crosshair_ && state_.bAnswer == 0) {
        const gfx::SavedState saved(dc);
        dc.SelectPen(PenMark());
        dc.MoveTo(crossX_ - 12, crossY_);
        dc.LineTo(crossX_ - 3, crossY_);
        dc.MoveTo(crossX_ + 4, crossY_);
        dc.LineTo(crossX_ + 13, crossY_);
        dc.MoveTo(crossX_, crossY_ - 12);
        dc.LineTo(crossX_, crossY_ - 3);
        dc.MoveTo(crossX_, crossY_ + 4);
        dc.LineTo(crossX_, crossY_ + 13);
    }
}

std::string CRegrView::CrosshairWords() const {
    return fw::Format("crosshair at x = %.2f, y = %.2f, ", crossDataX_, crossDataY_) +
           (crossX_ > state_.nMeanMarkX ? "right of the mark" : "left of the mark");
}

std::string CRegrView::Description() const {
    const CRegrDoc* doc = GetDocument();
    if (crosshair_ && doc->m_shown != CRegrDoc::Shown::Answer) return PictureWords() + "; " + CrosshairWords();
    return PictureWords();
}

std::string CRegrView::PictureWords() const {
    const CRegrDoc* doc = GetDocument();
    std::string points = "five points";
    for (int i = 0; i < CRegrDoc::kPoints; ++i) {
        const int k = kListOrder[i];
        points += fw::Format(i == 0 ? " %c = (%hd, %.3f)" : ", %c = (%hd, %.3f)", doc->m_label[k], int16_t(i - 2),
                             doc->m_y[k]);
    }
    // With the aids, the textbook standard error of estimate the picture prints beside Syx.
    const std::string see = core::TeachingAids() && doc->m_shown != CRegrDoc::Shown::Points
                                ? fw::Format("; std. error of estimate = %.4f", StandardErrorOfEstimate(doc->m_shownSyx))
                                : std::string();
    switch (doc->m_shown) {
        case CRegrDoc::Shown::Points:
            return "A scatterplot of " + points +
                   fw::Format("; place your line's two points, one left and one right of the mark in %s at the mean",
                              fw::Tr(core::ColourWord(core::Colours().plotMark)));
        case CRegrDoc::Shown::StudentLine:
            return "A scatterplot of " + points +
                   fw::Format("; your line has slope %.3f and passes %.3f at x = 0; err = %.7f against the best "
                              "Syx = %.7f; place a point again, or press Esc for the answer",
                              doc->m_shownSlope, doc->m_shownAtMean, doc->m_shownErr, doc->m_shownSyx) +
                   see;
        case CRegrDoc::Shown::Answer: break;
    }
    return "A scatterplot of " + points +
           fw::Format("; the fitted line has slope %.3f and passes %.3f at x = 0; r = %.3f; err = %.7f, Syx = %.7f",
                      doc->m_shownSlope, doc->m_shownAtMean, doc->m_shownR, doc->m_shownErr, doc->m_shownSyx) +
           see;
}

std::optional<fw::DataTable> CRegrView::Data() const {
    const CRegrDoc& doc = *GetDocument();
    // The least-squares line as the answer draws it.
    double S = 0.0;
    for (int i = 0; i < CRegrDoc::kPoints; ++i) S += doc.m_y[i] * doc.m_x[i];
    const double r = S / (doc.m_sdX * doc.m_sdY * 5.0);
    const Line best{0.0, doc.m_meanY, (doc.m_sdY / doc.m_sdX) * r};
    auto fitted = [](const Line& l, double x) { return (x - l.x) * l.slope + l.y; };
    fw::DataTable table;
    table.columns = {"point",
                     "x",
                     "y",
                     "student's fitted y",
                     "student's deviation (y - fitted)",
                     "least-squares fitted y",
                     "least-squares deviation (y - fitted)"};
    double studentSum = 0.0, bestSum = 0.0;
    for (int k : kListOrder) {
        const double x = doc.m_x[k], y = doc.m_y[k];
        table.Row().Add(std::string(1, doc.m_label[k])).Add(x).Add(y);
        if (studentLine_) {
            const double d = y - fitted(*studentLine_, x);
            studentSum += d * d;
            table.Add(fitted(*studentLine_, x)).Add(d);
        } else {
            table.Add("").Add("");
        }
        const double d = y - fitted(best, x);
        bestSum += d * d;
        table.Add(fitted(best, x)).Add(d);
    }
    // Before the student's first line its columns stay empty.
    auto studentCell = [&](double v) { return studentLine_ ? fw::NumberText(v) : std::string(); };
    table.Row()
        .Add("sum of squared deviations")
        .Add("")
        .Add("")
        .Add("")
        .Add(studentCell(studentSum))
        .Add("")
        .Add(bestSum);
    table.Row()
        .Add("slope")
        .Add("")
        .Add("")
        .Add(studentCell(studentLine_ ? studentLine_->slope : 0.0))
        .Add("")
        .Add(best.slope)
        .Add("");
    table.Row()
        .Add("intercept")
        .Add("")
        .Add("")
        .Add(studentCell(studentLine_ ? fitted(*studentLine_, 0.0) : 0.0))
        .Add("")
        .Add(fitted(best, 0.0))
        .Add("");
    return table;
}

}  // namespace demos
