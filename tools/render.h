#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/class_predictions.h"

#include "core/drawn_shape.h"
#include "core/palette.h"
#include "core/random.h"
#include "fw/data_table.h"
#include "fw/message.h"
#include "fw/platform.h"
#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/output_file.h"
#include "gfx/surface.h"
#include "tools/script.h"

namespace tools {

struct RenderRequest {
    std::string demo;
    gfx::Size page{1024, 700};
    std::optional<gfx::Size> window;  // default: the page
    int64_t time = 0;                 // calendar seconds
    int32_t timeMicros = 0;           // and the microseconds after them, 0 to 999999
    core::Generator generator = core::Generator::Classic;  // View > Random Numbers
    std::vector<std::pair<std::string, std::string>> sets;
    bool cancel = false;
    std::vector<int> answers;  // fw::IDYES / fw::IDNO
    std::vector<ScriptEvent> events;
    // An animated GIF of the run: frames sampled at `fps` on the virtual clock, until the
    // demonstration has nothing left to do or the clock reaches `until`.
    std::string movie;
    int fps = 10;
    std::optional<uint32_t> until;
    bool texts = true;          // keep the log of every text drawn
    bool announcements = true;  // keep what a screen reader was told, for the result
    core::Contrast contrast = core::Contrast::Classic;
    bool aids = false;            // View > Teaching Aids
    std::string language = "en";  // "en", "de" or "es": texts and numbers
    bool fixedScale = false;      // View > Fixed Scale (with the aids)
    // A class session's predictions, drawn over the run's picture with the comparison.
    std::optional<std::vector<core::ClassPrediction>> classPredictions;

    // A shape drawn beforehand, offered to a sampling window's dialog (--shape).
    std::optional<core::DrawnShape> shape;

    bool classOneNumber = false;  // the file's one column is "value"
};

struct RenderResult {
    enum Status { Written = 0, Usage = 2, Waiting = 3 };
    int status = Written;
    std::string message;  // what went wrong, for the user
    gfx::Bitmap picture;
    std::vector<gfx::TextRecord> texts;
    gfx::Size page;                          // the view's logical page, where the texts stand
    std::string stateJson;                   // the document's fields
    std::optional<fw::DataTable> data;       // the window's numbers, once a run made them
    std::string description;                 // what the picture shows, in words
    std::vector<std::string> announcements;  // what a screen reader was told, in order
    std::vector<fw::HelpRequest> help;
    std::vector<std::string> messageBoxes;
    int dialogsShown = 0;
    int movieFrames = 0;
    int64_t movieCentiseconds = 0;
    uint32_t endTime = 0;  // the virtual clock when the run ended
    // The movie, complete beside its target: it goes in place with Commit, or is dropped
    // with the result.
    std::shared_ptr<gfx::OutputFile> movieFile;
};

// Runs one demonstration headlessly from a new window until it has nothing left to do. A
// movie asked for is put in place unless `keepMovieAside`, when the caller commits it.
RenderResult Render(const RenderRequest& request, bool keepMovieAside = false);

std::string TextsTsv(const std::vector<gfx::TextRecord>& texts);

}  // namespace tools
