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

#include "core/population.h"
#include "core/random.h"

namespace {

// The bare draws of a 50000 x 100 Normal run.
void BM_NormalDraws5M(benchmark::State& state) {
    core::NormalSpare spare;
    for (auto _ : state) {
        core::SeedRandom(59160);
        float sum = 0;
        for (int i = 0; i < 5000000; ++i) sum += core::SampleNormal(spare);
        benchmark::DoNotOptimize(sum);
    }
}

// The whole run at full speed, as kivo-render does it (without writing the PNG).
void BM_CentralLimitNormal50000x100(benchmark::State& state) {
    tools::RenderRequest request;
    request.demo = "central-limit";
    request.time = 1000;
    request.sets = {{"m_nSamples", "50000"}, {"m_nSampleSize", "100"}, {"m_nShape", "3"}};
    tools::ScriptEvent zero;
    zero.at = 1;
    tools::ParseKeyName("0", &zero.key);
    request.events = {zero};
    for (auto _ : state) {
        tools::RenderResult result = tools::Render(request);
        benchmark::DoNotOptimize(result.picture.Pixels().data());
    }
}

BENCHMARK(BM_NormalDraws5M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentralLimitNormal50000x100)->Unit(benchmark::kMillisecond);

}  // namespace

#include <cstdio>
#include <filesystem>

#include "gfx/gif_writer.h"

namespace {

// Frames a second of movie encoding at the default page: a formula line that changes
// each frame, and a whole screen that changes each frame.
void EncodeFrames(benchmark::State& state, bool wholeScreen) {
    const std::string path = (std::filesystem::temp_directory_path() / "kivo-bench.gif").string();
    gfx::Bitmap a(1024, 700, gfx::RGB(192, 192, 192)), b = a;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool inStrip = y >= 660 && y < 680 && x >= 200 && x < 800;
            if ((wholeScreen || inStrip) && (x * 7 + y * 3) % 11 < 4) b.Set(x, y, gfx::RGB(0, 0, 0));
        }
    }
    gfx::GifWriter gif;
    std::string error;
    gif.Open(path, 1024, 700, &error);
    bool flip = false;
    for (auto _ : state) {
        gif.AddFrame(flip ? a : b, 10);
        flip = !flip;
    }
    gif.Close(&error);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

void BM_GifFormulaLineFrames(benchmark::State& state) { EncodeFrames(state, false); }
void BM_GifWholeScreenFrames(benchmark::State& state) { EncodeFrames(state, true); }

BENCHMARK(BM_GifFormulaLineFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifWholeScreenFrames)->Unit(benchmark::kMillisecond);

}  // namespace

#include "tools/script.h"

namespace {

// A million events with their times out of order, from the text of the file to the
// platform's script, as kivo-render takes them.
void BM_MillionEventsOutOfOrder(benchmark::State& state) {
    std::string text;
    for (uint32_t i = 0; i < 1000000; ++i) text += std::to_string((i * 7919u) % 1000000u + 1) + " command 0\n";
    for (auto _ : state) {
        std::vector<tools::ScriptEvent> events;
        std::string error;
        if (!tools::ParseEvents(text, &events, &error)) state.SkipWithError(error.c_str());
        headless::HeadlessPlatform platform(0, gfx::Size{100, 100});
        tools::QueueScript(platform, {}, {}, events);
        benchmark::DoNotOptimize(events.data());
    }
}

BENCHMARK(BM_MillionEventsOutOfOrder)->Unit(benchmark::kMillisecond);

}  // namespace
