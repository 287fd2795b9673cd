// Whole headless runs of the static figures, as kivo-render does them (minus PNG output).
#include <benchmark/benchmark.h>

#include "tools/render.h"

namespace {

void RenderFigure(benchmark::State& state, const char* demo, std::vector<std::pair<std::string, std::string>> sets,
                  gfx::Size window) {
    tools::RenderRequest request;
    request.demo = demo;
    request.page = gfx::Size{1024, 700};
    request.window = window;
    request.time = 1000;
    request.sets = std::move(sets);
    for (auto _ : state) {
        tools::RenderResult result = tools::Render(request);
        benchmark::DoNotOptimize(result.picture.Pixels().data());
    }
}

void BM_AlphaNormalTwoTailed(benchmark::State& state) {
    RenderFigure(state, "alpha", {{"m_nDistribution", "0"}, {"m_nTails", "1"}}, {1024, 700});
}
void BM_AlphaLargeWindow(benchmark::State& state) {
    RenderFigure(state, "alpha", {{"m_nDistribution", "1"}, {"m_nTails", "1"}}, {2048, 1400});
}
void BM_PowerSampleSize4(benchmark::State& state) {
    RenderFigure(state, "power", {{"m_fSampleSize", "4"}}, {1024, 700});
}

BENCHMARK(BM_AlphaNormalTwoTailed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaLargeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerSampleSize4)->Unit(benchmark::kMillisecond);

}  // namespace
