/*
 * Runs the plot view on a headless platform and checks its histogram columns, counts and pixels.
 * The fixture opens a document, takes its view and draws on a surface over the view's bitmap. A
 * histogram is a coroutine: Animate starts it as the view's run, pumps the message loop until it
 * has ended and hands back the bins. Samples come from fixed lists, so each column height can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/headless_platform.h"
#include "core/plot_view.h"
#include "fw/app.h"
#include "fw/run.h"

namespace {

using namespace core;

class PlotViewTest : public ::testing::Test {
protected:
    // The order of these members matters: app refers to platform and is built after it, and on the
    // way out dc goes before the app whose view's bitmap it draws on.
    headless::HeadlessPlatform platform{0, gfx::Size{640, 442}};
    fw::App app{platform};
    fw::DocTemplate tmpl{4, "\nPlot\n\n\n\n\n", [] { return std::make_unique<fw::Document>(); },
                         [] { return std::make_unique<CPlotView>(); }};
    CPlotView* view = nullptr;
    std::unique_ptr<gfx::Surface> dc;
    void SetUp() override {
        view = static_cast<CPlotView*>(&app.OpenNew(tmpl)->GetView());
        view->SetScaleToFitSize(gfx::Size{640, 442});
        dc = std::make_unique<gfx::Surface>(view->Bitmap(), gfx::Size{640, 442});
        // The new window's first paint, so that no later paint erases what a test draws.
        fw::Msg m;
        while (app.PeekMessage(m)) app.DispatchMessage(m);
    }
    // The list and the position are parameters, which a coroutine copies into its own frame, so
    // they outlive the lambda that made the call. The position is shared, so successive tasks walk
    // on through the list.
    static fw::Task<float> Next(std::shared_ptr<std::vector<float>> values, std::shared_ptr<size_t> next) {
        co_return *next < values->size() ? (*values)[(*next)++] : ABORT_VALUE;
    }
    // A generator returning the values of a list, then ABORT_VALUE.
    static SampleGenerator FromList(std::vector<float> values) {
        auto shared = std::make_shared<std::vector<float>>(std::move(values));
        auto next = std::make_shared<size_t>(0);
        return [shared, next] { return Next(shared, next); };
    }
    // Stores the result through out, which must stay alive until the run ends; Animate sees to
    // that by pumping before it returns.
    static fw::Task<> Into(fw::Task<HistBins> animation, HistBins* out) { *out = co_await std::move(animation); }
    // The histogram as the window's run, the loop going until it has ended.
    HistBins Animate(int nBins, int nY, float xmin, float xmax, float ymin, float ymax, int32_t n, SampleGenerator gen,
                     float* count) {
        HistBins out;
        EXPECT_TRUE(view->StartRun(
            Into(view->AnimateHistogram(*dc, nBins, nY, xmin, xmax, ymin, ymax, n, std::move(gen), count), &out)));
        app.PumpPending();
        EXPECT_FALSE(view->RunInProgress());
        return out;
    }
};

TEST_F(PlotViewTest, ColumnsOfAWidePlot) {
    view->SetPlotRect({40, 30, 540, 230});  // 500 wide, 200 high
    float count = -1;
    // Starting count at -1 shows that the 0 was written by the run. The 500 pixels give 501
    // columns because both edges of the range get one.
    HistBins bins = Animate(640, 442, 0.0f, 100.0f, 0.0f, 100.0f, 0, FromList({}), &count);
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->size(), 501u);
    EXPECT_EQ((*bins)[0].x, 0);
    EXPECT_EQ((*bins)[500].x, 500);
    EXPECT_EQ((*bins)[0].top, 200);
    EXPECT_EQ(count, 0.0f);  // nSamples 0 returns at once
}

TEST_F(PlotViewTest, ColumnsGrowByRoundedRowsAndStopAboveTheTop) {
    view->SetPlotRect({40, 30, 540, 230});
    // yU = 100 / 200 = 0.5, rowH = 1: 2 rows after one count, 4 after two; stop above 100.25.
    float count = 0;
    HistBins one = Animate(640, 442, 0.0f, 100.0f, 0.0f, 100.0f, 1, FromList({50.0f}), &count);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 501u);
    EXPECT_EQ((*one)[250].top, 200 - 2);
    HistBins two = Animate(640, 442, 0.0f, 100.0f, 0.0f, 100.0f, 2, FromList({50.0f, 50.0f}), &count);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 501u);
    EXPECT_EQ((*two)[250].top, 200 - 4);
    // Neither the 300 values nor the 1000 samples run out before the column is full: 100 counts of
    // 2 rows fill the 200 rows.
    std::vector<float> values(300, 50.0f);
    HistBins bins = Animate(640, 442, 0.0f, 100.0f, 0.0f, 100.0f, 1000, FromList(values), &count);
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->size(), 501u);
    EXPECT_EQ(count, 100.0f);  // the 101st value would exceed 100.25 and is not counted
    const HistBin& b = (*bins)[250];
    EXPECT_EQ(b.top, 0);
    // The column is drawn solid from the bottom to its top.
    EXPECT_EQ(dc->GetPixel(40 + 250, 229), gfx::RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(40 + 250, 30 + b.top + 1), gfx::RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(40 + 250, 30 + b.top), gfx::RGB(255, 255, 255));  // lines end before their end point
    EXPECT_EQ(dc->GetPixel(40 + 251, 229), gfx::RGB(255, 255, 255));
}

TEST_F(PlotViewTest, ValuesOutsideTheRangeAreIgnoredAndTheEdgeStaysInside) {
    view->SetPlotRect({0, 0, 100, 100});
    // Columns are 1 wide, and values up to half a column beyond the ends still count. The first
    // two values lie outside and do not use up any of the 3 samples, so the counted ones are the
    // last three: two in column 100 and one in column 0.
    const float binW = 1.0f, xhi = 100.0f + binW / 2;
    float count = 0;
    HistBins bins = Animate(640, 442, 0.0f, 100.0f, 0.0f, 50.0f, 3,
                            FromList({std::nextafter(xhi, 1000.0f), -0.6f, std::nextafter(xhi, 0.0f), xhi, 0.0f}),
                            &count);
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->size(), 101u);
    EXPECT_EQ(count, 3.0f);
    EXPECT_EQ((*bins)[100].count, 2.0f);  // just below xhi, and xhi itself
    EXPECT_EQ((*bins)[0].count, 1.0f);
}

TEST_F(PlotViewTest, AbortValueIsPassedOnAndEscStops) {
    view->SetPlotRect({0, 0, 100, 100});
    float count = 0;
    // The third request finds the list empty, and ABORT_VALUE ends up in count in place of a
    // number of samples.
    Animate(640, 442, 0.0f, 100.0f, 0.0f, 50.0f, 10, FromList({1, 2}), &count);
    EXPECT_EQ(count, ABORT_VALUE);

    // Esc released while columns grow: the run stops after the current column's line.
    fw::Msg up;
    up.type = fw::MsgType::KeyUp;
    up.window = view->Id();
    up.key = fw::Key::Escape;
    // Posted before the run starts, the key is already waiting when the first column is drawn,
    // hence a count of 1.
    app.Post(up);
    HistBins bins = Animate(640, 442, 0.0f, 100.0f, 0.0f, 50.0f, 10, FromList({1, 2, 3, 4, 5}), &count);
    EXPECT_EQ(count, 1.0f);
}

TEST_F(PlotViewTest, PlotWithoutWidthCountsNothingAndDoesNotFail) {
    // Left and right are both 10, so a column width worked out from this plot would have nothing
    // to divide by.
    view->SetPlotRect({10, 10, 10, 50});
    float count = -1;
    HistBins bins = Animate(640, 442, 0.0f, 1.0f, 0.0f, 10.0f, 100, FromList({0.5f}), &count);
    ASSERT_TRUE(bins);
    EXPECT_EQ(count, 0.0f);
}

TEST(Integrate, FullPanelsAndTheRemainder) {
    // Steps of 0.3 make three full panels up to 0.9; without the remaining 0.1 the result would be
    // 0.9.
    EXPECT_NEAR(Integrate(0.0f, 1.0f, 0.3f, [](float) { return 1.0f; }), 1.0f, 1e-6);
    EXPECT_NEAR(Integrate(0.0f, 2.0f, 0.1f, [](float x) { return x; }), 2.0f, 1e-5);
}

TEST_F(PlotViewTest, CurvesAsDotsOrFilledColumns) {
    view->SetPlotRect({100, 100, 200, 150});  // 100 x 50
    view->PlotCurve(
        *dc, gfx::RGB(255, 0, 0), 640, 442, 0.0f, 1.0f, 0.0f, 10.0f, [](float) { return 5.0f; }, false);
    // The value 5 is half of 10, so the dot lies 25 rows above the bottom edge at 150.
    EXPECT_EQ(dc->GetPixel(150, 125), gfx::RGB(255, 0, 0));  // y = 5 of 0..10: half way up
    EXPECT_EQ(dc->GetPixel(150, 126), gfx::RGB(255, 255, 255));
    // Values outside [ymin, ymax] draw nothing.
    view->PlotCurve(
        *dc, gfx::RGB(0, 255, 0), 640, 442, 0.0f, 1.0f, 0.0f, 10.0f, [](float) { return 11.0f; }, false);
    // Without the range check, 11 would land on row 150 - 11 * 5 = 95, the first row looked at
    // here.
    for (int y = 95; y < 155; ++y) EXPECT_NE(dc->GetPixel(150, y), gfx::RGB(0, 255, 0));
    view->PlotCurve(
        *dc, gfx::RGB(0, 0, 0), 640, 442, 0.0f, 1.0f, 0.0f, 10.0f, [](float) { return 10.0f; }, true);
    // Filled columns run from row 149 up to the value's row, 100 for the value 10, which itself
    // stays blank.
    EXPECT_EQ(dc->GetPixel(120, 149), gfx::RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(120, 101), gfx::RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(120, 100), gfx::RGB(255, 255, 255));  // end point excluded
}

}  // namespace
