/*
 * Turns bitmaps of one size into an endlessly looping GIF through giflib, holding each one back
 * until its full time is known. Open writes the headers; AddFrame lengthens the pending bitmap or
 * has Flush write it; Flush splits long times and passes the pieces to WriteFrame, which encodes
 * just the rectangle that differs from written_. The last bitmap reaches the file in Finish, which
 * also ends the GIF and hands over the closed temporary file for Close or the caller to commit. A
 * failure kept in error_ makes Finish fail too.
 */
#include "gfx/gif_writer.h"

#include "gfx/output_file.h"

#include <gif_lib.h>


#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <vector>

namespace gfx {

namespace {

// giflib writes through the OutputFile, which keeps the system's reason for a failure.
int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
    // UserData is the address of File::out, given to EGifOpen. File lives on the heap, so moving
    // file_ keeps the address valid; out itself must not move while gif is open.
    auto* out = static_cast<OutputFile*>(gif->UserData);
    // A count short of the length asked for tells giflib that the write failed.
    return out->Write(std::string_view(reinterpret_cast<const char*>(data), size_t(length))) ? length : 0;
}

}  // namespace

// gif is a raw handle that File does not close by itself: Abandon and Finish do, while out still
// exists to take the last bytes.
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
        // Closing frees giflib's handle and may still write through out, so it comes before the
        // reset. Its result does not matter, as the file is dropped.
        EGifCloseFile(file_->gif, &err);
        file_->gif = nullptr;
    }
    file_.reset();  // removes the unfinished file
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string* error) {
    Abandon();
    // GIF stores the screen's sides in 16 bits.
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        if (error) *error = "a GIF needs a size between 1 and 65535 pixels";
        return false;
    }
    path_ = path;
    width_ = width;
    height_ = height;
    // An error left from an earlier animation would make Finish fail for this one.
    error_.clear();
    // Held locally until giflib has a handle, so the early returns leave file_ null.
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
    // Extensions need GIF89a, and the version goes out with the screen descriptor, so it is set
    // first.
    EGifSetGifVersion(gif, true);
    // No global palette: WriteFrame gives each image its own.
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) {
        if (error) *error = file_->out.Failure(file_->Reason(gif->Error));
        Abandon();
        return false;
    }
    // Play for ever, as slides expect.
    static const unsigned char kNetscape[] = "NETSCAPE2.0";
    // Sub-block 1 followed by a 16-bit repeat count, low byte first; zero repeats without end.
    static const unsigned char kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR || EGifPutExtensionBlock(gif, 3, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        if (error) *error = file_->out.Failure(file_->Reason(gif->Error));
        Abandon();
        return false;
    }
    // With hasWritten_ false the first frame covers the whole screen, whatever bitmap written_
    // still holds from before.
    hasPending_ = hasWritten_ = writtenReduced_ = false;
    pendingCs_ = 0;
    framesWritten_ = 0;
    totalCs_ = 0;
    return true;
}

bool GifWriter::AddFrame(const Bitmap& frame, int centiseconds) {
    // A frame shown for no time is skipped and counts as success while a file is open.
    if (!file_ || centiseconds <= 0) return file_ != nullptr;
    if (frame.Width() != width_ || frame.Height() != height_) {
        error_ = "a frame of another size";
        return false;
    }
    // The same bitmap given for 10 and then 5 centiseconds becomes one frame of 15.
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
    bool first = true;
    // A time of 70000 goes out as 65535 and then 4465.
    while (pendingCs_ > 0) {
        const int cs = int(std::min<int64_t>(pendingCs_, 65535));
        // After the swap the bitmap is in written_, so later pieces compare it with itself and
        // shrink to one pixel.
        if (!WriteFrame(first ? pending_ : written_, cs)) return false;
        if (first) {
            // The frame written becomes the one to compare with, without a copy.
            std::swap(written_, pending_);
            hasWritten_ = true;
            first = false;
        }
        pendingCs_ -= cs;
    }
    hasPending_ = false;
    return true;
}

namespace {

// The first and one past the last column where two rows differ; first == last when equal.
void DifferingColumns(const uint32_t* a, const uint32_t* b, int width, int* first, int* last) {
    // Rows 1 2 3 4 and 1 9 3 8 give first 1 and last 4. Equal rows give the width for both, since
    // r never passes below l.
    int l = 0, r = width;
    while (l < r && a[l] == b[l]) ++l;
    while (r > l && a[r - 1] == b[r - 1]) --r;
    *first = l;
    *last = r;
}

// Colour to palette index, by open addressing over a table four times the palette's size.
class ColourIndex {
public:
    ColourIndex() { Clear(); }
    void Clear() {
        keys_.fill(kEmpty);
        colours.clear();
    }
    // The colour's index, added when new; -1 once a 257th colour comes.
    int Find(uint32_t c) {
        // Runs of one colour skip the table. The index test matters at the start, when lastColour_
        // holds the empty mark.
        if (c == lastColour_ && lastIndex_ >= 0) return lastIndex_;
        // The product wraps at 32 bits and its top 10 bits give a slot from 0 to 1023; colour 1
        // starts at 632. At most 256 slots are taken, so the probing below always ends.
        size_t slot = (c * 0x9E3779B1u) >> 22;
        while (keys_[slot] != c && keys_[slot] != kEmpty) slot = (slot + 1) & 1023;
        if (keys_[slot] == kEmpty) {
            // Nothing is stored here, so colours already known can still be found.
            if (colours.size() == 256) return -1;
            keys_[slot] = c;
            values_[slot] = uint8_t(colours.size());
            colours.push_back(c);
        }
        lastColour_ = c;
        lastIndex_ = values_[slot];
        return lastIndex_;
    }
    std::vector<uint32_t> colours;

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // pixels are 0x00RRGGBB
    std::array<uint32_t, 1024> keys_;
    std::array<uint8_t, 1024> values_{};
    uint32_t lastColour_ = kEmpty;
    int lastIndex_ = -1;
};

}  // namespace

bool GifWriter::WriteFrame(const Bitmap& frame, int centiseconds) {
    GifFileType* gif = file_->gif;
    // Only the rectangle that changed since the last frame written.
    int left = 0, top = 0, right = width_, bottom = height_;
    const bool delta = hasWritten_;
    if (delta) {
        // Starts inside out, so that the first differing row sets all the edges through min and
        // max.
        left = width_;
        top = height_;
        right = bottom = 0;
        for (int y = 0; y < height_; ++y) {
            const uint32_t* a = frame.Row(y);
            const uint32_t* b = written_.Row(y);
            if (std::memcmp(a, b, size_t(width_) * sizeof(uint32_t)) == 0) continue;
            int l = 0, r = 0;
            DifferingColumns(a, b, width_, &l, &r);
            left = std::min(left, l);
            right = std::max(right, r);
            top = std::min(top, y);
            // Rows are visited downwards, so the last one that differs decides the bottom.
            bottom = y + 1;
        }
        if (right <= left) left = top = 0, right = bottom = 1;  // unchanged: one pixel, for the delay
    }
    const int w = right - left, h = bottom - top;
    // A true one-pixel change also has an area of 1, but its pixel differs from the old one.
    const bool unchanged = delta && frame.Row(top)[left] == written_.Row(top)[left] && w * h == 1;

    // The frame's own colours; a drawing with more than 256 (rare: no anti-aliasing) is
    // reduced to 3-3-2 bits. Inside the rectangle, pixels that did not change are left
    // transparent when a palette slot is free for that: runs of them cost LZW next to nothing.
    ColourIndex index;
    // One past the largest palette index, which is why indices_ holds 16-bit values.
    constexpr uint16_t kKept = 256;
    indices_.resize(size_t(w) * size_t(h));
    bool reduced = false;
    bool anyKept = false;
    for (int y = top; y < bottom && !reduced; ++y) {
        const uint32_t* row = frame.Row(y);
        // Null also for the one-pixel delay frame, so that its pixel gets a real colour.
        const uint32_t* old = delta && !unchanged ? written_.Row(y) : nullptr;
        // Moved back by left so that screen columns index it: with left at 10, out[10] is the
        // row's first cell.
        uint16_t* out = indices_.data() + size_t(y - top) * size_t(w) - left;
        for (int x = left; x < right; ++x) {
            if (old && old[x] == row[x]) {
                anyKept = true;
                out[x] = kKept;
                continue;
            }
            const int i = index.Find(row[x]);
            if (i < 0) {
                reduced = true;
                break;
            }
            out[x] = uint16_t(i);
        }
    }
    // After a reduced frame the screen shows reduced colours: nothing may show through.
    const bool transparent = !reduced && anyKept && index.colours.size() < 256 && !writtenReduced_;
    if (!reduced && anyKept && !transparent) {
        // No slot left for transparency: the kept pixels need colours of their own.
        for (int y = top; y < bottom && !reduced; ++y) {
            const uint32_t* row = frame.Row(y);
            uint16_t* out = indices_.data() + size_t(y - top) * size_t(w) - left;
            for (int x = left; x < right; ++x) {
                // A kept pixel reuses its colour's index if the palette has it; a new colour
                // beyond 256 reduces the whole frame.
                if (out[x] != kKept) continue;
                const int i = index.Find(row[x]);
                if (i < 0) {
                    reduced = true;
                    break;
                }
                out[x] = uint16_t(i);
            }
        }
    }
    // The slot just after the colours: with 5 colours, index 5.
    const int transparentIndex = transparent ? int(index.colours.size()) : NO_TRANSPARENT_COLOR;
    // Packs red, green and blue as 3, 3 and 2 bits: 0xFF8040 becomes 0xE0 | 0x10 | 0x01 = 0xF1.
    auto reduce = [](uint32_t p) { return int(((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03)); };
    // GIF palettes have a power of two entries: 5 colours and a transparent one need 8.
    int mapSize = 2;
    const int used = reduced ? 256 : int(index.colours.size()) + (transparent ? 1 : 0);
    while (mapSize < used) mapSize *= 2;
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    if (map == nullptr) {
        error_ = "out of memory";
        return false;
    }
    for (int i = 0; i < mapSize; ++i) map->Colors[i] = GifColorType{0, 0, 0};
    if (reduced) {
        for (int i = 0; i < 256; ++i) {
            // The added low bits put each entry mid-range: index 0xF1 shows as 0xF09060.
            map->Colors[i] = GifColorType{uint8_t((i & 0xE0) | 0x10), uint8_t(((i << 3) & 0xE0) | 0x10),
                                          uint8_t(((i << 6) & 0xC0) | 0x20)};
        }
    } else {
        for (size_t i = 0; i < index.colours.size(); ++i) {
            const uint32_t p = index.colours[i];
            map->Colors[i] = GifColorType{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        }
    }

    GraphicsControlBlock gcb{};
    // Each frame must stay on screen, because the next one draws only its changes over it.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = centiseconds;
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) != GIF_ERROR &&
              EGifPutImageDesc(gif, left, top, w, h, false, map) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = top; y < bottom && ok; ++y) {
        const uint32_t* row = frame.Row(y);
        const uint16_t* in = indices_.data() + size_t(y - top) * size_t(w);
        if (reduced) {
            // indices_ may be half filled after a reduction, so the pixels are packed afresh from
            // the bitmap.
            for (int x = 0; x < w; ++x) line[size_t(x)] = GifPixelType(reduce(row[left + x]));
        } else {
            // Without a transparent slot the second pass has replaced the kept marks, so
            // NO_TRANSPARENT_COLOR is never written as a pixel.
            for (int x = 0; x < w; ++x) line[size_t(x)] = GifPixelType(in[x] == kKept ? transparentIndex : in[x]);
        }
        ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    if (!ok) {
        error_ = file_->Reason(gif->Error);
        return false;
    }
    // A delay frame redraws one pixel; the rest of the screen keeps the colours of the frame
    // before.
    if (!unchanged) writtenReduced_ = reduced;
    // Pieces of a split time count as frames of their own.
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
    // Closed even after a failure, to free the handle; the earlier error is the one reported.
    if (EGifCloseFile(file_->gif, &err) == GIF_ERROR && ok) {
        ok = false;
        error_ = file_->Reason(err);
    }
    file_->gif = nullptr;
    // Leaves the writer without a file, so Open can start another; on failure the local File goes
    // at return.
    std::unique_ptr<File> file = std::move(file_);
    if (!ok) {
        if (error) *error = file->out.Failure(error_);
        return nullptr;
    }
    if (!file->out.Finish(error)) return nullptr;
    // out may move now that giflib no longer holds its address.
    return std::make_unique<OutputFile>(std::move(file->out));
}

bool GifWriter::Close(std::string* error) {
    std::unique_ptr<OutputFile> done = Finish(error);
    return done != nullptr && done->Commit(error);
}

}  // namespace gfx
