#pragma once
#include <array>
#include <string>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/start_demo.h"
#include "core/plot_view.h"
#include "demos/spinners/spin_view.h"
#include "fw/dialog.h"
#include "fw/document.h"
#include "fw/task.h"
#include "gfx/geometry.h"

namespace demos {

// Sample means from a population the student can see: a spinner of three (Uniform) or
// five (V-shaped) sectors, four spins a sample, each mean added to a histogram, and the
// expected counts dotted over it at the end.
class CSlimDoc : public core::CStartDemoDoc {
public:
    bool OnNewDocument() override;
    void DescribeState(fw::FieldWriter& w) const override;

    int16_t m_bDone = 0;
    int16_t m_bStopped = 0;
    int16_t m_nShape = 0;    // 0 Uniform, 1 V-shaped
    int32_t m_lSamples = 5;  // 1 to 20
    float m_fCount = 0.0f;
    core::HistBins m_pBins;
    // The values of the four spins of each sample counted, in the order taken.
    std::vector<std::array<int16_t, 4>> m_samples;
};

class CSlimDlg : public fw::Dialog {
public:
    CSlimDlg();
    void DoDataExchange(fw::DataExchange& dx) override;

    int16_t m_nSamples = 5;
    int16_t m_nShape = 0;
};

class CSlimView : public core::CStartDemoView<CSpinView> {
public:
    CSlimDoc* GetDocument() const { return static_cast<CSlimDoc*>(fw::View::GetDocument()); }
    std::string Description() const override;
    void OnInitialUpdate() override;
    void OnDraw(gfx::Surface& dc) override;
    // Each sample counted: its four values and its mean.
    std::optional<fw::DataTable> Data() const override;

protected:
    void EscReleased() override { slim_.stop = 1; }

private:
    // The run state of this window.
    struct RunState {
        std::array<int16_t, 4> values{};  // of the last sample taken
        int16_t cw = 0, ch = 0;           // character cell of the 12-point font
        // Geometry.
        int W1 = 0, H1 = 0, R = 0;
        int row[6] = {};
        int meanRow = 0;
        int quarter = 0;  // W1 div 4: the sample column's centre
        int16_t n = 3;    // sectors
        int16_t stop = 0;
        float count = 0.0f;  // of the last completed histogram
        // The expected-count curve.
        float mu = 0.0f;
        double twoVar = 0.0;     // 2 sigma_m^2
        float seRoot2Pi = 0.0f;  // sigma_m sqrt(2 pi)
        float h = 0.0f, s = 0.0f;
        // The means taken so far and the sample on show, for the description.
        int16_t running = 0;
        int32_t drawn = 0;
        double sum = 0.0, sumSquares = 0.0;
        std::string sample;
    };

    // The paint, written with its waits: a run when the dialog or the animation is due,
    // drawn at once for a finished window.
    fw::Task<> Paint(gfx::Surface& dc);
    bool PaintWaits() const;
    fw::Task<bool> AskParameters() override;
    // "Start Demo" with the parameters taken repaints the window.
    void OnStartDemoWithSettings() override { Invalidate(false); }
    // One sample of four spins, shown under the spinner; its mean, or ABORT_VALUE when the
    // run is to end at once.
    fw::Task<float> TakeSample(gfx::Surface& dc);
    // The sample means' histogram: five-pixel columns, each grown as it fills; null when
    // the columns cannot be allocated. *pCount is written only when the run ends by count.
    fw::Task<core::HistBins> AnimateMeans(gfx::Surface& dc, int nx, int ny, float xmin, float xmax, float ymin,
                                          float ymax, int32_t n, float* pCount);
    void RedrawMeans(gfx::Surface& dc, const std::vector<core::HistBin>& bins);
    float ExpectedCount(float v) const;

    RunState slim_;
};

// The statistics of a mean of four values from the population of `shape`.
struct SlimStatistics {
    float mu = 0.0f;
    float sigma2 = 0.0f;  // population variance
    double meanVariance = 0.0;
    float se = 0.0f;
    float upper = 0.0f, lower = 0.0f;
};
SlimStatistics SlimStats(int16_t shape);

// The logical page of a Central Spinner window for the main frame's W x H: the page
// itself, or a larger one of the same shape when its layout would not fit, made wider
// where the dial would not fit in the left half.
gfx::Size SlimPage(gfx::Size reference);
bool DialFitsLeftHalf(gfx::Size page);

// The sector labels and values, sector 0 first; the first 3 (Uniform) or 5 (V-shaped).
inline constexpr const char* kSlimLabels = "12331";
inline constexpr int16_t kSlimValues[5] = {1, 2, 3, 3, 1};

}  // namespace demos
