// The pieces a run spends its time in: the first picture, PNG writing, number formatting,
// text, lines as the spinners draw them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fw/format.h"
#include "gfx/png.h"
#include "gfx/surface.h"
#include "tools/render.h"

namespace {

std::string TempPng() { return (std::filesystem::temp_directory_path() / "kivo-bench.png").string(); }

// From nothing to the first picture on disk: the window, its background and the PNG.
void BM_FirstPicture(benchmark::State& state) {
    tools::RenderRequest request;
    request.demo = "central-limit";
    request.time = 1000;
    request.until = 1;
    request.texts = false;
    const std::string path = TempPng();
    for (auto _ : state) {
        tools::RenderResult result = tools::Render(request);
        gfx::WritePng(result.picture, path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_FirstPicture)->Unit(benchmark::kMillisecond);

// A finished figure of a few colours, and one of more than 256.
void WritePicture(benchmark::State& state, const gfx::Bitmap& picture) {
    const std::string path = TempPng();
    for (auto _ : state) benchmark::DoNotOptimize(gfx::WritePng(picture, path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.Pixels().size()) * 4);
    std::filesystem::remove(path);
}
void BM_PngFewColours(benchmark::State& state) {
    tools::RenderRequest request;
    request.demo = "alpha";
    request.time = 1000;
    request.sets = {{"m_nDistribution", "1"}, {"m_nTails", "1"}};
    WritePicture(state, tools::Render(request).picture);
}
void BM_PngManyColours(benchmark::State& state) {
    gfx::Bitmap picture(1024, 700);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1024; ++x) picture.Set(x, y, gfx::RGB(x & 0xFF, y & 0xFF, (x / 64) * 16));
    WritePicture(state, picture);
}
// The same figure drawn at 4096 x 2800.
void BM_PngFewColoursLarge(benchmark::State& state) {
    tools::RenderRequest request;
    request.demo = "alpha";
    request.time = 1000;
    request.page = {4096, 2800};
    request.sets = {{"m_nDistribution", "1"}, {"m_nTails", "1"}};
    WritePicture(state, tools::Render(request).picture);
}
BENCHMARK(BM_PngFewColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFewColoursLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngManyColours)->Unit(benchmark::kMillisecond);

// The sampling demonstrations' formula line: four values and their mean.
void BM_FormatFormulaLine(benchmark::State& state) {
    double v = 0.123456;
    for (auto _ : state) {
        v = std::fmod(v * 7.31 + 1.17, 10.0) - 5.0;
        benchmark::DoNotOptimize(fw::Format("(%.2f%+.2f%+.2f%+.2f) / %d = %.2f", v, v * 0.7, -v * 0.3, v + 1.1, 4, v));
    }
}
// Exact ties take the slow path over every digit.
void BM_FormatTies(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        const double v = (2 * (k++ % 1000) + 1) / 8.0;  // ends in .125, .375, ...
        benchmark::DoNotOptimize(fw::Format("%.2f", v));
    }
}
BENCHMARK(BM_FormatFormulaLine);
BENCHMARK(BM_FormatTies);

// One formula line drawn and erased, then a histogram column grown, as a fast run does for
// every sample; `seen` reads the picture after each drawing, as a window or a movie does.
void FormulaLine(benchmark::State& state, bool seen) {
    gfx::Bitmap bm(1024, 700, gfx::RGB(192, 192, 192));
    gfx::Surface s(bm, gfx::Size{1024, 700});
    s.SetBkMode(gfx::BkMode::Transparent);
    const std::string line = "(-5.00-4.36-4.48-4.06) / 4 = -4.47";
    int column = 0;
    for (auto _ : state) {
        s.SetTextColor(gfx::RGB(0, 0, 0));
        s.TextOut(400, 670, line);
        if (seen) benchmark::DoNotOptimize(bm.At(400, 670));
        s.SetTextColor(gfx::RGB(192, 192, 192));
        s.TextOut(400, 670, line);
        if (seen) benchmark::DoNotOptimize(bm.At(400, 670));
        s.FillRect(gfx::Rect{column, 600, column + 1, 601}, gfx::Brush::Solid(gfx::RGB(0, 0, 180)));
        column = (column + 1) % 1024;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
void BM_TextFormulaLine(benchmark::State& state) { FormulaLine(state, false); }
void BM_TextFormulaLineSeen(benchmark::State& state) { FormulaLine(state, true); }
BENCHMARK(BM_TextFormulaLine);
BENCHMARK(BM_TextFormulaLineSeen);

// A spinner's face: spokes at every angle, with the pens the spinners use, at the page's
// size and enlarged.
void SpinnerLines(benchmark::State& state, gfx::Size window, int penWidth) {
    gfx::Bitmap bm(window.cx, window.cy);
    gfx::Surface s(bm, gfx::Size{1024, 700});
    s.SelectPen(gfx::Pen::Solid(gfx::RGB(0, 0, 128), penWidth));
    for (auto _ : state) {
        for (int a = 0; a < 360; a += 3) {
            s.MoveTo(512, 350);
            s.LineTo(512 + int(std::lround(200 * std::cos(a * 0.0174533))),
                     350 + int(std::lround(200 * std::sin(a * 0.0174533))));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 120);
}
void BM_SpinnerLines(benchmark::State& state) { SpinnerLines(state, {1024, 700}, 1); }
void BM_SpinnerLinesWidePen(benchmark::State& state) { SpinnerLines(state, {1024, 700}, 3); }
void BM_SpinnerLinesEnlarged(benchmark::State& state) { SpinnerLines(state, {2048, 1400}, 2); }
BENCHMARK(BM_SpinnerLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinnerLinesWidePen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinnerLinesEnlarged)->Unit(benchmark::kMicrosecond);

}  // namespace
