#include "demos/sampling/all.h"
#include "fw/i18n.h"
#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/run.h"
#include "fw/format.h"
#include "gfx/saved_state.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

namespace {


// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("The means of all samples of {n} from the values 1 to {N}");

}  // namespace

// Draws the current sample in the current text colour with `pen`: the values one under
// the other, a short line, the total and the mean.
void CAllView::DrawSample(gfx::Surface& dc, const gfx::Pen& pen, int total, float mean) {
    const RunState& S = means_;
    const gfx::SavedState saved(dc);
    for (int i = 0; i < S.n; ++i) dc.TextOut(S.colX, S.y[i], fw::Format("%d", S.d[i]));
    dc.SelectPen(pen);
    dc.MoveTo(S.colX - 4, S.y[S.n]);
    dc.LineTo(S.colX + 12, S.y[S.n]);
    dc.TextOut(S.colX, S.y[S.n + 1], fw::Format("%d", total));
    dc.TextOut(S.colX - 40, S.y[S.n + 2], fw::Format("mean = %4.2f", mean));
}

// Below the rows of the longest sample, so that it stays in one place for every n.
void CAllView::DrawPopulationRow(gfx::Surface& dc) {
    RunState& S = means_;
    const int th = S.th;
    S.popY = int16_t(60 + kMaxSampleSize * ((3 * th) / 2) + 45 + 2 * th);
    const std::string title = "Population";
    dc.TextOut(S.colX + 4 - dc.GetTextExtent(title).cx / 2, S.popY, title);
    for (int v = 1; v <= S.N; ++v) {
        const std::string digit = fw::Format("%d", v);
        dc.TextOut(PopulationValueX(v) - dc.GetTextExtent(digit).cx / 2, S.popY + th + 4, digit);
    }
}

// The centre of value v in the population's row: 3 character widths apart, about the
// sample's column.
int CAllView::PopulationValueX(int v) const {
    const RunState& S = means_;
    return S.colX + 4 + ((2 * v - S.N - 1) * 3 * S.tw) / 2;
}

void CAllView::MarkSample(gfx::Surface& dc, float mean, core::TransientMarks& marks) {
    const RunState& S = means_;
    const gfx::Color c = core::Colours().sample;
    // One square under its value for each time the sample holds it.
    int times[6] = {};
    const int size = 5;
    for (int i = 0; i < S.n; ++i) {
        const int v = S.d[i];
        if (v < 1 || v > S.N) continue;
        marks.Square(dc, PopulationValueX(v) - size / 2, S.popY + 2 * S.th + 8 + times[v] * (size + 2), size, c);
        ++times[v];
    }
    // The mean's column, as the histogram picks it (1024 columns at most, from 1 to N).
    if (m_nWidth <= 0) return;
    const int nb = std::min<int>(m_nWidth, 1023);
    const int colW = m_nWidth / nb, x0 = (m_nWidth - colW * nb) / 2;
    const int k = core::AxisStep(mean, 1.0f, float(S.N), nb);
    if (k >= 0) marks.Pointer(dc, m_nLeft + x0 + k * colW, m_nBottom + 2, c);
}

// The histogram's generator: the next sample in odometer order, shown while showing is on.
fw::Task<float> CAllView::NextSample() {
    RunState& S = means_;
    // Showing ends at speed 0.
    if (S.showFlag == 1 && S.speedDigit == 0) S.showFlag = 0;
    // The next sample, odometer style.
    for (int i = S.n - 1; i >= 0; --i) {
        S.d[i] = int16_t(S.d[i] + 1);
        if (S.d[i] <= S.N) break;
        S.d[i] = 1;
    }
    // Its mean.
    int total = 0;
    for (int i = 0; i < S.n; ++i) total += S.d[i];
    const float mean = float(total) / float(S.n);
    // The columns grow across the prediction's marks: they are kept on top.
    if (prediction_.centreSet) core::DrawPredictionMarks(RunSurface(), PredictionPlace(), prediction_);
    ++S.drawn;
    S.sum += double(mean);
    S.sumSquares += double(mean) * double(mean);
    // Shown for a while, then erased.
    if (S.showFlag == 1) {
        gfx::Surface& dc = RunSurface();
        DrawSample(dc, core::Palette::PenOf(core::Colours().ink), total, mean);
        core::TransientMarks marks;
        if (core::TeachingAids()) MarkSample(dc, mean, marks);
        {
            // English as a whole, as the descriptions are, rather than around a translated word.
            const fw::EnglishTexts english;
            std::string values;
            for (int i = 0; i < S.n; ++i) values += fw::Format(i == 0 ? "%hd" : ", %hd", S.d[i]);
            AnnouncePassing("sample " + values + fw::Format(": mean %.2f", double(mean)));
        }
        // Shown for speed digit x 500 ms, every message dispatched meanwhile.
        co_await ShowSample(uint32_t(S.speedDigit) * 500u);
        dc.SetTextColor(core::Colours().ground);
        DrawSample(dc, core::Palette::PenOf(core::Colours().ground), total, mean);
        dc.SetTextColor(core::Colours().accent);
        marks.Erase(dc);
    }
    // The mean, or abandon.
    co_return S.abortFlag ? core::ABORT_VALUE : mean;
}

// How many of `count` means the normal approximation puts within half a spacing of x.
float CAllView::ExpectedBinCount(float count, float x) const {
    const RunState& S = means_;
    const float mu = S.mu;
    const double twoVar = S.twoVar;
    const float normDiv = S.normDiv;
    auto phi = [mu, twoVar, normDiv](float t) {
        const float d = t - mu;
        return float(std::exp(-double(d * d) / twoVar) / double(normDiv));
    };
    return count * core::Integrate(x - S.hw, x + S.hw, S.step, phi);
}

// --- Document -----------------------------------------------------------------------------

bool CAllDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_bDone = 0;
    m_pBins.reset();
    return true;
}

void CAllDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bDone", m_bDone);
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nSampleSize", m_nSampleSize);
    w.Int("m_nPopSize", m_nPopSize);
    w.Real("m_fCount", m_fCount);
    if (m_pBins) {
        std::vector<int64_t> counts;
        counts.reserve(m_pBins->size());
        for (const core::HistBin& b : *m_pBins) counts.push_back(int64_t(b.count));
        w.IntArray("m_pBins", counts);
    } else {
        w.Null("m_pBins");
    }
    w.Int("m_nRunWidth", m_nRunWidth);
    w.Int("m_nRunHeight", m_nRunHeight);
}

// --- Dialog -------------------------------------------------------------------------------

CAllDlg::CAllDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_COMPLETE_MEANS)) {}

void CAllDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_COMPLETE_SAMPLE_SIZE, m_nSampleSize, "m_nSampleSize");
    fw::DDV_MinMaxInt(dx, m_nSampleSize, 1, 5);
    fw::DDX_Text(dx, resources::IDC_COMPLETE_POP_SIZE, m_nPopSize, "m_nPopSize");
    fw::DDV_MinMaxInt(dx, m_nPopSize, 2, 5);
}

// --- View: menu, keys, help ----------------------------------------------------------------

void CAllView::OnInitialUpdate() {
    SetScaleToFitSize(core::Resources().Page());
    means_.abortFlag = 0;
}

// Opens the parameter dialog; on OK copies n and N into the document.
fw::Task<bool> CAllView::AskParameters() {
    return core::AskSettings<CAllDlg>(*GetDocument(), [](CAllDoc& doc, const CAllDlg& dlg) {
        doc.m_nSampleSize = dlg.m_nSampleSize;
        doc.m_nPopSize = dlg.m_nPopSize;
    });
}

void CAllView::OnKeyUp(fw::Key key, unsigned mods) {
    CPlotView::OnKeyUp(key, mods);
    // The keypad's digits act like the main keyboard's.
    if (const int d = fw::DigitOf(key); d >= 0) means_.speedDigit = int16_t(d);
}

std::string CAllView::KeyHint() const {
    if (!RunInProgress() || !GetDocument()->m_bParamsSet) return "";
    if (predicting_) return core::kPredictHint;
    return N_("1-9 speed, 0 full speed, Esc stop");
}

bool CAllView::OnHelp() {
    means_.abortFlag = 1;
    return false;  // the frame opens the demonstration's topic
}

// --- Paint --------------------------------------------------------------------------------

void CAllView::OnDraw(gfx::Surface& dc) {
    CAllDoc* doc = GetDocument();
    // A run draws its whole screen itself, in RunDemo.
    if (doc->m_bParamsSet == 1 && doc->m_bDone == 0) {
        StartRun(RunDemo());
        return;
    }
    // Clear to grey; text drawn without a background.
    dc.SetBkColor(core::Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    core::FillBackground(dc, core::Colours().ground);
    // The start hint, while the prompt stands.
    if (doc->m_bShowPrompt == 1) {
        dc.TextOut(core::kHintX, core::kHintY, core::kStartHint);
        return;
    }
    // Text in blue from here.
    dc.SetTextColor(core::Colours().accent);
    // The dialog opens once this paint has shown the window.
    if (doc->m_bParamsSet == 0) {
        StartRun(core::AskForParameters(*this, AskParameters(), &doc->m_bShowPrompt));
        return;
    }
    // A finished window: its stored result.
    dc.SelectFont(core::Resources().PageFont());
    if (DrawLayout(dc)) {
        RedrawStoredBins(dc, *doc);
        FinishDistribution(dc);
    }
}

fw::Task<> CAllView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CAllDoc& doc = *GetDocument();
    RunState& S = means_;
    // Clear to grey; text drawn without a background.
    dc.SetBkColor(core::Colours().ground);
    dc.SetBkMode(gfx::BkMode::Transparent);
    core::FillBackground(dc, core::Colours().ground);
    // Text in blue from here.
    dc.SetTextColor(core::Colours().accent);
    // The font.
    dc.SelectFont(core::Resources().PageFont());
    // A window too small to hold the plot shows the layout only; the run waits for
    // a larger window.
    if (!DrawLayout(dc)) co_return;
    // Before the run (with the aids), the student may predict its outcome.
    prediction_ = {};
    counted_ = {};
    if (core::PredictFirst()) {
        const core::Prediction p = co_await core::AskPrediction(*this, dc, PredictionPlace(), &predicting_);
        prediction_ = p;
    }
    // The histogram, sample by sample.
    doc.m_nRunWidth = m_nWidth;
    doc.m_nRunHeight = m_nHeight;
    S.running = 1;
    S.drawn = 0;
    S.sum = S.sumSquares = 0.0;
    AnnounceDescription();
    float counted = 0.0f;
    core::HistBins bins = co_await AnimateHistogram(
        dc, 1024, 768, 1.0f, float(S.N), 0.0f, S.ymax, S.count, [this] { return NextSample(); }, &counted, &counted_);
    if (!bins) {
        doc.m_bDone = 1;
        std::fputs("kivo: out of memory for the histogram\n", stderr);
        std::abort();
    }
    doc.m_pBins = std::move(bins);
    doc.m_fCount = counted;
    FinishDistribution(dc);
    S.running = 0;
    AnnounceDescription();
}

std::string CAllView::Description() const {
    const CAllDoc& doc = *GetDocument();
    const RunState& S = means_;
    if (doc.m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc.m_bParamsSet) return {};
    // One value a sample is said as one.
    const std::string what = S.n == 1 ? fw::Format("samples of 1 value from the population 1 to %hd", S.N)
                                      : fw::Format("samples of %hd values from the population 1 to %hd", S.n, S.N);
    auto spread = [&S] {
        if (S.drawn == 0) return std::string();
        const double mean = S.sum / S.drawn;
        const double var = std::max(0.0, S.sumSquares / S.drawn - mean * mean);
        return fw::Format("; their means pile up around %.2f with standard deviation %.2f", mean, std::sqrt(var));
    };
    if (predicting_)
        return "Before the run: waiting for your prediction of the centre and spread of the sample means; Enter skips";
    if (S.running) {
        return fw::Format("Taking all %ld ", long(S.count)) + what + fw::Format("; %ld so far", long(S.drawn)) +
               spread();
    }
    if (!doc.m_bDone) {
        return doc.m_fCount == core::ABORT_VALUE ? "The run was abandoned for help; nothing is kept." : "";
    }
    const int32_t a = int32_t(doc.m_fCount);
    const std::string head = a < S.count ? fw::Format("Stopped after %ld of all %ld ", long(a), long(S.count))
                                         : fw::Format("All %ld ", long(a));
    std::string text = head + what + spread() + "; the normal curve is drawn over the histogram";
    if (prediction_.centreSet) {
        text += "; " + core::PredictionWords(prediction_, PredictionPlace(), counted_);
    }
    return text;
}

bool CAllView::DrawLayout(gfx::Surface& dc) {
    CAllDoc& doc = *GetDocument();
    RunState& S = means_;
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;

    // The metrics of the font the caller selected.
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    S.th = int16_t(tm.tmHeight);
    S.tw = int16_t(tm.tmMaxCharWidth);
    const int th = S.th, tw = S.tw;

    // The dialog keeps n and N in range; the odometer and rows rely on it.
    S.n = int16_t(std::clamp<int>(doc.m_nSampleSize, 1, kMaxSampleSize));
    S.N = int16_t(std::clamp<int>(doc.m_nPopSize, 2, 5));
    const int n = S.n, N = S.N;
    int32_t count = 1;
    for (int i = 0; i < n; ++i) count *= N;
    S.count = count;
    S.mu = float(N + 1) * 0.5f;
    const float c6 = 1.0f / 6.0f;
    const float ex2 = float(2 * N + 1) * float(N + 1) * c6;
    const double var = (double(ex2) - double(S.mu * S.mu)) / double(n);
    S.se = float(std::sqrt(var));
    S.twoVar = 2.0 * var;
    const float ymax = std::max(float(count / N), 10.0f);
    S.ymax = ymax;

    // Rows of the sample on show.
    S.y[0] = 60;
    for (int i = 1; i <= n; ++i) S.y[i] = int16_t(S.y[i - 1] + (3 * th) / 2);
    S.y[n + 1] = int16_t(S.y[n] + 20);
    S.y[n + 2] = int16_t(S.y[n + 1] + 25);
    S.colX = int16_t((W - 1) / 4 - 4);

    // The first advance gives (1, ..., 1).
    for (int i = 0; i < n - 1; ++i) S.d[i] = 1;
    S.d[n - 1] = 0;
    S.showFlag = 1;
    S.speedDigit = 2;

    // The plot's frame.
    int x0 = W / 2 - 1, x1 = W - 1;
    const int y0 = 40, y1 = H - 3 * th - 1;

    // Title and axis labels.
    dc.TextOut(x0, 0, "COMPLETE MEANS DISTRIBUTION");
    core::DrawCaption(dc, x0, th, x1 - x0 - 2, kCaption, core::CaptionCounts(n, N));
    dc.TextOut(x0, y0, fw::Format("%.0f", ymax));
    dc.TextOut(x0 + 2 * tw, y0 + th, fw::Format("# of samples=%ld", long(count)));
    dc.TextOut(x0 + 2 * tw, y0 + 2 * th, fw::Format("sample size=%hd", S.n));
    dc.TextOut(x0, (y1 - th + y0) / 2, fw::Format("%.0f", ymax * 0.5f));
    dc.TextOut(x0, y1 - th / 2, fw::Format("%3.0f", 0.0));
    x0 = x0 + 2 * tw;
    x1 = x1 - 2 * tw;
    dc.TextOut(x0, y1 + th, fw::Format("%4.1f", 1.0));
    dc.TextOut((x1 + x0) / 2, y1 + th, fw::Format("%5.2f", S.mu));
    dc.TextOut(x1, y1 + th, fw::Format("%4.1f", double(N)));

    if (core::TeachingAids()) DrawPopulationRow(dc);

    // The plot's rectangle.
    SetPlotRect({x0 + tw, y0, x1 + tw, y1});
    return m_nWidth >= 1 && m_nHeight >= 1;
}

void CAllView::FinishDistribution(gfx::Surface& dc) {
    CAllDoc& doc = *GetDocument();
    RunState& S = means_;
    if (doc.m_fCount == core::ABORT_VALUE) {
        // Abandoned: the next paint starts again from the first sample.
        S.abortFlag = 0;
        doc.m_pBins.reset();
        prediction_ = {};
        return;
    }
    // The expected counts.
    const int n = S.n, N = S.N;
    S.hw = 0.5f * float(N - 1) / float(std::min<int>(m_nWidth, (N - 1) * n));
    S.step = S.hw * 0.2f;
    S.normDiv = float(std::sqrt(2.0 * std::numbers::pi)) * S.se;
    const float counted = doc.m_fCount;
    PlotCurve(
        dc, core::Colours().overlay, 1024, 768, 1.0f, float(N), 0.0f, S.ymax,
        [this, counted](float x) { return ExpectedBinCount(counted, x); }, false);
    DrawPredictionResult(dc);
    doc.m_bDone = 1;
}

core::PredictionLayout CAllView::PredictionPlace() const {
    const core::FrameResources& frame = core::Resources();
    core::PredictionLayout l;
    l.scale = ColumnScale(1024, 1.0f, float(means_.N));
    // The centre rises to a third of the plot's height, where the spread's bar lies, as in
    // the other sampling demonstrations.
    l.markBottom = m_nBottom;
    l.markTop = l.spreadY = m_nTop + (2 * m_nHeight) / 3;
    l.markColour = core::Colours().mark;
    // On the left half, under the sample on show: three lines ending at the plot's floor.
    l.stacked = true;
    l.textLeft = 16;
    l.textTop = std::max(frame.m_nRefHeight / 2, int(m_nBottom) - 3 * means_.th);
    l.promptNoun = l.resultNoun = N_("sample means");
    return l;
}

void CAllView::DrawPredictionResult(gfx::Surface& dc) {
    if (!prediction_.centreSet) return;
    // Drawn over the histogram, which has grown across the marks.
    const core::PredictionLayout l = PredictionPlace();
    core::DrawPredictionMarks(dc, l, prediction_);
    core::DrawPredictionText(dc, l, core::PredictionResult(prediction_, l, counted_), core::Colours().ink);
}

std::optional<fw::DataTable> CAllView::Data() const {
    const CAllDoc& doc = *GetDocument();
    if (!doc.m_bDone || !doc.m_pBins || doc.m_fCount == core::ABORT_VALUE) return std::nullopt;
    const int n = std::clamp<int>(doc.m_nSampleSize, 1, kMaxSampleSize);
    const int N = std::clamp<int>(doc.m_nPopSize, 2, 5);
    // ways[s]: the ordered samples of n values from 1..N whose sum is n + s.
    std::vector<double> ways(1, 1.0);
    for (int i = 0; i < n; ++i) {
        std::vector<double> next(ways.size() + size_t(N - 1), 0.0);
        for (size_t s = 0; s < ways.size(); ++s) {
            for (int v = 0; v < N; ++v) next[s + size_t(v)] += ways[s];
        }
        ways = std::move(next);
    }
    const double all = std::pow(double(N), double(n));
    // Each column counted the means nearest its centre; the means lie 1/n apart, and the
    // histogram has at least one column for each of them.
    std::vector<double> counts(ways.size(), 0.0);
    const std::vector<core::HistBin>& bins = *doc.m_pBins;
    if (bins.size() >= 2) {
        const float binW = float(N - 1) / float(bins.size() - 1);
        for (size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].count == 0.0f) continue;
            const double centre = 1.0 + double(i) * double(binW);
            const long s = std::lround((centre - 1.0) * n);
            if (s >= 0 && size_t(s) < counts.size()) counts[size_t(s)] += double(bins[i].count);
        }
    }
    fw::DataTable table;
    table.columns = {"mean", "count (samples)", "probability"};
    for (size_t s = 0; s < ways.size(); ++s) {
        table.Row().Add(double(long(s) + n) / double(n)).Add(counts[s]).Add(ways[s] / all);
    }
    return table;
}

// The stored columns, moved to where the plot lies now: its size depends on the font,
// which the window size selects.
void CAllView::RedrawStoredBins(gfx::Surface& dc, const CAllDoc& doc) {
    if (!doc.m_pBins || doc.m_nRunWidth < 1 || doc.m_nRunHeight < 1) return;
    const double xs = double(m_nWidth) / double(doc.m_nRunWidth);
    const double ys = double(m_nHeight) / double(doc.m_nRunHeight);
    for (const core::HistBin& b : *doc.m_pBins) {
        if (b.count == 0.0f) continue;
        const int X = int(double(b.x) * xs) + m_nLeft;
        const int Y = int(double(b.top) * ys) + m_nTop;
        dc.MoveTo(X, m_nBottom);
        dc.LineTo(X, Y);
    }
}

}  // namespace demos
