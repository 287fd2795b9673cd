#include "gfx/gif_writer.h"

#include "gfx/output_file.h"

#include <gif_lib.h>


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace gfx {

namespace {

// giflib writes through the OutputFile, which keeps the system's reason for a failure.
int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<OutputFile*>(gif->UserData);
    return out->Write(std::string_view(reinterpret_cast<const char*>(data), size_t(length))) ? length : 0;
}

}  // namespace

struct GifWriter::File {
    OutputFile out;
    GifFileType* gif = nullptr;
    // Why a write failed: the system's reason when it gave one.
    std::string Reason(int gifError) const {
        if (out.WriteErrno() != 0) return std::strerror(out.WriteErrno());
        return GifErrorString(gifError);
    }
};

GifWriter::GifWriter() = default;

GifWriter::~GifWriter() { Abandon(); }

void GifWriter::Abandon() {
    if (file_ && file_->gif) {
        int err = 0;
        EGifCloseFile(file_->gif, &err);
        file_->gif = nullptr;
    }
    file_.reset();   // removes the unfinished file
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string* error) {
    Abandon();
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        if (error) *error = "a GIF needs a size between 1 and 65535 pixels";
        return false;
    }
    path_ = path;
    width_ = width;
    height_ = height;
    error_.clear();
    auto file = std::make_unique<File>();
    if (!file->out.Open(path, error)) return false;
    int err = 0;
    GifFileType* gif = EGifOpen(&file->out, WriteBytes, &err);
    if (gif == nullptr) {
        if (error) *error = file->out.Failure(GifErrorString(err));
        return false;
    }
    file_ = std::move(file);
    file_->gif = gif;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) {
        if (error) *error = file_->out.Failure(file_->Reason(gif->Error));
        Abandon();
        return false;
    }
    // Play for ever, as slides expect.
    static const unsigned char kNetscape[] = "NETSCAPE2.0";
    static const unsigned char kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR || EGifPutExtensionBlock(gif, 3, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        if (error) *error = file_->out.Failure(file_->Reason(gif->Error));
        Abandon();
        return false;
    }
    hasPending_ = hasWritten_ = false;
    pendingCs_ = 0;
    framesWritten_ = 0;
    totalCs_ = 0;
    return true;
}

bool GifWriter::AddFrame(const Bitmap& frame, int centiseconds) {
    if (!file_ || centiseconds <= 0) return file_ != nullptr;
    if (frame.Width() != width_ || frame.Height() != height_) {
        error_ = "a frame of another size";
        return false;
    }
    if (hasPending_ && frame == pending_) {
        pendingCs_ += centiseconds;
        return true;
    }
    if (!Flush()) return false;
    pending_ = frame;
    hasPending_ = true;
    pendingCs_ = centiseconds;
    return true;
}

bool GifWriter::Flush() {
    if (!hasPending_) return true;
    // A frame's delay has 16 bits of centiseconds: longer ones are split.
    while (pendingCs_ > 0) {
        const int cs = int(std::min<int64_t>(pendingCs_, 65535));
        if (!WriteFrame(pending_, cs)) return false;
        pendingCs_ -= cs;
    }
    hasPending_ = false;
    return true;
}

bool GifWriter::WriteFrame(const Bitmap& frame, int centiseconds) {
    GifFileType* gif = file_->gif;
    // Only the rectangle that changed since the last frame written.
    int left = 0, top = 0, right = width_, bottom = height_;
    if (hasWritten_) {
        left = width_;
        top = height_;
        right = bottom = 0;
        for (int y = 0; y < height_; ++y) {
            const uint32_t* a = frame.Row(y);
            const uint32_t* b = written_.Row(y);
            for (int x = 0; x < width_; ++x) {
                if (a[x] != b[x]) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (right <= left) left = top = 0, right = bottom = 1;   // unchanged: one pixel, for the delay
    }
    const int w = right - left, h = bottom - top;

    // The frame's own colours; a drawing with more than 256 (rare: no anti-aliasing) is
    // reduced to 3-3-2 bits.
    std::unordered_map<uint32_t, int> index;
    std::vector<uint32_t> colours;
    bool reduced = false;
    for (int y = top; y < bottom && !reduced; ++y) {
        const uint32_t* row = frame.Row(y);
        for (int x = left; x < right; ++x) {
            if (index.emplace(row[x], int(colours.size())).second) {
                colours.push_back(row[x]);
                if (colours.size() > 256) {
                    reduced = true;
                    break;
                }
            }
        }
    }
    auto reduce = [](uint32_t p) { return int(((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03)); };
    int mapSize = 2;
    const int used = reduced ? 256 : int(colours.size());
    while (mapSize < used) mapSize *= 2;
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    if (map == nullptr) {
        error_ = "out of memory";
        return false;
    }
    for (int i = 0; i < mapSize; ++i) map->Colors[i] = GifColorType{0, 0, 0};
    if (reduced) {
        for (int i = 0; i < 256; ++i) {
            map->Colors[i] = GifColorType{uint8_t((i & 0xE0) | 0x10), uint8_t(((i << 3) & 0xE0) | 0x10),
                                          uint8_t(((i << 6) & 0xC0) | 0x20)};
        }
    } else {
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint32_t p = colours[i];
            map->Colors[i] = GifColorType{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        }
    }

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = centiseconds;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) != GIF_ERROR &&
              EGifPutImageDesc(gif, left, top, w, h, false, map) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = top; y < bottom && ok; ++y) {
        const uint32_t* row = frame.Row(y);
        for (int x = left; x < right; ++x) {
            line[size_t(x - left)] = GifPixelType(reduced ? reduce(row[x]) : index[row[x]]);
        }
        ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    if (!ok) {
        error_ = file_->Reason(gif->Error);
        return false;
    }
    written_ = frame;
    hasWritten_ = true;
    ++framesWritten_;
    totalCs_ += centiseconds;
    return true;
}

std::unique_ptr<OutputFile> GifWriter::Finish(std::string* error) {
    if (!file_) {
        if (error) *error = "no GIF is open";
        return nullptr;
    }
    bool ok = error_.empty() && Flush();
    int err = 0;
    if (EGifCloseFile(file_->gif, &err) == GIF_ERROR && ok) {
        ok = false;
        error_ = file_->Reason(err);
    }
    file_->gif = nullptr;
    std::unique_ptr<File> file = std::move(file_);
    if (!ok) {
        if (error) *error = file->out.Failure(error_);
        return nullptr;
    }
    if (!file->out.Finish(error)) return nullptr;
    return std::make_unique<OutputFile>(std::move(file->out));
}

bool GifWriter::Close(std::string* error) {
    std::unique_ptr<OutputFile> done = Finish(error);
    return done != nullptr && done->Commit(error);
}

}  // namespace gfx
