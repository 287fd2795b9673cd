// Any picture through the palette encoder: one of at most 256 colours comes back pixel for
// pixel through zlib's inflate and through libpng, in a file whose chunks and checksums are
// sound; one of more colours is left to the RGB writer, with nothing written.
//
// The input draws the picture: a header (width, height, their scales, the number of colours
// and whether there may be more than 256), the colours (four bytes each, the top byte not
// part of the colour), then for each row a control byte: the row above again, the row above
// with other top bytes, or runs of (index, length) pairs. Rows after the input ends repeat
// the last one.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/palette_png.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ == size_; }
    uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Word() { return Byte() << 8 | Byte(); }
    uint32_t Quad() { return Word() << 16 | Word(); }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

// Big enough for wide rows past a match's reach and pictures past the scan's record,
// small enough to keep each run quick.
constexpr size_t kMaxPixels = size_t(1) << 19;

// The picture, and the number of colours in it.
gfx::Bitmap Draw(Input& in, size_t* colourCount) {
    const uint32_t wide = in.Word(), tall = in.Word(), shifts = in.Byte(), asked = in.Byte(), flags = in.Byte();
    const int w = int(1 + ((wide | (flags & 1) << 16) >> (shifts & 15)));
    const int h = std::max(1, std::min(int(1 + (tall >> (shifts >> 4))), int(kMaxPixels / size_t(w))));
    std::vector<uint32_t> palette(1 + asked + (flags & 2 ? 256 : 0));
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = in.Empty() ? uint32_t(i + 1) * 0x9E3779B1u : in.Quad();

    std::unordered_set<uint32_t> colours;
    gfx::Bitmap bm(w, h);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = bm.Row(y);
        if (y > 0 && in.Empty()) {
            std::copy_n(bm.Row(y - 1), w, row);
            continue;
        }
        const uint32_t control = in.Byte();
        if (y > 0 && (control & 3) == 0) {
            std::copy_n(bm.Row(y - 1), w, row);
            continue;
        }
        if (y > 0 && (control & 3) == 1) {
            const uint32_t top = in.Byte() << 24, stride = 1 + in.Byte();
            std::copy_n(bm.Row(y - 1), w, row);
            for (int x = 0; x < w; x += int(stride)) row[x] ^= top;
            continue;
        }
        const int scale = int(control >> 2 & 15);
        uint32_t colour = palette[0];
        for (int x = 0; x < w;) {
            if (!in.Empty()) {
                uint32_t index = in.Byte();
                if (palette.size() > 256) index = index << 8 | in.Byte();
                colour = palette[index % palette.size()];
            }
            const int n = in.Empty() ? w - x : int(std::min<size_t>(size_t(1 + in.Byte()) << scale, size_t(w - x)));
            gfx::FillPixels(row + x, size_t(n), colour);
            colours.insert(colour & 0xFFFFFFu);
            x += n;
        }
    }
    *colourCount = colours.size();
    return bm;
}

uint32_t Big(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The file's chunks checked in their order; the bit depth, the palette and the joined IDAT
// data out.
void ReadChunks(const std::vector<uint8_t>& file, const gfx::Bitmap& bm, int* depth, std::vector<uint32_t>* palette,
                std::vector<uint8_t>* idat) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Check(file.size() >= 8 && std::memcmp(file.data(), kSignature, 8) == 0, "no PNG signature");
    size_t at = 8;
    int seen = 0;  // 0 none, 1 IHDR, 2 PLTE, 3 IDAT, 4 IEND
    while (at < file.size()) {
        Check(file.size() - at >= 12, "a chunk cut short");
        const uint32_t n = Big(&file[at]);
        Check(file.size() - at - 12 >= n, "a chunk longer than the file");
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        Check(Big(data + n) == uint32_t(crc32(0, type, uInt(n + 4))), "a chunk's CRC is wrong");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            Check(seen == 0 && n == 13, "IHDR out of place or of the wrong size");
            Check(Big(data) == uint32_t(bm.Width()) && Big(data + 4) == uint32_t(bm.Height()), "the wrong size");
            static constexpr uint8_t kRest[4] = {3, 0, 0, 0};  // palette, deflate, no interlace
            Check(std::memcmp(data + 9, kRest, 4) == 0, "not a palette picture");
            *depth = data[8];
            seen = 1;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            Check(seen == 1 && n % 3 == 0 && n >= 3 && n <= 768, "PLTE out of place or of the wrong size");
            for (uint32_t i = 0; i < n; i += 3)
                palette->push_back(uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]);
            seen = 2;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            Check(seen == 2 || seen == 3, "IDAT out of place");  // after PLTE, IDATs in a row
            idat->insert(idat->end(), data, data + n);
            seen = 3;
        } else {
            Check(std::memcmp(type, "IEND", 4) == 0 && seen == 3 && n == 0, "a stray chunk");
            Check(at + 12 == file.size(), "bytes after IEND");
            seen = 4;
        }
        at += 12 + n;
    }
    Check(seen == 4, "no IEND");
}

void CheckInflate(const std::vector<uint8_t>& idat, int depth, const std::vector<uint32_t>& palette,
                  const gfx::Bitmap& bm) {
    const size_t stride = (size_t(bm.Width()) * size_t(depth) + 7) / 8 + 1;
    std::vector<uint8_t> raw(stride * size_t(bm.Height()));
    z_stream z{};
    Check(inflateInit(&z) == Z_OK, "inflateInit");
    z.next_in = const_cast<Bytef*>(idat.data());
    z.avail_in = uInt(idat.size());
    z.next_out = raw.data();
    z.avail_out = uInt(raw.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = z.avail_in == 0 && z.avail_out == 0;
    inflateEnd(&z);
    // Z_STREAM_END only when the stream, its Adler-32 included, fits the buffer exactly.
    Check(status == Z_STREAM_END && whole, "the zlib stream does not inflate to the picture's size");
    for (int y = 0; y < bm.Height(); ++y) {
        const uint8_t* line = raw.data() + stride * size_t(y);
        Check(line[0] == 0, "a row filtered");
        const uint32_t* row = bm.Row(y);
        for (int x = 0; x < bm.Width(); ++x) {
            // The leftmost pixel in a byte's highest bits.
            const size_t bit = size_t(x) * size_t(depth);
            const uint32_t index = uint32_t(line[1 + bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
            Check(index < palette.size(), "an index past the palette");
            Check(palette[index] == (row[x] & 0xFFFFFFu), "a pixel inflates to another colour");
        }
    }
}

void CheckLibpng(const std::vector<uint8_t>& file, const gfx::Bitmap& bm) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Check(png_image_begin_read_from_memory(&image, file.data(), file.size()) != 0, "libpng cannot read the head");
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    if (!read) std::fprintf(stderr, "libpng: %s\n", image.message);
    png_image_free(&image);
    Check(read, "libpng cannot read the picture");
    Check(image.width == uint32_t(bm.Width()) && image.height == uint32_t(bm.Height()), "libpng reads another size");
    const uint8_t* p = rgb.data();
    for (int y = 0; y < bm.Height(); ++y) {
        const uint32_t* row = bm.Row(y);
        for (int x = 0; x < bm.Width(); ++x, p += 3)
            Check((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == (row[x] & 0xFFFFFFu),
                  "libpng reads another colour");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    size_t colours = 0;
    const gfx::Bitmap bm = Draw(in, &colours);

    char* buffer = nullptr;
    size_t length = 0;
    FILE* f = open_memstream(&buffer, &length);
    Check(f != nullptr, "open_memstream");
    int err = -1;
    const bool written = gfx::WritePalettePng(bm, f, &err);
    std::fclose(f);
    const std::vector<uint8_t> file(buffer, buffer + length);
    std::free(buffer);

    if (!written) {
        Check(colours > 256 && file.empty(), "a picture of few colours refused, or a refusal that wrote");
        return 0;
    }
    Check(colours <= 256 && err == 0, "a picture of many colours taken, or a write that failed");
    int depth = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> idat;
    ReadChunks(file, bm, &depth, &palette, &idat);
    Check(palette.size() == colours, "the palette is not the picture's colours");
    Check(depth == (colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8), "not the fewest bits a pixel");
    CheckInflate(idat, depth, palette, bm);
    CheckLibpng(file, bm);
    return 0;
}
