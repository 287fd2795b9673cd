/*
 * Generates 26 sorted x and 26 sorted y values, pairs them by rank, and shows how r changes as the
 * y values of random points are swapped. A new document fills both sets; afterwards the x values
 * stay put and only y values and their letters move, so the stored standard deviations remain
 * valid. A key or the dialog sets m_nPendingPairs, Interchange performs that many swaps, and
 * FinishInterchange clears the count, repaints the views and announces the result. The drawing,
 * the description and the data table each call Correlation on the current pairs, so they agree on
 * r.
 */
#include "demos/correlation/corr.h"
#include "fw/i18n.h"

#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "resources/ids.h"
#include "demos/correlation/scatter_layout.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/format.h"
#include "fw/keys.h"
#include "fw/message.h"
#include "resources/dialogs.h"

namespace demos {

namespace {


constexpr double kRandMax = 32767.0;
constexpr int kIndexLimit = 32760;  // 26 x 1260: every index equally likely
constexpr int kIndexDivisor = 1260;
constexpr double kLow = -5.0, kHigh = 5.0;
constexpr double kLineEnd = 4.9;

// Draws an index from 0 to 25. Values of 32760 and above are drawn again, because 32760 / 1260 is
// 26, one past the last point; 32759 / 1260 still gives 25.
int DrawIndex() {
    int v;
    do {
        v = core::NextRandom();
    } while (v >= kIndexLimit);
    return v / kIndexDivisor;
}

// The limits themselves count as inside: exactly 5 or -5 is still drawn.
bool Outside(float v) { return v > kHigh || v < kLow; }

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("Each letter is one of {n} pairs (x, y)");

}  // namespace

// --- Generation and interchange -----------------------------------------------------------

float GenerateSet(float (&v)[CCorrDoc::kPoints]) {
    constexpr int n = CCorrDoc::kPoints;
    // Repeats until a whole set is acceptable. Centring can push a value out of range: a raw 4.4
    // with a mean of -0.7 lands at 5.1, and the set is drawn afresh. Since the values are sorted
    // by then, testing the first and last covers the rest.
    for (;;) {
        // Sums.
        float sum = 0.0f, sumsq = 0.0f;
        // The first half rises from 0, the second falls from 0.
        for (int i = 0; i < n; ++i) {
            const double u = core::NextRandom() / kRandMax;
            // Indexes 0 to 12 give 13 values from 0 up to 4.5, and the other 13 go down to -4.5.
            v[i] = float(u * (i <= 12 ? 4.5 : -4.5));
            sum += v[i];
            sumsq += v[i] * v[i];
        }
        // Mean and standard deviation.
        const float mean = float(sum / 26.0);
        // Taken from the raw sums before centring; subtracting the mean from each value leaves the
        // spread unchanged.
        const float sd = float(std::sqrt(sumsq / 26.0 - double(mean * mean)));
        // Centred on the mean.
        for (float& e : v) e -= mean;
        // Sorted.
        std::sort(std::begin(v), std::end(v));
        // A rounding that leaves no spread (or a negative variance) is refused too.
        if (v[0] < kLow || v[n - 1] > kHigh || !(sd > 0.0f)) continue;
        return sd;
    }
}

// Leaves m_nPendingPairs as it is, since FinishInterchange needs the non-zero count to know that a
// repaint is due. A point may be drawn again by a later pair of the same call, so swaps can build
// on or undo earlier ones.
void Interchange(CCorrDoc& doc) {
    doc.m_lastSwaps.clear();
    for (int k = 0; k < doc.m_nPendingPairs; ++k) {
        int i, j;
        // Two different points.
        do {
            i = DrawIndex();
            j = DrawIndex();
        } while (j == i);
        // Noted before the swap, while each index still holds the letter it had when it was drawn.
        doc.m_lastSwaps.emplace_back(doc.m_label[i], doc.m_label[j]);
        // Their y values and labels swapped.
        std::swap(doc.m_y[i], doc.m_y[j]);
        // The letter travels with its y value, so a letter out of alphabetical order along x shows
        // a point that was moved.
        std::swap(doc.m_label[i], doc.m_label[j]);
    }
}

// --- Document -------------------------------------------------------------------------------

CCorrDoc::CCorrDoc() {
    for (int i = 0; i < kPoints; ++i) m_label[i] = char('a' + i);
}

bool CCorrDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    core::ReseedFromClock(fw::App::Get().CalendarTime());
    m_nPendingPairs = 0;
    // Both sets come back sorted, so the smallest x meets the smallest y and r starts at the
    // highest value these two sets can give.
    m_sdX = GenerateSet(m_x);
    m_sdY = GenerateSet(m_y);
    return true;
}

bool CCorrDoc::OnCommand(int id) {
    if (id != resources::ID_OPTIONS_CIRCLES && id != resources::ID_OPTIONS_LETTERS) return false;
    const int16_t mode = id == resources::ID_OPTIONS_LETTERS ? 1 : 0;
    // Choosing the mode already in use is still handled, but causes no repaint.
    if (m_nMarkerMode != mode) {
        m_nMarkerMode = mode;
        scatter::UpdateAllViews(*this);
    }
    return true;
}

bool CCorrDoc::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (id != resources::ID_OPTIONS_CIRCLES && id != resources::ID_OPTIONS_LETTERS) return false;
    ui.Enable(true);
    ui.SetCheck(m_nMarkerMode == (id == resources::ID_OPTIONS_LETTERS ? 1 : 0));
    return true;
}

void CCorrDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_nMarkerMode", m_nMarkerMode);
    w.Int("m_nPendingPairs", m_nPendingPairs);
    w.RealArray("m_x", m_x);
    w.RealArray("m_y", m_y);
    // The length is given because m_label holds exactly 26 letters and no terminating zero.
    w.Text("m_label", std::string(m_label, kPoints));
    w.Real("m_sdX", m_sdX);
    w.Real("m_sdY", m_sdY);
}

// --- Dialog ---------------------------------------------------------------------------------

CPairsDlg::CPairsDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_PAIRS)) {}

void CPairsDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_PAIRS_EDIT, m_nPairs, "m_nPairs");
    // The same 1 to 10 pairs that the digit keys offer, where 0 means 10.
    fw::DDV_MinMaxInt(dx, m_nPairs, 1, 10);
}

// --- View -----------------------------------------------------------------------------------

float Correlation(const CCorrDoc& doc) {
    float S = 0.0f;
    for (int i = 0; i < CCorrDoc::kPoints; ++i) S += doc.m_y[i] * doc.m_x[i];
    // With both means at 0, the sum of products over 26 is the covariance. Both standard
    // deviations must be above 0, which GenerateSet ensures.
    return float(S / (double(doc.m_sdX * doc.m_sdY) * 26.0));
}

std::string CCorrView::Description() const {
    const CCorrDoc* doc = GetDocument();
    std::string text = fw::Format("A scatterplot of 26 points, a to z, with its fitted line; r = %.2f",
                                  Correlation(*doc));
    if (doc->m_lastSwaps.empty()) return text + "; no interchange yet";
    text += doc->m_lastSwaps.size() == 1 ? "; the last interchange swapped the y values of "
                                         : fw::Format("; the last interchange of %d pairs swapped the y values of ",
                                                      int(doc->m_lastSwaps.size()));
    for (size_t k = 0; k < doc->m_lastSwaps.size(); ++k) {
        if (k > 0) text += ", ";
        text += std::string(1, doc->m_lastSwaps[k].first) + " and " + doc->m_lastSwaps[k].second;
    }
    return text;
}

void CCorrView::OnInitialUpdate() { SetScaleToFitSize(core::Resources().Page()); }

void CCorrView::FinishInterchange() {
    CCorrDoc* doc = GetDocument();
    // A cancelled dialog or an unrelated key arrives here with a count of 0 and changes nothing.
    if (doc->m_nPendingPairs == 0) return;
    doc->m_nPendingPairs = 0;
    scatter::UpdateAllViews(*doc);
    AnnounceDescription();
}

void CCorrView::OnRButtonDown(unsigned /*flags*/, gfx::Point /*pt*/) {
    if (GetDocument()->m_nPendingPairs != 0) return;
    StartRun(AskPairs());
}

fw::Task<> CCorrView::AskPairs() {
    CCorrDoc* doc = GetDocument();
    CPairsDlg dlg;
    const int answer = co_await fw::ShowDialog(dlg);
    if (answer == fw::IDOK) {
        // Set only after OK, so the count stays 0 while the dialog is open and after a cancel.
        doc->m_nPendingPairs = dlg.m_nPairs;
        Interchange(*doc);
    }
    FinishInterchange();
}

std::string CCorrView::KeyHint() const { return N_("1-9 interchange that many pairs; the right button asks how many"); }

void CCorrView::OnKeyUp(fw::Key key, unsigned mods) {
    CCorrDoc* doc = GetDocument();
    // P (for pairs) and Shift+F10, the desktop's key for the right button, do what the
    // right button does.
    if (key == fw::Key::P || (key == fw::Key::F10 && (mods & fw::kModShift) != 0)) {
        if (doc->m_nPendingPairs == 0) StartRun(AskPairs());
        return;
    }
    // The keypad's digits count as the main keyboard's.
    const int d = fw::DigitOf(key);
    if (d >= 0) {
        // The 0 key stands for 10 pairs, which has no digit of its own.
        doc->m_nPendingPairs = int16_t(d == 0 ? 10 : d);
        Interchange(*doc);
    }
    FinishInterchange();
}

void CCorrView::OnDraw(gfx::Surface& dc) {
    const CCorrDoc* doc = GetDocument();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;

    // Text on grey, drawn without a background.
    dc.SetBkColor(core::Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    // The background.
    core::FillBackground(dc, core::Colours().ground);
    // The font and the layout.
    dc.SelectFont(frame.PageFont());
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.tmHeight, m = tm.tmMaxCharWidth;
    const scatter::Layout L = scatter::MakeLayout(W, H, h, m);
    const int PW = W - 1, PH = L.PH;
    const float sx = float(PW / 10.0), sy = float(PH / 10.0);
    // Maps -5 to 5 onto 0 to PW, with 0.5 added so that truncation rounds to the nearest unit.
    // With PW = 600, sx is 60 and x = 0 gives 300.
    auto plotX = [&](double x) { return scatter::TruncToInt((x + 5.0) * sx + 0.5); };
    // Subtracted from PH because y grows downwards on the surface: y = 5 maps to 0, the top.
    auto plotY = [&](double y) { return PH - scatter::TruncToInt((y + 5.0) * sy + 0.5); };
    // The title.
    dc.SetTextColor(core::Colours().plotTitle);
    dc.TextOut(0, 0, "SCATTERPLOT DISTRIBUTION");
    // Ending before the correlation's figure at (W - 1) / 2 - 3 m.
    core::DrawCaption(dc, 2 * m, h, (W - 1) / 2 - 6 * m, kCaption, core::CaptionCounts(CCorrDoc::kPoints));
    // The axis labels.
    dc.TextOut(0, 2 * h - h / 2, fw::Format("%.0f", 5.0));
    dc.TextOut(0, (H - 1) / 2, fw::Format("%.0f", 0.0));
    dc.TextOut(0, (H - 1 - h) - h / 2, fw::Format("%.0f", -5.0));
    dc.TextOut(2 * m, H - 1 - h, fw::Format("%.0f", -5.0));
    dc.TextOut((W - 1 + m) / 2, H - 1 - h, fw::Format("%.0f", 0.0));
    dc.TextOut((W - 1) - 2 * m, H - 1 - h, fw::Format("%.0f", 5.0));
    // The points.
    dc.SetTextColor(core::Colours().ink);
    for (int i = 0; i < CCorrDoc::kPoints; ++i) {
        const float x = doc->m_x[i], y = doc->m_y[i];
        if (Outside(x) || Outside(y)) continue;
        const int px = L.MapX(plotX(x) - 1), py = L.MapY(plotY(y) - 1);
        const char marker = doc->m_nMarkerMode != 0 ? doc->m_label[i] : 'o';
        dc.TextOut(px, py - h / 2, std::string(1, marker));
    }
    // Correlation and slope.
    const float r = Correlation(*doc);
    // The least-squares slope of y on x. Both sets are centred, so the line passes through the
    // origin and needs no intercept.
    const float b = (doc->m_sdY / doc->m_sdX) * r;
    // The line's ends, and the line.
    double ax, ay, bx, by;
    // A slope above 1 reaches y = 4.9 before x = 4.9, so the ends are fixed in y instead: with b =
    // 2 the line runs from x = -2.45 to 2.45. With b = 0.5 the ends are fixed in x, and y runs
    // from -2.45 to 2.45.
    if (b > 1.0f) {
        ax = -kLineEnd / b, ay = -kLineEnd, bx = kLineEnd / b, by = kLineEnd;
    } else {
        ax = -kLineEnd, ay = -kLineEnd * b, bx = kLineEnd, by = kLineEnd * b;
    }
    dc.SelectPen(core::Palette::PenOf(core::Colours().plotLine));
    dc.MoveTo(L.MapX(plotX(ax)), L.MapY(plotY(ay)));
    dc.LineTo(L.MapX(plotX(bx)), L.MapY(plotY(by)));
    // The correlation.
    dc.SetTextColor(core::Colours().plotFigure);
    dc.TextOut((W - 1) / 2 - 3 * m, 3 * h / 4, fw::Format("r = %.2f", r));
}

std::optional<fw::DataTable> CCorrView::Data() const {
    const CCorrDoc& doc = *GetDocument();
    fw::DataTable table;
    table.columns = {"point", "x", "y"};
    // Rows follow ascending x, as the x values are never moved; the letters show where each y
    // value has gone.
    for (int i = 0; i < CCorrDoc::kPoints; ++i) {
        table.Row().Add(std::string(1, doc.m_label[i])).Add(double(doc.m_x[i])).Add(double(doc.m_y[i]));
    }
    // r stands in the x column, with the y cell left empty to fill the row.
    table.Row().Add("correlation r").Add(double(Correlation(doc))).Add("");
    return table;
}

}  // namespace demos
