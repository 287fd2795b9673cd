/*
 * Runs one demonstration on a headless platform and gathers what it drew, announced and logged
 * into a RenderResult. Render checks the request against the catalogue, applies its settings,
 * queues the whole script, opens the window and runs the message loop; the capture then supplies
 * the picture and the data. Mistakes in the script are sorted out after the loop, and a movie is
 * finished only once they are ruled out. Failures leave through Failed, while a run cut short
 * keeps its picture and gets status Waiting.
 */
#include "tools/render.h"

#include <algorithm>

#include "fw/i18n.h"

#include "core/aids.h"
#include "core/predict.h"

#include "app/catalogue.h"
#include "demos/sampling/sampling.h"
#include "backends/headless/headless_platform.h"
#include "tools/capture.h"
#include "tools/headless_demo.h"
#include "tools/run_movie.h"
#include "tools/script.h"

namespace tools {

namespace {

// Keeps whatever the result has gathered so far, so after a failure late in a run the caller still
// finds, say, its message box log beside the message.
RenderResult Failed(RenderResult result, std::string message) {
    result.status = RenderResult::Usage;
    result.message = std::move(message);
    return result;
}

}  // namespace

// Writes one line per text: x, y, colour and the text, parted by tabs. "Mean" in black at 10, 20
// gives the columns 10, 20, 0,0,0 and Mean. The text stands last, so a tab inside it shifts no
// other column.
std::string TextsTsv(const std::vector<gfx::TextRecord>& texts) {
    std::string out;
    for (const auto& t : texts) {
        out += std::to_string(t.x) + "\t" + std::to_string(t.y) + "\t" + std::to_string(t.color.r) + "," +
               std::to_string(t.color.g) + "," + std::to_string(t.color.b) + "\t" + t.text + "\n";
    }
    return out;
}

RenderResult Render(const RenderRequest& request, bool keepMovieAside) {
    RenderResult result;
    // The run speaks the request's language; the caller's comes back afterwards.
    struct LanguageScope {
        // Copied before SetLanguage changes it. The scope is declared ahead of the platform and
        // the demonstration, so it is destroyed after them and they are torn down still in the
        // request's language.
        std::string before;
        explicit LanguageScope(const std::string& language) : before(fw::Language()) { fw::SetLanguage(language); }
        ~LanguageScope() { fw::SetLanguage(before); }
    } languageScope(request.language);
    const app::CatalogueEntry* entry = app::FindByRenderName(request.demo);
    if (entry == nullptr)
        return Failed(std::move(result), "unknown demonstration '" + Printable(request.demo) + "' (see --list)");
    // Settings for a window that asks for none are a mistake in the command line, found
    // before anything plays.
    if (!request.sets.empty() && !entry->makeDialog) {
        return Failed(std::move(result), request.demo + " has no settings dialog for --set to answer");
    }

    const gfx::Size window = request.window.value_or(request.page);
    headless::HeadlessPlatform platform(request.time, window, request.timeMicros);
    platform.windowsMayResize = false;  // the tool's window keeps its size
    platform.keepAnnouncements = request.announcements;
    core::UseContrast(request.contrast);
    core::UseGenerator(request.generator);
    core::UseTeachingAids(request.aids);
    core::UseFixedScale(request.fixedScale);
    HeadlessDemo demo(platform, *entry, request.page);
    demo.LogTexts(request.texts);
    // The first dialog answer is OK, or Cancel when the request says so, and carries the request's
    // sets; answers among the events come after it.
    QueueScript(platform, {!request.cancel, request.sets}, request.answers, request.events);
    // A prediction is waited for only when the script clicks: without clicks the run goes
    // on as it would after Enter, and never waits for input that cannot come.
    const bool clicks = std::any_of(request.events.begin(), request.events.end(),
                                    [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Click; });
    core::AskPredictions(clicks);
    core::AskDrawing(clicks);
    Capture capture(demo);
    // Declared after the platform and the demonstration, so its destructor, which clears the
    // platform's onRefresh, runs while both still exist.
    RunMovie movie;
    std::string error;
    // Started before Open, so that refreshes while the window opens can be recorded too.
    if (!request.movie.empty() && !movie.Start(demo, request.movie, window, request.fps, &error)) {
        return Failed(std::move(result), error);
    }
    if (request.until) platform.AddCall(*request.until, [&] { demo.App().PostQuitMessage(0); });

    fw::Frame* frame = demo.Open();
    if (frame == nullptr) return Failed(std::move(result), "the demonstration's window could not be created");
    if (request.shape) {
        auto* sampling = dynamic_cast<demos::CSamplingDoc*>(&frame->GetDocument());
        if (sampling == nullptr) return Failed(std::move(result), request.demo + " draws from no population shape");
        sampling->m_pShape = std::make_shared<const core::DrawnShape>(*request.shape);
        sampling->m_bShapeDrawn = 1;
    }
    if (request.classPredictions) {
        auto* round = dynamic_cast<core::ClassRound*>(&frame->GetView());
        if (round == nullptr) return Failed(std::move(result), request.demo + " takes no class predictions");
        // Both sides must agree: a view that takes one number refuses a file of centres and
        // spreads, and the other way round.
        if (request.classOneNumber != round->ClassOneNumber()) {
            return Failed(std::move(result), request.demo + (round->ClassOneNumber()
                                                                 ? " takes one number a student (a \"value\" file)"
                                                                 : " takes a centre and a spread a student"));
        }
        round->TakeClassPredictions(*request.classPredictions);
    }
    demo.App().Run();
    capture.TakeAtEnd();
    capture.Finish();
    result.endTime = platform.TickCount();
    if (capture.Taken()) {
        result.picture = std::move(capture.picture);
        result.texts = std::move(capture.texts);
        result.page = capture.page;
        result.stateJson = std::move(capture.stateJson);
        result.data = std::move(capture.data);
        result.description = std::move(capture.description);
    }
    result.help = platform.helpLog;
    result.messageBoxes = platform.messageBoxLog;
    result.dialogsShown = platform.dialogsShown;
    for (const auto& a : platform.announcements) result.announcements.push_back(a.text);
    using Problem = headless::HeadlessPlatform::Problem;
    // An answer that does not fit the dialog is a mistake in the command line; the movie
    // begun is dropped with the rest.
    for (const Problem& p : platform.problems) {
        // NeverEnds alone is let through: it makes the result Waiting further down, with the
        // picture kept.
        if (p.kind != Problem::Kind::NeverEnds) return Failed(std::move(result), p.message);
    }
    // Answers in the events that no dialog took are a mistake in the script, as unused --set.
    const size_t scripted = std::count_if(request.events.begin(), request.events.end(), [](const ScriptEvent& e) {
        return e.kind == ScriptEvent::Kind::DialogOk || e.kind == ScriptEvent::Kind::DialogCancel;
    });
    // The platform's queue also holds the first answer from QueueScript, which may stay unused.
    // Taking the smaller count leaves it out: with two dialog events and no dialog opened, three
    // answers are left and two are reported; with no dialog events the count is 0.
    if (const size_t unused = std::min(platform.UnusedDialogAnswers(), scripted); unused > 0) {
        return Failed(std::move(result), std::to_string(unused) + " of the events' " + std::to_string(scripted) +
                                             " dialog answers had no dialog to answer");
    }
    if (!request.sets.empty() && platform.dialogsShown == 0) {
        return Failed(std::move(result),
                      request.demo + " showed no settings dialog for --set to answer (its dialog opens on a command)");
    }
    if (!capture.Taken()) return Failed(std::move(result), "the window was closed before anything could be captured");
    if (!request.movie.empty()) {
        result.movieFile = movie.Finish(result.endTime, &result.picture, &error);
        if (result.movieFile == nullptr) return Failed(std::move(result), error);
        if (!keepMovieAside) {
            const bool placed = result.movieFile->Commit(&error);
            // Dropped whether or not Commit worked, so a movie file in the result of a finished
            // run means one still to be put in place.
            result.movieFile.reset();
            if (!placed) return Failed(std::move(result), error);
        }
        result.movieFrames = movie.Frames();
        result.movieCentiseconds = movie.Centiseconds();
    }
    // Only NeverEnds problems can be left here, since the loop above returned for the others.
    if (!platform.problems.empty()) {
        result.status = RenderResult::Waiting;
        result.message = platform.problems.back().message;
    } else if (platform.waiting()) {
        result.status = RenderResult::Waiting;
        result.message =
            "the demonstration was still waiting for input when the events ran out: the run was cut off there";
    }
    return result;
}

}  // namespace tools
