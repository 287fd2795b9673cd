// Faces for a build without FreeType: the glyphs the native build drew, from its atlas
// (kivo-font-atlas), so the text matches the desktop program's pixel for pixel.
#include <cctype>
#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "gfx/font_face.h"

// Unpacks an embedded byte table into faces with ready-drawn glyphs and answers font requests from
// them. TheAtlas decodes the table on first use and keeps the result for the rest of the program.
// MatchFace scores each stored description against the request and hands out the face the best one
// points to, whose own map then serves the glyph lookups. Reader moves forward only, so the
// decoding must take fields in the exact order and widths of the table.
extern const unsigned char kKivoFontAtlas[];
extern const size_t kKivoFontAtlasSize;

namespace gfx {

std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}

namespace {

class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
    // Lowest byte first: the bytes 34 12 (hex) read with U(2) give 0x1234. At most four bytes fit,
    // since a larger shift would exceed the width of uint32_t.
    uint32_t U(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint32_t(Byte()) << (8 * i);
        return v;
    }
    // Going through int16_t restores the sign: FF FF reads as -1, not 65535.
    int S16() { return int(int16_t(uint16_t(U(2)))); }
    std::string Str() {
        const uint32_t len = U(2);
        std::string s;
        for (uint32_t i = 0; i < len; ++i) s += char(Byte());
        return s;
    }
    bool Ok() const { return ok_; }

private:
    // Past the end this yields zeros and clears ok_ for good, so callers test Ok() once per loop
    // turn instead of after each read.
    unsigned char Byte() {
        if (at_ >= n_) {
            ok_ = false;
            return 0;
        }
        return p_[at_++];
    }
    const unsigned char* p_;
    size_t n_, at_ = 0;
    bool ok_ = true;
};

class AtlasFace : public FontFace {
public:
    AtlasFace(std::string name, Design d) : FontFace(std::move(name), d) {}
    std::map<std::tuple<int, int, uint32_t>, Glyph> glyphs_;

protected:
    // Exact match only, with no scaling from another size. Both returns refer to storage that
    // outlives the call: a map node or the static blank glyph.
    const Glyph& FindGlyph(int sizeX, int sizeY, uint32_t codepoint) override {
        auto it = glyphs_.find({sizeX, sizeY, codepoint});
        if (it != glyphs_.end()) return it->second;
        // Not in the atlas: a size or character no demonstration draws natively.
        static const Glyph none;
        return none;
    }
};

// A font description and the index in Atlas::faces of the face that serves it; several entries may
// share one face.
struct Entry {
    LogFont lf;
    size_t face;
};

struct Atlas {
    std::vector<std::shared_ptr<AtlasFace>> faces;
    std::vector<Entry> entries;
};

const Atlas& TheAtlas() {
    static const Atlas atlas = [] {
        Atlas a;
        Reader r(kKivoFontAtlas, kKivoFontAtlasSize);
        if (r.U(4) != 0x3141464Bu) return a;  // "KFA1"
        const uint32_t faces = r.U(4);
        for (uint32_t f = 0; f < faces && r.Ok(); ++f) {
            std::string name = r.Str();
            FontFace::Design d;
            d.unitsPerEm = int(int32_t(r.U(4)));
            d.winAscent = int32_t(r.U(4));
            d.winDescent = int32_t(r.U(4));
            d.avgCharWidth = int32_t(r.U(4));
            d.maxAdvance = int32_t(r.U(4));
            d.lineGap = int32_t(r.U(4));
            auto face = std::make_shared<AtlasFace>(std::move(name), d);
            const uint32_t glyphs = r.U(4);
            for (uint32_t g = 0; g < glyphs && r.Ok(); ++g) {
                const int sx = int(r.U(2)), sy = int(r.U(2));
                const uint32_t cp = r.U(4);
                FontFace::Glyph glyph;
                glyph.advance = r.S16();
                glyph.left = r.S16();
                glyph.top = r.S16();
                glyph.width = r.S16();
                glyph.rows = r.S16();
                // Clamped before the cast, because a negative size would turn into a huge size_t.
                const size_t pixels = size_t(std::max(0, glyph.width)) * size_t(std::max(0, glyph.rows));
                glyph.ink.assign(pixels, 0);
                uint32_t byte = 0;
                // One bit per pixel, lowest bit first, with no padding between rows. A glyph of 10
                // pixels takes two bytes, and pixel 9 is bit 1 of the second.
                for (size_t i = 0; i < pixels; ++i) {
                    if (i % 8 == 0) byte = r.U(1);
                    glyph.ink[i] = (byte >> (i % 8)) & 1;
                }
                glyph.MakeRuns();
                face->glyphs_.emplace(std::make_tuple(sx, sy, cp), std::move(glyph));
            }
            a.faces.push_back(std::move(face));
        }
        const uint32_t entries = r.U(4);
        for (uint32_t e = 0; e < entries && r.Ok(); ++e) {
            Entry entry;
            entry.lf.faceName = r.Str();
            entry.lf.height = int(int32_t(r.U(4)));
            entry.lf.weight = int(int32_t(r.U(4)));
            entry.lf.italic = r.U(1) != 0;
            entry.lf.pitchAndFamily = uint8_t(r.U(1));
            entry.face = r.U(4);
            // Dropping an index out of range here lets MatchFace use it unchecked.
            if (entry.face < a.faces.size()) a.entries.push_back(std::move(entry));
        }
        return a;
    }();
    return atlas;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 0x7F can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Fixed(const LogFont& lf) {
    return (lf.pitchAndFamily & 0x03) == kFixedPitch || (lf.pitchAndFamily & 0xF0) == kFamilyModern;
}

}  // namespace

std::shared_ptr<FontFace> MatchFace(const LogFont& lf) {
    const Atlas& atlas = TheAtlas();
    // What the native build resolved this description to; else the nearest of its kind.
    const Entry* best = nullptr;
    // The lowest score wins, and the earlier entry on a tie. The penalties rank the traits: a
    // wrong pitch kind (40000) outweighs wrong italic and wrong name together (30000), while a
    // weight of 700 against 400 adds just 300.
    int bestScore = 1 << 30;
    for (const Entry& e : atlas.entries) {
        int score = std::abs(e.lf.weight - lf.weight);
        if (Lower(e.lf.faceName) != Lower(lf.faceName)) score += 10000;
        if (e.lf.italic != lf.italic) score += 20000;
        if (Fixed(e.lf) != Fixed(lf)) score += 40000;
        if (e.lf.pitchAndFamily != lf.pitchAndFamily) score += 1;
        if (score < bestScore) {
            bestScore = score;
            best = &e;
        }
    }
    if (best) return atlas.faces[best->face];
    // Without entries the first face serves every request; without faces the result is null.
    return atlas.faces.empty() ? nullptr : atlas.faces.front();
}

}  // namespace gfx
