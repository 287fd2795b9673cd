#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

class OutputFile;

// An animated GIF written frame by frame: only the pending frame and the last one written
// are held, so long animations take no more memory than short ones. Consecutive equal
// frames merge into one longer frame. The file appears under its name only when Close
// succeeds; until then it is written beside it (an OutputFile) and removed on failure.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool Open(const std::string& path, int width, int height, std::string* error);
    // Shows `frame` for `centiseconds` more.
    bool AddFrame(const Bitmap& frame, int centiseconds);
    bool Close(std::string* error);
    // Closes the file without putting it in place: the caller commits it, with others.
    std::unique_ptr<OutputFile> Finish(std::string* error);

    int FramesWritten() const { return framesWritten_; }
    int64_t TotalCentiseconds() const { return totalCs_; }

private:
    bool Flush();
    bool WriteFrame(const Bitmap& frame, int centiseconds);
    void Abandon();

    struct File;
    std::unique_ptr<File> file_;
    std::string path_;
    int width_ = 0, height_ = 0;
    Bitmap pending_, written_;
    std::vector<uint16_t> indices_;  // the rectangle's palette indices, 256 where unchanged
    bool hasPending_ = false, hasWritten_ = false;
    bool writtenReduced_ = false;  // the last frame written went out in 3-3-2 colours
    int64_t pendingCs_ = 0;
    int framesWritten_ = 0;
    int64_t totalCs_ = 0;
    std::string error_;
};

}  // namespace gfx
