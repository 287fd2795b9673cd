#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/gif_writer.h"
#include "gfx/output_file.h"
#include "tools/headless_demo.h"

namespace tools {

// Turns what the screen shows, refresh by refresh on the virtual clock, into frames
// sampled at a fixed rate.
class MovieRecorder {
public:
    MovieRecorder(gfx::GifWriter& gif, int fps) : gif_(gif), fps_(fps) {}

    // From `now` on, the screen shows `screen`.
    bool Show(uint32_t now, const gfx::Bitmap& screen);
    // The run ended at `end` showing `screen`: its frame closes the movie.
    bool Finish(uint32_t end, const gfx::Bitmap& screen);

private:
    // Emits the shown screen for every sample time before `until`.
    bool EmitUntil(uint64_t until);
    int64_t Centiseconds(uint64_t k) const { return int64_t((k * 100 + uint64_t(fps_) / 2) / uint64_t(fps_)); }

    gfx::GifWriter& gif_;
    int fps_;
    gfx::Bitmap shown_;
    bool hasShown_ = false;
    uint64_t next_ = 0;  // the next sample to emit: at next_ * 1000 / fps ms
};

// A run's movie as an animated GIF: the demonstration's window as the screen showed it at
// each refresh, written as it comes.
class RunMovie {
public:
    RunMovie() = default;
    ~RunMovie();
    RunMovie(const RunMovie&) = delete;
    RunMovie& operator=(const RunMovie&) = delete;

    // Opens `path` for a window of `size` and records `demo`'s refreshes from now on.
    bool Start(HeadlessDemo& demo, const std::string& path, gfx::Size size, int fps, std::string* error);
    // The run ended at `end`; `last`, the picture captured then (null when none was), closes
    // the movie. The file is complete but not yet in place: null on failure.
    std::unique_ptr<gfx::OutputFile> Finish(uint32_t end, const gfx::Bitmap* last, std::string* error);

    int Frames() const { return gif_.FramesWritten(); }
    int64_t Centiseconds() const { return gif_.TotalCentiseconds(); }

private:
    HeadlessDemo* demo_ = nullptr;
    std::string path_;
    gfx::GifWriter gif_;
    std::optional<MovieRecorder> recorder_;
    bool ok_ = true;  // every frame so far was written
};

}  // namespace tools
