// kivo-render: runs one demonstration headlessly and writes its picture.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/catalogue.h"
#include "core/class_predictions.h"

#include "core/data_reader.h"
#include "core/lesson_file.h"
#include "app/lesson.h"
#include "demos/inference/boot.h"
#include "demos/inference/data_sets.h"
#include "demos/inference/rand.h"
#include "demos/sampling/sampling_dlg.h"
#include "fw/i18n.h"
#include "fw/platform.h"
#include "gfx/output_file.h"
#include "gfx/png.h"
#include "tools/render.h"

namespace {

// A whole number within [lo, hi], all of `text`.
bool ParseWhole(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not belong to the number, so the end is
    // compared too: "12x" and "12 " are refused, as are an empty text and a leading plus. A number
    // too big for int64_t comes back as an error code instead of wrapping. On failure *out keeps
    // its old value.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Seconds with up to six decimals ("12", "12.5", "-3.25"), as whole seconds and the
// microseconds after them (-3.25 is -4 and 750000).
bool ParseTime(const std::string& text, int64_t limit, int64_t* seconds, int32_t* micros) {
    const size_t dot = text.find('.');
    int64_t whole = 0;
    const std::string head = text.substr(0, dot);
    // A head that is no number is accepted only when it is empty or a lone minus before a dot, so
    // ".5" and "-.5" count from 0 while "-" and "" alone are refused. A head beyond the limit
    // fails here as well.
    if (!ParseWhole(head, -limit, limit, &whole)) {
        if (dot == std::string::npos || (head != "-" && !head.empty())) return false;
        whole = 0;
    }
    int64_t fraction = 0;
    if (dot != std::string::npos) {
        const std::string digits = text.substr(dot + 1);
        // At most six digits and nothing else, so stoll below can neither throw nor overflow.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        fraction = std::stoll(digits);
        // Scales what was typed to microseconds: "5" becomes 500000 and "25" becomes 250000.
        for (size_t i = digits.size(); i < 6; ++i) fraction *= 10;
    }
    // The sign is read from the text because "-0" parses as plain 0: "-0.5" has to end as -1 and
    // 500000, not as 0 and 500000.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative && fraction > 0) {
        // Rounding down would put the whole seconds one below the limit.
        if (whole == -limit) return false;
        whole -= 1;
        fraction = 1000000 - fraction;
    }
    *seconds = whole;
    *micros = int32_t(fraction);
    return true;
}

// Two outputs that name one file, through links or another spelling of the path.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    // weakly_canonical resolves the part of a path that exists and tidies the rest, so two outputs
    // that have not been created yet can still be compared.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a), ea), pb = fs::weakly_canonical(fs::absolute(b), eb);
    if (!ea && !eb && pa == pb) return true;
    std::error_code e;
    // Two hard links to one file have different canonical paths; equivalent asks the file system
    // instead, which it can do only when both exist.
    return fs::exists(a, e) && fs::exists(b, e) && fs::equivalent(a, b, e);
}

// Standard output in full: a full disk or a closed pipe shows only when it is flushed.
bool StandardOutputWritten(std::string* why) {
    // Cleared so that an older failure is not reported as the reason for this one.
    errno = 0;
    std::cout.flush();
    // The C++ stream is flushed first and stdio after it, so that what the first hands over is
    // also pushed out. The state of both is tested too, because an error from an earlier write
    // need not show again in the flush.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good()) return true;
    *why = std::string("cannot write the standard output: ") + (errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

// A message for the terminal: control characters of echoed values as \xNN, so that none
// acts on it. Values are cut where they are put in.
std::string ForTerminal(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for
        // control characters; as unsigned it is kept, and UTF-8 text with it.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The two halves of the byte pick one digit each: a tab, 0x09, gives "0" and "9".
            // Backslashes are left alone in this function, so escapes that Printable has already
            // put into a value come through unchanged.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// Works in stages: the options are parsed and turned into one RenderRequest, the output paths are
// checked, the input files are read, Render runs, and the results are written and then committed
// together. Whatever can be refused from the command line is refused before Render, since a run
// may be long. A failure at any stage returns 2.
int main(int argc, char** argv) {
    CLI::App cli{"Runs one Kivo demonstration headlessly, through the same code as the desktop program, "
                 "and writes the picture as it stands when the demonstration has nothing left to do.",
                 "kivo-render"};
    bool list = false;
    std::string demo, page = "1024x700", contrast = "classic", window, events, output, state, textsPath, csv;
    // The default is kept as text so that it takes the same way through ParseTime as a given time.
    std::string time = std::to_string(int64_t(std::time(nullptr)));
    std::vector<std::string> sets, answers;
    bool cancel = false, describe = false, aids = false, fixedScale = false;
    std::string movie;
    int fps = 10;
    std::string until;
    std::string language = "en";
    std::string dataFile, shape;
    cli.set_version_flag("--version", std::string("kivo-render ") + KIVO_VERSION, "Print the version and exit");
    cli.add_flag("--list", list, "List the demonstrations");
    // Not marked as required, so that --list works alone; a missing name gets the tool's own
    // message further down.
    cli.add_option("demo", demo, "The demonstration, e.g. alpha, power (see --list), or a lesson saved by Kivo")
        ->type_name("DEMO|LESSON");
    cli.add_option("--page", page, "The reference size W x H (default 1024x700)")->type_name("WxH");
    cli.add_option("--window", window, "The view's client size W x H (default the page)")->type_name("WxH");
    std::string scale;
    cli.add_option("--scale", scale, "Draw the page N times its size, 1 to 8 (a picture for slides): as --window")
        ->type_name("N");
    cli.add_option("--time", time,
                   "The calendar time in seconds that reseeding reads (default now); with --random modern "
                   "its fraction too, e.g. 12.25")
        ->type_name("SECONDS");
    std::string random = "classic";
    cli.add_option("--random", random,
                   "The random numbers: classic (default, the classic pictures) or modern, as View > Random Numbers")
        ->type_name("classic|modern");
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
    cli.add_option("--texts", textsPath, "Write every text drawn as X<TAB>Y<TAB>R,G,B<TAB>TEXT")->type_name("FILE.tsv");
    cli.add_option("--csv", csv, "Write the demonstration's data as CSV (header row, one row per item)")
        ->type_name("FILE.csv");
    cli.add_option("--contrast", contrast, "The colours: classic (default) or high, as View > High Contrast")
        ->type_name("classic|high");
    cli.add_flag("--aids", aids, "Draw with the teaching aids, as View > Teaching Aids");
    cli.add_flag("--fixed-scale", fixedScale,
                 "With --aids: one x axis for every sample size in Central Limit, as View > Fixed Scale");
    cli.add_option("--movie", movie, "Also write the run as an animated GIF")->type_name("FILE.gif");
    cli.add_option("--fps", fps, "Frames a second of the movie, 1 to 100 (default 10)")->type_name("N");
    cli.add_option("--until", until, "End the run when the virtual clock reaches MILLISECONDS")
        ->type_name("MILLISECONDS");
    cli.add_option("--lang", language, "The language of the texts and numbers drawn: en (default), de or es")
        ->type_name("en|de|es");
    std::string predictions;
    cli.add_option("--predictions", predictions,
                   "Draw a class session's predictions (its CSV) over the run, with how they compare")
        ->type_name("FILE.csv");

    cli.add_option("--data", dataFile,
                   "Sample from the class's own numbers: a CSV or TSV file and the header of its column "
                   "(default the first), or a file of one number a line (cent, zent, stut, vari, bootstrap); "
                   "for randomization the headers of the value and the group column, FILE:VALUE,GROUP "
                   "(default the first two)")
        ->type_name("FILE[:COLUMN]");
    cli.add_option("--shape", shape,
                   "Sample from a drawn population shape: 10 to 50 bar heights from 0 to 10 over -5 to 5 "
                   "(cent, zent, stut, vari)")
        ->type_name("H1,H2,...");
    cli.add_flag("--describe", describe, "Print what the final picture shows, in plain words");
    cli.footer(
        "Events: key NAME (0-9, kp0-kp9, esc, f1, f10, space, enter, numlock, letters, left, right, up, down; "
        "shift+NAME with Shift held), click X Y, rclick X Y "
        "(logical page coordinates), command ID, dialog ok [MEMBER=VALUE]... | dialog cancel (answers to "
        "later dialogs). With --aids, events that click make the sampling demonstrations, Binomial and Power wait "
        "for a prediction before the run (Enter skips it); without a click it is skipped.\n"
        "Exit status: 0 picture written, 2 usage error (nothing written), 3 the run was cut off, "
        "still waiting for input (picture written all the same).");
    // Returns the exit status, so that a failing step can be written as "return usage(...)". Write
    // failures after the run go through it as well and also end with 2.
    auto usage = [](const std::string& what) {
        std::cerr << "kivo-render: " << ForTerminal(what) << "\n";
        return 2;
    };
    // One string shared by the steps below: the step that fails leaves its reason here.
    std::string error;
    // An interrupted movie or picture leaves no temporary file behind.
    gfx::OutputFile::RemoveTemporariesOnSignals();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The library reports --help and --version as exceptions too, with code 0, after printing
        // their text. Its other codes are all turned into 2, the one status the footer gives for
        // usage errors.
        int code = cli.exit(e);
        if (code == 0 && !StandardOutputWritten(&error)) return usage(error);
        return code == 0 ? 0 : 2;
    }

    if (list) {
        for (const auto& e : app::Catalogue()) std::cout << e.renderName << "\n";
        return StandardOutputWritten(&error) ? 0 : usage(error);
    }
    // What --set was given, before what else is missing: "--set -o p.png" takes -o as a setting.
    for (const auto& s : sets) {
        size_t eq = s.find('=');
        // A missing "=" and an empty member name are refused; an empty value, as in "A=", is let
        // through.
        if (eq == std::string::npos || eq == 0) {
            return usage("--set needs MEMBER=VALUE, got '" + tools::Printable(s) + "'");
        }
    }
    if (demo.empty()) return usage("name a demonstration (see --list)");
    // With --describe alone the run is made for its words, and no picture is needed.
    if (output.empty() && !describe) return usage("-o PICTURE.png is required");

    tools::RenderRequest request;
    request.demo = demo;
    // A lesson file in place of a name: its demonstration, settings and data, as the desktop
    // opens it. Given --set and --data apply over it.
    std::error_code fileError;
    // A name in the catalogue wins over a file of the same name in the current folder. Text that
    // is neither stays in request.demo as it was given.
    if (app::FindByRenderName(demo) == nullptr && std::filesystem::is_regular_file(demo, fileError)) {
        std::string text;
        if (!core::ReadTextFile(demo, core::kMaxLessonBytes, &text, &error)) return usage(error);
        core::Lesson lesson;
        const core::LessonRead read = core::ReadLesson(text, &lesson, &error);
        if (read == core::LessonRead::NotALesson) return usage(tools::Printable(demo) + " is not a Kivo lesson");
        if (read == core::LessonRead::Refused) return usage(tools::Printable(demo) + ": " + error);
        request.demo = lesson.demonstration;
        // request.sets keeps its order: the lesson's settings go in first, then those of --set,
        // then those that --data or --shape add. Moving these blocks would change which value
        // applies over which.
        for (const auto& [name, value] : lesson.settings) request.sets.emplace_back(name, std::to_string(value));
        if (lesson.data) {
            // A lesson may name a demonstration that the catalogue does not have; entry is then
            // null and the plain form of the data is used.
            const app::CatalogueEntry* entry = app::FindByRenderName(lesson.demonstration);
            request.sets.emplace_back("m_sData", entry ? app::LessonDataText(*entry, *lesson.data)
                                                       : demos::DataText(*lesson.data));
        }
        if (lesson.shape) request.shape = lesson.shape;
    }
    // Far from int64_t's ends, so that the clock can add to it.
    constexpr int64_t kTimeLimit = 999999999999999;
    // The fraction is counted upwards from the whole second, also before zero, so timeMicros is
    // between 0 and 999999: 12.25 gives 12 and 250000.
    if (!ParseTime(time, kTimeLimit, &request.time, &request.timeMicros)) {
        return usage("--time must be a number of seconds between -" + std::to_string(kTimeLimit) + " and " +
                     std::to_string(kTimeLimit) + ", with at most six decimals");
    }
    if (random == "modern") request.generator = core::Generator::Modern;
    else if (random != "classic")
        return usage("--random takes classic or modern, got '" + tools::Printable(random) + "'");
    request.cancel = cancel;
    // Parsed ahead of --scale, which multiplies it.
    const std::optional<gfx::Size> pageSize = gfx::ParseSize(page);
    if (!pageSize) return usage("--page must be WxH, e.g. 1024x700");
    request.page = *pageSize;
    if (!window.empty()) {
        request.window = gfx::ParseSize(window);
        if (!request.window) return usage("--window must be WxH, e.g. 640x442");
    }
    if (!scale.empty()) {
        int64_t n = 0;
        if (!ParseWhole(scale, 1, 8, &n)) return usage("--scale must be a whole number from 1 to 8");
        // Both options set request.window, so one would silently replace the other.
        if (!window.empty()) return usage("--scale and --window exclude each other");
        // Drawn at that size, lines and text as fine as it allows, not the page's pixels
        // enlarged; at 1 the classic picture.
        if (n > 1) request.window = gfx::Size{request.page.cx * int(n), request.page.cy * int(n)};
    }
    // This looks at the command line's settings only; those of a lesson are already in
    // request.sets and do not rule out --cancel.
    if (cancel && !sets.empty()) return usage("--set and --cancel exclude each other");
    for (const auto& s : sets) {
        // Split at the first "=", so that a value may contain more of them: "A=b=c" sets A to
        // "b=c".
        const size_t eq = s.find('=');
        request.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    for (const auto& a : answers) {
        if (a == "yes") request.answers.push_back(fw::IDYES);
        else if (a == "no") request.answers.push_back(fw::IDNO);
        else return usage("--answer takes yes or no, got '" + tools::Printable(a) + "'");
    }
    if (contrast == "high") request.contrast = core::Contrast::High;
    else if (contrast != "classic")
        return usage("--contrast takes classic or high, got '" + tools::Printable(contrast) + "'");
    request.aids = aids;
    // Checked against the list that fw keeps, so a language added there is accepted here, though
    // the message names its three by hand.
    if (std::find(std::begin(fw::kLanguages), std::end(fw::kLanguages), language) == std::end(fw::kLanguages))
        return usage("--lang takes en, de or es, got '" + tools::Printable(language) + "'");
    request.language = language;
    // As the menu item, which is greyed while the aids are off.
    if (fixedScale && !aids) return usage("--fixed-scale needs --aids");
    request.fixedScale = fixedScale;
    if (!predictions.empty()) {
        std::ifstream in(predictions, std::ios::binary);
        std::string text;
        // A session's file is a line a student; a few megabytes is far beyond any class.
        constexpr std::streamsize kMaxPredictionsFile = 4 << 20;
        // Room for one byte more than the limit, so that a file that is too large shows itself by
        // filling it, with no need to ask for its size first.
        text.resize(size_t(kMaxPredictionsFile) + 1);
        if (in) in.read(text.data(), kMaxPredictionsFile + 1);
        // A file shorter than the buffer ends the read with both the fail and the end-of-file
        // state, which is the normal case. Failing without end of file means that it could not be
        // opened or read.
        if (!in && !in.eof()) return usage("--predictions: cannot read '" + tools::Printable(predictions) + "'");
        // Cuts the buffer to the bytes that arrived; the zeros after them would otherwise be
        // parsed as text.
        text.resize(size_t(in.gcount()));
        if (std::streamsize(text.size()) > kMaxPredictionsFile) return usage("--predictions: the file is too large");
        std::string why;
        auto list = core::ReadClassCsv(text, &why, &request.classOneNumber);
        if (!list) return usage("--predictions: " + why);
        request.classPredictions = std::move(*list);
    }
    if (fps < 1 || fps > 100) return usage("--fps must be between 1 and 100");
    // Zero stands for "not given". The lower bound of 1 below keeps a given value from ever
    // meaning that.
    int64_t untilMs = 0;
    // Asks whether the option was given, not whether its text is empty, so an empty value is
    // refused rather than ignored.
    if (cli.count("--until") != 0 && !ParseWhole(until, 1, 0x7FFFFFFF, &untilMs)) {
        return usage("--until must be a positive number of milliseconds, at most 2147483647");
    }
    if (untilMs > 0) request.until = uint32_t(untilMs);
    // Every frame of a movie is kept and compared as it is encoded: a frame of 16384x16384
    // took gigabytes and ran for many minutes. Bounded, and said so before anything runs.
    constexpr int64_t kMaxMoviePixels = int64_t(4096) * 4096;
    // --scale has already become a window size by now, so it is bounded as well. With the default
    // page, scale 4 is 4096x2800, or 11468800 pixels, and fits within 16777216; scale 5 is
    // 5120x3500, or 17920000, and is refused.
    const gfx::Size frame = request.window.value_or(request.page);
    // Widened before multiplying, since the product of two int sides may not fit an int.
    if (!movie.empty() && int64_t(frame.cx) * frame.cy > kMaxMoviePixels) {
        return usage("--movie takes frames of at most " + std::to_string(kMaxMoviePixels) + " pixels; " +
                     std::to_string(frame.cx) + "x" + std::to_string(frame.cy) +
                     " is larger (give a smaller --window or --page)");
    }
    request.movie = movie;
    request.fps = fps;
    // The log of drawn texts can grow large, so it is asked for only when a file will take it.
    request.texts = !textsPath.empty();
    request.announcements = false;  // the tool writes none of them

    // Every output is looked at before anything runs: one that cannot be written, or two
    // that are one file, would lose the run's work.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"-o", &output}, {"--state", &state}, {"--texts", &textsPath}, {"--csv", &csv}, {"--movie", &movie}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const std::string& path = *outputs[i].second;
        // Goes by whether the option was given, so one with an empty path is still passed to
        // CheckTarget.
        if (cli.count(outputs[i].first) == 0) continue;
        if (!gfx::OutputFile::CheckTarget(path, &error)) return usage(error);
        // Compared only with the outputs before it, so each pair is looked at once. For "-o a
        // --state a" the message names -o first, in the order of the table.
        for (size_t j = 0; j < i; ++j) {
            if (cli.count(outputs[j].first) != 0 && SameFile(path, *outputs[j].second)) {
                return usage(std::string(outputs[j].first) + " and " + outputs[i].first + " name the same file " +
                             tools::Printable(path));
            }
        }
        // Written over, the script would be lost before it was read.
        if (cli.count("--events") != 0 && SameFile(path, events)) {
            return usage(std::string("--events and ") + outputs[i].first + " name the same file " +
                         tools::Printable(path));
        }
    }
    if (!dataFile.empty()) {
        // FILE:COLUMN, unless the whole of it names a file.
        core::ReadOptions options;
        // In German and Spanish, numbers are written with a decimal comma, so the file is read
        // that way when --lang chooses one of them.
        options.decimalComma = language != "en";
        std::string path = dataFile;
        std::error_code ec;
        const size_t colon = dataFile.rfind(':');
        // The last colon splits, so that earlier ones stay in the path: "marks.csv:score" gives
        // the file marks.csv and the column score. A colon in first place does not count, as it
        // would leave no file name. With no split the whole text is the path, and the column stays
        // empty.
        if (!std::filesystem::exists(dataFile, ec) && colon != std::string::npos && colon > 0) {
            path = dataFile.substr(0, colon);
            options.column = dataFile.substr(colon + 1);
        }
        core::DataSet data;
        // Tests request.demo, not the argument, because a lesson file may have put its own
        // demonstration there.
        if (request.demo == "randomization") {
            // FILE:VALUE,GROUP names both columns by their headers; a file alone gives its
            // first two.
            const size_t comma = options.column.rfind(',');
            // An empty column means that only a file was given, and that is allowed; one header
            // without a comma leaves the groups unknown.
            if (!options.column.empty() && comma == std::string::npos)
                return usage("--data: name the value column and the group column, FILE:VALUE,GROUP");
            if (comma != std::string::npos) {
                // The group is copied out before the column is cut, since the cut removes it:
                // "points,class" gives the group "class" and then the column "points". Splitting
                // at the last comma lets the value's header contain commas, but not the group's.
                options.groupColumn = options.column.substr(comma + 1);
                options.column.resize(comma);
            }
            std::string text;
            // Each step runs only if the one before it succeeded, and all three report through
            // error, so the message has the reason of the first that failed.
            if (!core::ReadTextFile(path, core::kMaxDataFileBytes, &text, &error) ||
                !core::ParseGroupedText(text, std::filesystem::path(path).stem().string(), options, &data, &error) ||
                !demos::TwoGroups(data, &error))
                return usage("--data: " + error);
            request.sets.emplace_back("m_nDataSet", std::to_string(demos::kRandOwnData));
            request.sets.emplace_back("m_sData", demos::GroupedDataText(data));
        } else {
            if (!core::ReadDataFile(path, options, &data, &error)) return usage("--data: " + error);
            // Own numbers are chosen through a different field in bootstrap than in the
            // demonstrations that offer population shapes; the numbers themselves go into m_sData
            // either way.
            if (request.demo == "bootstrap") {
                request.sets.emplace_back("m_nDataSet", std::to_string(demos::kBootOwnData));
            } else {
                request.sets.emplace_back("m_nShape", std::to_string(demos::kDataShape));
            }
            request.sets.emplace_back("m_sData", demos::DataText(data));
        }
    }
    if (!shape.empty()) {
        if (!dataFile.empty()) return usage("--data and --shape exclude each other");
        core::DrawnShape drawn;
        if (!core::ParseShape(shape, &drawn, &error)) return usage("--shape: " + error);
        // The dialog's fields take only the choice of a drawn shape and its number of bars; the
        // heights travel in request.shape, where they replace those of a lesson.
        request.sets.emplace_back("m_nShape", std::to_string(demos::kDrawnShape));
        request.sets.emplace_back("m_nBars", std::to_string(drawn.heights.size()));
        request.shape = drawn;
    }
    // Read only after the outputs have been compared with this path. A line that is refused ends
    // the tool here, before anything has run.
    if (cli.count("--events") != 0) {
        std::string text;
        if (!tools::ReadEventsFile(events, &text, &error)) return usage(error);
        if (!tools::ParseEvents(text, &request.events, &error)) return usage(error);
    }

    tools::RenderResult result = tools::Render(request, true);
    // Only a usage error stops here. A run cut off while waiting still has results, so it goes on
    // to write them.
    if (result.status == tools::RenderResult::Usage) return usage(result.message);

    // All written beside their targets first; renamed into place only when every one is
    // complete, so that a failure leaves every target as it was.
    // Each is finished before the next begins, so that a failure names the file that did
    // not fit; a short write is reported by Finish, with its reason.
    gfx::OutputFile picture, stateFile, textsFile, csvFile;
    std::string reason;
    if (!output.empty()) {
        if (!picture.Open(output, &error)) return usage(error);
        if (!gfx::WritePng(result.picture, picture.Stream(), &reason)) {
            return usage(picture.Failure(reason));
        }
        if (!picture.Finish(&error)) return usage(error);
    }
    // Before a run there are no numbers: the data file is written empty, and the tool says so.
    if (!csv.empty() && !result.data)
        std::cerr << "kivo-render: the demonstration has no data yet; " << csv << " is empty\n";
    // Pairs each file with its path and its full contents. The contents are built even for a file
    // that was not asked for; the empty path is what skips it below.
    const std::pair<gfx::OutputFile*, std::pair<const std::string*, std::string>> texts[] = {
        {&stateFile, {&state, result.stateJson}},
        {&textsFile, {&textsPath, tools::TextsTsv(result.texts)}},
        {&csvFile, {&csv, result.data ? fw::ToCsv(*result.data) : std::string()}}};
    for (const auto& [file, what] : texts) {
        if (what.first->empty()) continue;
        if (!file->Open(*what.first, &error)) return usage(error);
        file->Write(what.second);
        if (!file->Finish(&error)) return usage(error);
    }
    // The description before any file is put in place: if it cannot be written, nothing is.
    if (describe) {
        std::cout << result.description << "\n";
        if (!StandardOutputWritten(&error)) return usage(error);
    }
    gfx::OutputFile* files[] = {&picture, &stateFile, &textsFile, &csvFile, result.movieFile.get()};
    // An output that was not asked for was never opened and has an empty path, and the movie's
    // pointer may be null; both are passed over.
    for (gfx::OutputFile* f : files) {
        if (f != nullptr && !f->Path().empty() && !f->Commit(&error)) return usage(error);
    }
    if (result.status == tools::RenderResult::Waiting) {
        std::cerr << "kivo-render: " << ForTerminal(result.message) << "\n";
    }
    // The status doubles as the exit code. Usage errors have returned by now, so this is 0 for a
    // finished run or 3 for one cut off while waiting.
    return result.status;
}
