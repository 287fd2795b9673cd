#include "demos/spinners/slim.h"
#include "fw/i18n.h"
#include "core/captions.h"
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>

#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/random.h"
#include "demos/spinners/pegboard.h"
#include "resources/ids.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/format.h"
#include "resources/dialogs.h"

namespace demos {

namespace {


constexpr int kSampleSize = 4;
// Below this the layout runs out of room (the plot loses its width, the sample rows
// fall off the page); a smaller main frame gets a larger page of its shape.
constexpr gfx::Size kMinimumPage{640, 442};

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("Means of 4 spins of the {name} spinner");

}  // namespace

SlimStatistics SlimStats(int16_t shape) {
    // Sums of the values and of their squares over the sectors.
    const bool vShaped = shape == 1;
    const float n = vShaped ? 5.0f : 3.0f;
    const float sum = vShaped ? 10.0f : 6.0f;
    const float sumsq = vShaped ? 24.0f : 14.0f;
    SlimStatistics st;
    st.mu = sum / n;
    st.sigma2 = sumsq / n - st.mu * st.mu;
    st.meanVariance = double(st.sigma2) / 4.0;
    st.se = float(std::sqrt(st.meanVariance));
    st.upper = 3.0f * st.se + st.mu;
    st.lower = -3.0f * st.se + st.mu;
    return st;
}

bool DialFitsLeftHalf(gfx::Size page) {
    // Centre (W1 div 4, R), radius R = (H1 div 2 - 20) div 2: a little room on its left
    // keeps it on the page, and it ends before the middle.
    const int R = ((page.cy - 1) / 2 - 20) / 2;
    return (page.cx - 1) / 4 >= R + 2;
}

gfx::Size SlimPage(gfx::Size reference) {
    // The dial's size goes with the height: a window taller than wide gets a wider page.
    gfx::Size page = PageAtLeast(reference, kMinimumPage);
    while (!DialFitsLeftHalf(page)) page.cx += 4;
    return page;
}

// --- Document ---------------------------------------------------------------------------

bool CSlimDoc::OnNewDocument() {
    if (!CStartDemoDoc::OnNewDocument()) return false;
    m_bDone = 0;
    m_bStopped = 0;
    m_pBins.reset();
    m_samples.clear();
    return true;
}

void CSlimDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bDone", m_bDone);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_bStopped", m_bStopped);
    w.Int("m_nShape", m_nShape);
    w.Int("m_lSamples", m_lSamples);
    w.Real("m_fCount", m_fCount);
    if (!m_pBins) {
        w.Null("m_pBins");
        return;
    }
    std::vector<int64_t> counts;
    counts.reserve(m_pBins->size());
    for (const core::HistBin& b : *m_pBins) counts.push_back(int64_t(b.count));
    w.IntArray("m_pBins", counts);
}

// --- Dialog -----------------------------------------------------------------------------

CSlimDlg::CSlimDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_SLIM)) {}

void CSlimDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_SLIM_SAMPLES, m_nSamples, "m_nSamples");
    fw::DDV_MinMaxInt(dx, m_nSamples, 1, 20);
    fw::DDX_Radio(dx, resources::IDC_SLIM_UNIFORM, m_nShape, "m_nShape");
}

// --- View: menu and keys ----------------------------------------------------------------

void CSlimView::OnInitialUpdate() { SetScaleToFitSize(SlimPage(core::Resources().Page())); }

// Opens the dialog with its defaults; on OK takes the parameters into the document.
fw::Task<bool> CSlimView::AskParameters() {
    return core::AskSettings<CSlimDlg>(*GetDocument(), [](CSlimDoc& doc, const CSlimDlg& dlg) {
        doc.m_lSamples = int32_t(dlg.m_nSamples);
        doc.m_nShape = dlg.m_nShape;
    });
}

// --- Paint ------------------------------------------------------------------------------

bool CSlimView::PaintWaits() const {
    const CSlimDoc* doc = GetDocument();
    if (doc->m_bStopped || doc->m_bShowPrompt) return false;
    // The paint waits for the dialog, or through the run.
    return doc->m_bParamsSet == 0 || doc->m_bDone == 0;
}

void CSlimView::OnDraw(gfx::Surface& dc) {
    if (PaintWaits()) StartRun([this](gfx::Surface& runDc) { return Paint(runDc); });
    else fw::DrawNow(Paint(dc));
}

fw::Task<> CSlimView::Paint(gfx::Surface& dc) {
    RunState& S = slim_;
    CSlimDoc* doc = GetDocument();
    // A stopped run shows nothing.
    if (doc->m_bStopped) co_return;
    S.stop = 0;
    // The background, then the start hint while the prompt stands, else the hint
    // erased and, until the parameters are set, the dialog.
    if (!co_await PaintStartSteps(dc, kSpinnerStartHint)) co_return;
    dc.SetTextColor(core::Colours().accent);
    // The font.
    const core::FrameResources& frame = core::Resources();
    dc.SelectFont(frame.m_font12);
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    S.cw = int16_t(tm.tmMaxCharWidth);
    S.ch = int16_t(tm.tmHeight);
    const int cw = S.cw, ch = S.ch;
    // Only a run reseeds its generator. The run uses only the keyboard, so the mouse is
    // left free for the menus and the other windows.
    const bool run = doc->m_bDone == 0;
    if (run) {
        ClearStopRequest();
        core::ReseedFromClock(fw::App::Get().CalendarTime());
    }
    // The layout.
    const bool vShaped = doc->m_nShape == 1;
    S.n = vShaped ? 5 : 3;
    const gfx::Size page = PageSize();
    const int W = page.cx;
    S.W1 = page.cx - 1;
    S.H1 = page.cy - 1;
    S.R = (S.H1 / 2 - 20) / 2;
    S.row[0] = S.H1 / 2;
    for (int k = 1; k <= 5; ++k) S.row[k] = S.row[0] + k * ch;
    S.meanRow = S.row[5] + ch + 7;
    S.quarter = S.W1 / 4;
    const int top = 40, bottom = (S.H1 / 10 - 4) * 10;
    const int T = W / 2 - 1 + 2 * cw;
    const int Lx = T + 2 * cw, Rx = S.W1 - 2 * cw;
    // The spinner.
    if (run) {
        DrawSpinner(dc, int16_t(S.quarter), int16_t(S.R), int16_t(S.R), 270, S.n, kSlimLabels, int16_t(ch),
                    int16_t(cw));
    }
    // Mean and variance of the means.
    const SlimStatistics st = SlimStats(doc->m_nShape);
    S.mu = st.mu;
    S.twoVar = 2.0 * st.meanVariance;
    // Title and axis labels.
    dc.SetTextColor(core::Colours().accent);
    dc.TextOut(T, 0, "SAMPLE MEAN DISTRIBUTION");
    core::DrawCaption(dc, T, ch, S.W1 - T - 2, kCaption,
                      core::CaptionWords(doc->m_nShape == 1 ? N_("V-shaped") : N_("uniform")));
    dc.TextOut(T, 40 - ch / 2, fw::Format("%3.0f", 20.0));
    dc.TextOut(T, (bottom - ch + 40) / 2, " 10");
    dc.TextOut(T, bottom - ch / 2, fw::Format("%3.0f", 0.0));
    dc.TextOut(Lx, bottom + ch, fw::Format("%4.1f", st.lower));
    dc.TextOut((Rx + Lx) / 2, bottom + ch, fw::Format("%5.2f", st.mu));
    dc.TextOut(Rx, bottom + ch, fw::Format("%4.1f", st.upper));
    // The plot's rectangle.
    SetPlotRect({Lx + cw, top, Rx + cw, bottom});
    // The histogram, one column a pixel and one row a pixel: the grid is the page's,
    // which is always larger than the plot (a fixed 1024 x 768 would leave the columns of
    // a taller plot standing above its axis).
    const int nx = page.cx, ny = page.cy;
    dc.SelectPen(core::Palette::PenOf(core::Colours().columns));
    if (run) {
        doc->m_samples.clear();
        S.running = 1;
        S.drawn = 0;
        S.sum = S.sumSquares = 0.0;
        S.sample.clear();
        AnnounceDescription();
        core::HistBins bins = co_await AnimateMeans(dc, nx, ny, st.lower, st.upper, 0.0f, 20.0f, doc->m_lSamples,
                                                    &doc->m_fCount);
        if (!bins) {
            doc->m_bDone = 1;
            std::fputs("kivo: out of memory for the histogram\n", stderr);
            std::abort();
        }
        doc->m_pBins = std::move(bins);
    } else if (doc->m_pBins) {
        RedrawMeans(dc, *doc->m_pBins);
    }
    S.count = doc->m_fCount;
    // A stopped run ends here.
    if (S.stop) {
        doc->m_bStopped = 1;
        S.running = 0;
        AnnounceDescription();
        co_return;
    }
    // The normal curve: h is half the larger of 1/4 (the spacing of the possible means)
    // and one bin.
    const float range = st.upper - st.lower;
    S.h = 0.5f * range / std::min(4.0f * range, float(m_nWidth));
    S.s = S.h * 0.2f;
    S.seRoot2Pi = float(std::sqrt(2.0 * std::numbers::pi)) * st.se;
    PlotCurve(
        dc, core::Colours().overlay, nx, ny, st.lower, st.upper, 0.0f, 20.0f,
        [this](float v) { return ExpectedCount(v); }, false);
    doc->m_bDone = 1;
    if (S.running) {
        S.running = 0;
        AnnounceDescription();
    }
}

std::string CSlimView::Description() const {
    const CSlimDoc* doc = GetDocument();
    const RunState& S = slim_;
    if (doc->m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc->m_bParamsSet) return {};
    const std::string spinner = std::string(doc->m_nShape == 1 ? "V-shaped" : "uniform") + " spinner";
    auto spread = [&S] {
        if (S.drawn == 0) return std::string();
        const double mean = S.sum / S.drawn;
        const double var = std::max(0.0, S.sumSquares / S.drawn - mean * mean);
        return fw::Format(", around %.2f with standard deviation %.2f", mean, std::sqrt(var));
    };
    if (S.running) {
        std::string text = fw::Format("Taking %ld means of 4 spins of the ", long(doc->m_lSamples)) + spinner +
                           fw::Format("; %ld so far", long(S.drawn)) + spread();
        if (!S.sample.empty()) text += "; on show: " + S.sample;
        return text + "; press a key to go on";
    }
    if (doc->m_bStopped)
        return fw::Format("Stopped after %ld of %ld means of 4 spins of the ", long(S.drawn), long(doc->m_lSamples)) +
               spinner + spread();
    if (!doc->m_bDone) return {};
    return fw::Format("%ld means of 4 spins of the ", long(doc->m_fCount)) + spinner + spread() +
           "; the normal curve is dotted over the histogram";
}

float CSlimView::ExpectedCount(float v) const {
    const RunState& S = slim_;
    auto phi = [&S](float t) {
        const double d = double(t) - double(S.mu);
        return float(std::exp(-d * d / S.twoVar) / double(S.seRoot2Pi));
    };
    return S.count * core::Integrate(v - S.h, v + S.h, S.s, phi);
}

// --- The sampler ------------------------------------------------------------------------

fw::Task<float> CSlimView::TakeSample(gfx::Surface& dc) {
    RunState& S = slim_;
    const int x = S.quarter - 4;
    auto label = [](int k) { return std::string(1, kSlimLabels[k]); };
    // A key starts the sample.
    co_await KeyRelease();
    // Four spins, each shown.
    int16_t sum = 0;
    int16_t k[kSampleSize] = {};
    for (int i = 0; i < kSampleSize; ++i) {
        const int16_t s = co_await Spin(dc);
        if (s == SPIN_STOPPED) {
            // A help request ends the run as Esc does; this sample has no value, so it
            // is taken back at once.
            S.stop = 1;
            dc.SetTextColor(core::Colours().ground);
            for (int j = 0; j < i; ++j) dc.TextOut(x, S.row[j], label(k[j]));
            dc.SetTextColor(core::Colours().accent);
            co_return core::ABORT_VALUE;
        }
        k[i] = s;
        S.values[size_t(i)] = kSlimValues[s];
        sum = int16_t(sum + kSlimValues[s]);
        dc.TextOut(x, S.row[i], label(s));
        Announce("the spinner says " + label(s));
    }
    // Their sum.
    dc.MoveTo(S.quarter - 8, S.row[4]);
    dc.LineTo(S.quarter + 8, S.row[4]);
    const std::string sumText = fw::Format("%d", int(sum));
    dc.TextOut(x, S.row[5], sumText);
    // Their mean.
    const float mean = float(sum) / 4.0f;
    const std::string meanText = fw::Format("mean =  %hd / %hd  = %4.2f", sum, int16_t(kSampleSize), mean);
    dc.TextOut(S.quarter - 68, S.meanRow, meanText);
    ++S.drawn;
    S.sum += double(mean);
    S.sumSquares += double(mean) * double(mean);
    S.sample = "spins ";
    for (int i = 0; i < kSampleSize; ++i) S.sample += (i == 0 ? "" : ", ") + label(k[i]);
    S.sample += fw::Format(", mean %4.2f", mean);
    Announce(meanText);
    // Shown until a key.
    co_await KeyRelease();
    // Erased.
    S.sample.clear();
    dc.SetTextColor(core::Colours().ground);
    for (int i = 0; i < kSampleSize; ++i) dc.TextOut(x, S.row[i], label(k[i]));
    dc.TextOut(x, S.row[5], sumText);
    dc.TextOut(S.quarter - 68, S.meanRow, meanText);
    dc.SelectPen(core::Palette::PenOf(core::Colours().ground));
    dc.MoveTo(S.quarter - 8, S.row[4]);
    dc.LineTo(S.quarter + 8, S.row[4]);
    dc.SelectPen(core::Palette::PenOf(core::Colours().columns));
    dc.SetTextColor(core::Colours().accent);
    // The mean.
    co_return mean;
}

// --- Histogram --------------------------------------------------------------------------

fw::Task<core::HistBins> CSlimView::AnimateMeans(gfx::Surface& dc, int nx, int ny, float xmin, float xmax, float ymin,
                                                 float ymax, int32_t n, float* pCount) {
    RunState& S = slim_;
    const int width = m_nWidth, height = m_nHeight;
    if (width <= 0 || height <= 0) {
        // No room for a column (the page keeps the plot wide enough; this is a guard).
        *pCount = 0.0f;
        co_return std::make_unique<std::vector<core::HistBin>>(1);
    }
    // Columns.
    const int nb = std::min(nx - 1, width);
    const int bw = width / nb;
    const int x0 = (width - nb * bw) / 2;
    // Rows.
    const int nr = std::min(ny - 1, height);
    const int rh = height / nr;
    const int base = (nr * rh + height) / 2;
    // The columns, zero-filled.
    core::HistBins bins;
    try {
        bins = std::make_unique<std::vector<core::HistBin>>(size_t(nb) + 1);
    } catch (const std::bad_alloc&) {
        co_return nullptr;
    }
    for (int k = 0; k <= nb; ++k) (*bins)[size_t(k)] = core::HistBin{int16_t(x0 + k * bw), 0.0f, int16_t(base)};
    // Column and row widths, and the values in range.
    const float dx = (xmax - xmin) / float(nb);
    const float lo = xmin - dx * 0.5f, hi = xmax + dx * 0.5f;
    const float dy = (ymax - ymin) / float(nr);
    const float ylo = ymin - dy * 0.5f, yhi = ymax + dy * 0.5f;
    // Count the means, a column growing for each.
    int32_t counted = 0;
    while (counted < n) {
        const float v = co_await TakeSample(dc);
        if (v == core::ABORT_VALUE) co_return bins;
        if (v < lo || v > hi) {
            if (S.stop) co_return bins;
            continue;
        }
        // A mean of exactly hi belongs to the last column.
        const int k = std::min(int((v - lo) / dx), nb);
        core::HistBin& bin = (*bins)[size_t(k)];
        bin.count += 1.0f;
        const float q = bin.count;
        if (q > yhi) break;
        ++counted;
        GetDocument()->m_samples.push_back(S.values);
        const int t = base - int((q - ylo) / dy) * rh;
        if (t < bin.top) {
            for (int d = -2; d <= 2; ++d) {
                const int X = m_nLeft + bin.x + d;
                dc.MoveTo(X, m_nTop + bin.top);
                dc.LineTo(X, m_nTop + t + 1);
            }
            bin.top = int16_t(t);
        }
        // Esc during the sample: it has been added and drawn, and the run stops here
        // (checked for every sample, whether or not its column grew on screen).
        if (S.stop) co_return bins;
    }
    // The count, after a key.
    co_await KeyRelease();
    *pCount = float(counted);
    co_return bins;
}

void CSlimView::RedrawMeans(gfx::Surface& dc, const std::vector<core::HistBin>& bins) {
    // W and H do not change, so the stored offsets fit the plot of now as they stand.
    const int B = m_nTop + m_nHeight;
    for (const core::HistBin& bin : bins) {
        if (bin.count == 0.0f) continue;
        const int X = bin.x + m_nLeft, Y = bin.top + m_nTop;
        for (int d = -2; d <= 2; ++d) {
            dc.MoveTo(X + d, B);
            dc.LineTo(X + d, Y + 1);
        }
    }
}

std::optional<fw::DataTable> CSlimView::Data() const {
    const CSlimDoc& doc = *GetDocument();
    if (!doc.m_bDone && !doc.m_bStopped) return std::nullopt;
    fw::DataTable table;
    table.columns = {"sample", "spin 1", "spin 2", "spin 3", "spin 4", "mean"};
    for (size_t i = 0; i < doc.m_samples.size(); ++i) {
        const auto& v = doc.m_samples[i];
        table.Row().Add(int(i + 1));
        for (int16_t x : v) table.Add(int(x));
        // As the run computes it, in single precision.
        table.Add(double(float(v[0] + v[1] + v[2] + v[3]) / 4.0f));
    }
    return table;
}

}  // namespace demos
