#include "tools/render.h"

#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "tools/capture.h"
#include "tools/headless_demo.h"
#include "tools/movie.h"
#include "tools/script.h"

namespace tools {

namespace {

RenderResult Failed(RenderResult result, std::string message) {
    result.status = RenderResult::Usage;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::string TextsTsv(const std::vector<gfx::TextRecord>& texts) {
    std::string out;
    for (const auto& t : texts) {
        out += std::to_string(t.x) + "\t" + std::to_string(t.y) + "\t" + std::to_string(t.color.r) + "," +
               std::to_string(t.color.g) + "," + std::to_string(t.color.b) + "\t" + t.text + "\n";
    }
    return out;
}

RenderResult Render(const RenderRequest& request) {
    RenderResult result;
    const app::CatalogueEntry* entry = app::FindByRenderName(request.demo);
    if (entry == nullptr) return Failed(std::move(result), "unknown demonstration '" + request.demo + "' (see --list)");

    const gfx::Size window = request.window.value_or(request.page);
    headless::HeadlessPlatform platform(request.time, window);
    platform.windowsMayResize = false;   // the tool's window keeps its size
    core::UseContrast(request.contrast);
    HeadlessDemo demo(platform, *entry, request.page);
    QueueScript(platform, {!request.cancel, request.sets}, request.answers, request.events);
    Capture capture(demo);
    RunMovie movie;
    std::string error;
    if (!request.movie.empty() && !movie.Start(demo, request.movie, window, request.fps, &error)) {
        return Failed(std::move(result), error);
    }
    if (request.until) platform.AddCall(*request.until, [&] { demo.App().PostQuitMessage(0); });

    if (demo.Open() == nullptr) return Failed(std::move(result), "the demonstration's window could not be created");
    demo.App().Run();
    capture.Take();
    result.endTime = platform.TickCount();
    if (capture.Taken()) {
        result.picture = std::move(capture.picture);
        result.texts = std::move(capture.texts);
        result.stateJson = std::move(capture.stateJson);
        result.data = std::move(capture.data);
    }
    if (!request.movie.empty()) {
        if (!movie.Finish(result.endTime, capture.Taken() ? &result.picture : nullptr, &error)) {
            return Failed(std::move(result), error);
        }
        result.movieFrames = movie.Frames();
        result.movieCentiseconds = movie.Centiseconds();
    }

    result.help = platform.helpLog;
    result.messageBoxes = platform.messageBoxLog;
    result.dialogsShown = platform.dialogsShown;
    using Problem = headless::HeadlessPlatform::Problem;
    for (const Problem& p : platform.problems) {
        // An answer for a field that is not there is a mistake in the command line.
        if (p.kind == Problem::Kind::UnknownField) return Failed(std::move(result), p.message);
    }
    if (!capture.Taken()) return Failed(std::move(result), "the window was closed before anything could be captured");
    if (platform.waiting()) {
        result.status = RenderResult::Waiting;
        result.message =
            platform.problems.empty() ? "the demonstration is still waiting for input" : platform.problems.back().message;
    }
    return result;
}

}  // namespace tools
