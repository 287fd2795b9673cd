#include "core/plot_view.h"

#include <algorithm>
#include <new>

#include "core/predict.h"
#include "fw/run.h"

namespace core {

float Integrate(float a, float b, float h, const CurveFunction& f) {
    // A step that is not positive, or too small to move x, would never reach b.
    if (!(h > 0.0f) || !(a + h > a) || !(b - h < b)) return 0.0f;
    const float half = 0.5f * h;
    const float end = b - half;
    float sum = 0.0f;
    float x = a + half;
    while (end >= x) {
        sum += f(x) * h;
        x += h;
    }
    const float xl = x - half;
    const float rest = b - xl;
    if (rest > 0.0f) sum += f(xl + 0.5f * rest) * rest;
    return sum;
}

void CPlotView::SetPlotRect(const gfx::Rect& r) {
    m_nLeft = int16_t(r.left);
    m_nTop = int16_t(r.top);
    m_nRight = int16_t(r.right);
    m_nBottom = int16_t(r.bottom);
    m_nWidth = int16_t(r.Width());
    m_nHeight = int16_t(r.Height());
}

void CPlotView::PlotCurve(gfx::Surface& dc, gfx::Color color, int nX, int nY, float xmin, float xmax, float ymin,
                          float ymax, const CurveFunction& f, bool bFill) {
    if (m_nWidth <= 0 || m_nHeight <= 0 || nX < 2 || nY < 2) return;
    // Columns.
    const int n = m_nWidth <= nX - 1 ? m_nWidth : nX - 1;
    const int step = m_nWidth / n;
    const int x0 = (m_nWidth - step * n) / 2;
    // Rows.
    const int ny = m_nHeight <= nY - 1 ? m_nHeight : nY - 1;
    const int base = (ny * (m_nHeight / ny) + m_nHeight) / 2;
    // Step and scale.
    const float dx = (xmax - xmin) / float(n);
    const float scale = float(ny) / (ymax - ymin);
    // A point or a column for each step in range.
    float x = xmin;
    for (int k = 0; k <= n; ++k, x += dx) {
        const int i = x0 + k * step;
        const float y = f(x);
        if (y > ymax || y < ymin) continue;
        const int py = base - int((y - ymin) * scale + 0.5f);
        if (bFill) {
            dc.MoveTo(m_nLeft + i, m_nTop + base);
            dc.LineTo(m_nLeft + i, m_nTop + py);
        } else {
            dc.SetPixel(m_nLeft + i, m_nTop + py, color);
        }
    }
}

void CPlotView::OnKeyUp(fw::Key key, unsigned) {
    if (key == fw::Key::Escape) m_bEscReleased = true;
}

fw::Task<HistBins> CPlotView::AnimateHistogram(gfx::Surface& dc, int nBins, int nY, float xmin, float xmax, float ymin,
                                               float ymax, int32_t nSamples, SampleGenerator gen, float* pCount,
                                               Moments* counted) {
    if (m_nWidth <= 0 || m_nHeight <= 0 || nBins < 2 || nY < 2) {
        // A page too small to hold a plot has no columns to fill: nothing is counted (and
        // this is not the failed allocation that ends the program).
        *pCount = 0.0f;
        m_eRunEnd = RunEnd::Finished;
        co_return std::make_unique<std::vector<HistBin>>(1);
    }
    // Columns.
    const int nb = m_nWidth <= nBins - 1 ? m_nWidth : nBins - 1;
    const int colW = m_nWidth / nb;
    const int x0 = (m_nWidth - colW * nb) / 2;
    // Rows.
    const int ny = m_nHeight <= nY - 1 ? m_nHeight : nY - 1;
    const int rowH = m_nHeight / ny;
    const int base = (rowH * ny + m_nHeight) / 2;
    // The columns, zero-filled.
    HistBins bins;
    try {
        bins = std::make_unique<std::vector<HistBin>>(size_t(nb) + 1);
    } catch (const std::bad_alloc&) {
        co_return nullptr;
    }
    for (int i = 0; i <= nb; ++i) {
        (*bins)[size_t(i)] = HistBin{int16_t(x0 + i * colW), 0.0f, int16_t(base)};
    }
    // Column i is centred on xmin + i * binW.
    const float binW = (xmax - xmin) / float(nb);
    const float xlo = xmin - binW / 2, xhi = xmax + binW / 2;
    // The count a row stands for, and the counts in range.
    const float yU = (ymax - ymin) / float(ny);
    const float ylo = ymin - yU / 2, yhi = ymax + yU / 2;
    // Count the samples, a column growing for each.
    m_bEscReleased = false;
    m_eRunEnd = RunEnd::None;
    int32_t accepted = 0;
    bool aborted = false;
    // Esc released while a sample was on show, or while the loop looked at its messages,
    // stops the count after the value drawn.
    while (accepted < nSamples && !m_bEscReleased) {
        const float v = co_await gen();
        if (v == ABORT_VALUE) {
            aborted = true;
            break;
        }
        if (v < xlo || v > xhi) continue;
        // A value of exactly xhi belongs to the last column.
        const int i = std::min(int((v - xlo) / binW), nb);
        HistBin& bin = (*bins)[size_t(i)];
        if (bin.count + 1.0f > yhi) {
            m_eRunEnd = RunEnd::FullColumn;
            break;
        }
        bin.count += 1.0f;
        if (counted != nullptr) counted->Add(double(v));
        ++accepted;
        const int newTop = base - int((bin.count - ylo) / yU) * rowH;
        if (newTop < bin.top) {
            dc.MoveTo(m_nLeft + bin.x, m_nTop + bin.top);
            dc.LineTo(m_nLeft + bin.x, m_nTop + newTop);
            bin.top = int16_t(newTop);
            if (fw::TimeToYield()) co_await fw::Yield();
        }
    }
    if (aborted) m_eRunEnd = RunEnd::Help;
    else if (m_eRunEnd == RunEnd::None) m_eRunEnd = accepted < nSamples && m_bEscReleased ? RunEnd::Escape : RunEnd::Finished;
    // The count, or the mark of an abandoned run.
    *pCount = aborted ? ABORT_VALUE : float(accepted);
    co_return bins;
}

namespace {

bool IsEscRelease(const fw::Msg& m) { return m.type == fw::MsgType::KeyUp && m.key == fw::Key::Escape; }

}  // namespace

fw::Task<> CPlotView::ShowSample(uint32_t ms) {
    // The run takes the release, so the view's key handler never sees it: it is noted here.
    const fw::Msg m = co_await fw::NextMessage(IsEscRelease, ms);
    if (IsEscRelease(m)) m_bEscReleased = true;
}

fw::Task<fw::Msg> CPlotView::NextStep() {
    const fw::Msg press = co_await fw::KeyPressed();
    if (press.key == fw::Key::Escape) m_bEscReleased = true;
    co_return press;
}

AxisScale CPlotView::ColumnScale(int nBins, float xmin, float xmax) const {
    AxisScale s;
    if (m_nWidth <= 0 || nBins < 2) return s;
    // As AnimateHistogram lays out its columns.
    const int nb = m_nWidth <= nBins - 1 ? m_nWidth : nBins - 1;
    const int colW = m_nWidth / nb;
    s.x0 = m_nLeft + (m_nWidth - colW * nb) / 2;
    s.v0 = double(xmin);
    s.perPixel = double((xmax - xmin) / float(nb)) / double(colW);
    s.left = s.x0;
    s.right = s.x0 + nb * colW;
    return s;
}

void CPlotView::RedrawHistogram(gfx::Surface& dc, const std::vector<HistBin>& bins, int n) {
    const int last = std::min(n, int(bins.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const HistBin& b = bins[size_t(i)];
        dc.MoveTo(m_nLeft + b.x, m_nBottom);
        dc.LineTo(m_nLeft + b.x, m_nTop + b.top);
    }
}

}  // namespace core
