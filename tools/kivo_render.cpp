// kivo-render: runs one demonstration headlessly and writes its picture.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/catalogue.h"
#include "fw/platform.h"
#include "gfx/png.h"
#include "tools/render.h"

namespace {

bool WriteFile(const std::string& path, const std::string& content, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    if (out) out << content;
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Runs one Kivo demonstration headlessly, through the same code as the desktop program, "
                 "and writes the picture as it stands when the demonstration has nothing left to do.",
                 "kivo-render"};
    bool list = false;
    std::string demo, page = "1024x700", contrast = "classic", window, events, output, state, textsPath, csv;
    int64_t time = int64_t(std::time(nullptr));
    std::vector<std::string> sets, answers;
    bool cancel = false;
    std::string movie;
    int fps = 10;
    int64_t until = -1;
    cli.set_version_flag("--version", std::string("kivo-render ") + KIVO_VERSION, "Print the version and exit");
    cli.add_flag("--list", list, "List the demonstrations");
    cli.add_option("demo", demo, "The demonstration, e.g. alpha, power (see --list)")->type_name("DEMO");
    cli.add_option("--page", page, "The reference size W x H (default 1024x700)")->type_name("WxH");
    cli.add_option("--window", window, "The view's client size W x H (default the page)")->type_name("WxH");
    cli.add_option("--time", time, "The calendar time in seconds that reseeding reads (default now)")
        ->type_name("SECONDS");
    cli.add_option("--set", sets, "Answer the first parameter dialog with OK, MEMBER=VALUE")
        ->take_all()
        ->type_name("MEMBER=VALUE");
    cli.add_flag("--cancel", cancel, "Cancel the first parameter dialog instead");
    cli.add_option("--answer", answers, "Answers to the message boxes, in order: yes or no")
        ->take_all()
        ->type_name("yes|no");
    cli.add_option("--events", events, "Scripted input: lines of 'MILLISECONDS ACTION ARGS'")->type_name("FILE");
    cli.add_option("-o", output, "The picture to write (PNG)")->type_name("PICTURE.png");
    cli.add_option("--state", state, "Write the document's fields as JSON")->type_name("FILE.json");
    cli.add_option("--texts", textsPath, "Write every text drawn as X<TAB>Y<TAB>R,G,B<TAB>TEXT")
        ->type_name("FILE.tsv");
    cli.add_option("--csv", csv, "Write the demonstration's data as CSV (header row, one row per item)")
        ->type_name("FILE.csv");
    cli.add_option("--contrast", contrast, "The colours: classic (default) or high, as View > High Contrast")
        ->type_name("classic|high");
    cli.add_option("--movie", movie, "Also write the run as an animated GIF")->type_name("FILE.gif");
    cli.add_option("--fps", fps, "Frames a second of the movie, 1 to 100 (default 10)")->type_name("N");
    cli.add_option("--until", until, "End the run when the virtual clock reaches MILLISECONDS")
        ->type_name("MILLISECONDS");
    cli.footer(
        "Events: key NAME (0-9, kp0-kp9, esc, f1, space, enter, numlock, letters), click X Y, rclick X Y "
        "(logical page coordinates), command ID, dialog ok [MEMBER=VALUE]... | dialog cancel (answers to "
        "later dialogs).\nExit status: 0 picture written, 2 usage error, 3 still waiting for input (picture "
        "written all the same).");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    auto usage = [](const std::string& what) {
        std::cerr << "kivo-render: " << what << "\n";
        return 2;
    };

    if (list) {
        for (const auto& e : app::Catalogue()) std::cout << e.renderName << "\n";
        return 0;
    }
    if (demo.empty()) return usage("name a demonstration (see --list)");
    if (output.empty()) return usage("-o PICTURE.png is required");

    tools::RenderRequest request;
    request.demo = demo;
    request.time = time;
    request.cancel = cancel;
    const std::optional<gfx::Size> pageSize = gfx::ParseSize(page);
    if (!pageSize) return usage("--page must be WxH, e.g. 1024x700");
    request.page = *pageSize;
    if (!window.empty()) {
        request.window = gfx::ParseSize(window);
        if (!request.window) return usage("--window must be WxH, e.g. 640x442");
    }
    if (cancel && !sets.empty()) return usage("--set and --cancel exclude each other");
    for (const auto& s : sets) {
        size_t eq = s.find('=');
        if (eq == std::string::npos || eq == 0) return usage("--set needs MEMBER=VALUE, got '" + s + "'");
        request.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    for (const auto& a : answers) {
        if (a == "yes") request.answers.push_back(fw::IDYES);
        else if (a == "no") request.answers.push_back(fw::IDNO);
        else return usage("--answer takes yes or no, got '" + a + "'");
    }
    if (!events.empty()) {
        std::ifstream in(events);
        if (!in) return usage("cannot read the events file " + events);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string error;
        if (!tools::ParseEvents(buffer.str(), &request.events, &error)) return usage(error);
    }

    if (contrast == "high") request.contrast = core::Contrast::High;
    else if (contrast != "classic") return usage("--contrast takes classic or high, got '" + contrast + "'");
    if (fps < 1 || fps > 100) return usage("--fps must be between 1 and 100");
    if (until == 0 || until < -1 || until > 0x7FFFFFFF) return usage("--until must be a positive number of milliseconds");
    if (until > 0) request.until = uint32_t(until);
    request.movie = movie;
    request.fps = fps;

    tools::RenderResult result = tools::Render(request);
    if (result.status == tools::RenderResult::Usage) return usage(result.message);

    std::string error;
    if (!gfx::WritePng(result.picture, output, &error)) return usage("cannot write " + output + ": " + error);
    if (!state.empty() && !WriteFile(state, result.stateJson, &error)) return usage(error);
    if (!textsPath.empty() && !WriteFile(textsPath, tools::TextsTsv(result.texts), &error)) return usage(error);
    if (!csv.empty()) {
        // Before a run there are no numbers: the file is written empty, and the tool says so.
        if (!result.data) std::cerr << "kivo-render: the demonstration has no data yet; " << csv << " is empty\n";
        if (!WriteFile(csv, result.data ? fw::ToCsv(*result.data) : std::string(), &error)) return usage(error);
    }
    if (result.status == tools::RenderResult::Waiting) {
        std::cerr << "kivo-render: " << result.message << "\n";
    }
    return result.status;
}
