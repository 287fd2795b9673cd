#pragma once
// Private to gfx (and the font sources that plug in here): the resolved face behind a Font.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/font.h"

namespace gfx {

// One font file's design metrics and its glyphs. The native build reads the files with
// FreeType; a build without FreeType reads an atlas the native build made.
// Every use happens under FontMutex().
class FontFace {
public:
    struct Glyph {
        int advance = 0;        // hinted, whole pixels
        int left = 0, top = 0;  // bitmap offset from the pen position on the baseline
        int width = 0, rows = 0;
        std::vector<uint8_t> ink;  // width * rows, 1 where the glyph sets a pixel
        // The same ink as runs along the rows, which blit with a fill each.
        struct Span {
            int row, x0, x1;
        };
        std::vector<Span> spans;
        // For glyphs up to 64 pixels wide, each row's ink as bits (bit c: column c): one store
        // an ink pixel, without a branch a run.
        std::vector<uint64_t> rowBits;

        // Makes the spans and row bits from the ink; every face calls it once the ink is in.
        void MakeRuns() {
            spans.clear();
            for (int r = 0; r < rows; ++r) {
                const uint8_t* row = ink.data() + size_t(r) * size_t(width);
                for (int c = 0; c < width;) {
                    if (!row[c]) {
                        ++c;
                        continue;
                    }
                    const int start = c;
                    while (c < width && row[c]) ++c;
                    spans.push_back(Span{r, start, c});
                }
            }
            rowBits.clear();
            if (width <= 64) {
                rowBits.assign(size_t(std::max(0, rows)), 0);
                for (const Span& s : spans)
                    for (int c = s.x0; c < s.x1; ++c) rowBits[size_t(s.row)] |= uint64_t(1) << c;
            }
        }
    };
    // The design metrics in font units.
    struct Design {
        int unitsPerEm = 2048;
        long winAscent = 0, winDescent = 0;
        long avgCharWidth = 0, maxAdvance = 0, lineGap = 0;
    };

    static constexpr int kDefaultCellHeight = 16;
    static constexpr int kMaxPixelSize = 8192;

    FontFace(std::string path, Design design) : path_(std::move(path)), d_(design) {}
    virtual ~FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return path_; }
    const Design& DesignMetrics() const { return d_; }

    // Em size in logical units for a LogFont height.
    double EmFor(int height) const {
        if (height < 0) return -double(height);
        if (height == 0) height = kDefaultCellHeight;
        return double(height) * d_.unitsPerEm / double(d_.winAscent + d_.winDescent);
    }
    int Scale(long units, double em) const { return int(std::lround(double(units) * em / d_.unitsPerEm)); }
    int Ascent(double em) const { return Scale(d_.winAscent, em); }
    int Descent(double em) const { return Scale(d_.winDescent, em); }

    TextMetrics Metrics(double em) const {
        TextMetrics tm;
        tm.tmAscent = Ascent(em);
        tm.tmDescent = Descent(em);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = tm.tmHeight - PixelSize(em);
        tm.tmExternalLeading = Scale(d_.lineGap, em);
        tm.tmAveCharWidth = Scale(d_.avgCharWidth, em);
        tm.tmMaxCharWidth = Scale(d_.maxAdvance, em);
        return tm;
    }

    static int PixelSize(double em) { return int(std::clamp<long>(std::lround(em), 1, kMaxPixelSize)); }

    // The glyph for a code point at the given pixel size. Texts are mostly ASCII at one or two
    // sizes at a time (laid out at the page's, drawn at the window's): a table for each of the
    // last two sizes answers those without a call or a lookup.
    const Glyph& GlyphFor(int sizeX, int sizeY, uint32_t codepoint) {
        if (codepoint >= 128) return FindGlyph(sizeX, sizeY, codepoint);
        AsciiTable* table = nullptr;
        for (AsciiTable& t : ascii_)
            if (t.sizeX == sizeX && t.sizeY == sizeY) table = &t;
        if (table && table->glyphs[codepoint]) return *table->glyphs[codepoint];
        const Glyph& g = FindGlyph(sizeX, sizeY, codepoint);
        if (!table) {
            table = &ascii_[nextTable_];
            nextTable_ = (nextTable_ + 1) % ascii_.size();
            *table = AsciiTable{sizeX, sizeY, {}};
        }
        table->glyphs[codepoint] = &g;
        return g;
    }

protected:
    // The glyph as the face finds it; references stay valid until ForgetGlyphs.
    virtual const Glyph& FindGlyph(int sizeX, int sizeY, uint32_t codepoint) = 0;
    void ForgetGlyphs() { ascii_ = {}; }

private:
    struct AsciiTable {
        int sizeX = -1, sizeY = -1;
        std::array<const Glyph*, 128> glyphs{};
    };
    std::string path_;
    Design d_;
    std::array<AsciiTable, 2> ascii_{};
    size_t nextTable_ = 0;
};

std::mutex& FontMutex();
// The face for a description; null when there is none. Under FontMutex.
std::shared_ptr<FontFace> MatchFace(const LogFont& lf);

}  // namespace gfx
