// Fonts and text: fontconfig finds the file, FreeType draws monochrome glyphs.
// FontFace is private to gfx, so the Surface text calls live here with it.

#include "gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/surface.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_ASAN 1
#endif
#endif
#if defined(KIVO_ASAN)
// fontconfig 2.14 loses a few bytes while parsing its configuration; not ours to fix, and it
// would fail every sanitizer run that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace gfx {

namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelSize = 8192;

std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}

FT_Library Library() {  // under FontMutex
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

}  // namespace

// One opened font file with its design metrics and a cache of rendered glyphs.
// Every use happens under FontMutex (an FT_Face is not safe to share between threads).
class FontFace {
public:
    struct Glyph {
        int advance = 0;              // hinted, whole pixels
        int left = 0, top = 0;        // bitmap offset from the pen position on the baseline
        int width = 0, rows = 0;
        std::vector<uint8_t> ink;     // width * rows, 1 where the glyph sets a pixel
        // The same ink as runs along the rows, which blit with a fill each.
        struct Span {
            int row, x0, x1;
        };
        std::vector<Span> spans;
        // For glyphs up to 64 pixels wide, each row's ink as bits (bit c: column c): one store
        // an ink pixel, without a branch a run.
        std::vector<uint64_t> rowBits;
    };

    FontFace(std::string path, FT_Face face) : path_(std::move(path)), face_(face) {
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        unitsPerEm_ = face_->units_per_EM > 0 ? face_->units_per_EM : 2048;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent_ = os2->usWinAscent;
            winDescent_ = os2->usWinDescent;
            avgCharWidth_ = os2->xAvgCharWidth;
        } else {
            winAscent_ = face_->ascender;
            winDescent_ = -face_->descender;
            avgCharWidth_ = face_->max_advance_width / 2;
        }
        if (winAscent_ + winDescent_ <= 0) winAscent_ = unitsPerEm_;
        if (const long weighted = WeightedAverageWidth(); weighted > 0) avgCharWidth_ = weighted;
        maxAdvance_ = face_->max_advance_width;
        if (hhea) {
            // Line gap beyond what the win metrics already include, as external leading.
            const long extra = long(hhea->Line_Gap) -
                               (long(winAscent_) + winDescent_ - (long(hhea->Ascender) - hhea->Descender));
            lineGap_ = int(std::max(0L, extra));
        }
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return path_; }

    // Em size in logical units for a LogFont height.
    double EmFor(int height) const {
        if (height < 0) return -double(height);
        if (height == 0) height = kDefaultCellHeight;
        return double(height) * unitsPerEm_ / double(winAscent_ + winDescent_);
    }
    int Scale(long units, double em) const { return int(std::lround(double(units) * em / unitsPerEm_)); }
    int Ascent(double em) const { return Scale(winAscent_, em); }
    int Descent(double em) const { return Scale(winDescent_, em); }

    TextMetrics Metrics(double em) const {
        TextMetrics tm;
        tm.tmAscent = Ascent(em);
        tm.tmDescent = Descent(em);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = tm.tmHeight - PixelSize(em);
        tm.tmExternalLeading = Scale(lineGap_, em);
        tm.tmAveCharWidth = Scale(avgCharWidth_, em);
        tm.tmMaxCharWidth = Scale(maxAdvance_, em);
        return tm;
    }

    static int PixelSize(double em) {
        return int(std::clamp<long>(std::lround(em), 1, kMaxPixelSize));
    }

    // The glyph for a code point at the given pixel size; cached.
    const Glyph& GlyphFor(int sizeX, int sizeY, uint32_t codepoint) {
        // Texts are mostly ASCII at one size at a time: a direct table saves two lookups.
        if (codepoint < 128 && sizeX == asciiX_ && sizeY == asciiY_ && ascii_[codepoint]) return *ascii_[codepoint];
        const Glyph& g = LoadGlyph(sizeX, sizeY, codepoint);
        if (codepoint < 128) {
            if (sizeX != asciiX_ || sizeY != asciiY_) {
                ascii_.fill(nullptr);
                asciiX_ = sizeX;
                asciiY_ = sizeY;
            }
            ascii_[codepoint] = &g;
        }
        return g;
    }

private:
    const Glyph& LoadGlyph(int sizeX, int sizeY, uint32_t codepoint) {
        const uint32_t index = GlyphIndex(codepoint);
        const uint64_t key = (uint64_t(sizeX) << 48) | (uint64_t(sizeY) << 32) | index;
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        if (glyphs_.size() > 50000) {  // bound memory when sizes keep changing
            glyphs_.clear();
            ascii_.fill(nullptr);
        }
        Glyph& g = glyphs_[key];
        if (sizeX != sizeX_ || sizeY != sizeY_) {
            if (FT_Set_Pixel_Sizes(face_, FT_UInt(sizeX), FT_UInt(sizeY)) != 0) return g;
            sizeX_ = sizeX;
            sizeY_ = sizeY;
        }
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
        const FT_GlyphSlot slot = face_->glyph;
        g.advance = int((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(bm.width);
        g.rows = int(bm.rows);
        g.ink.assign(size_t(g.width) * size_t(g.rows), 0);
        const int stride = std::abs(bm.pitch);
        for (int r = 0; r < g.rows; ++r) {
            // A negative pitch stores the rows bottom-up.
            const uint8_t* src = bm.buffer + size_t(bm.pitch >= 0 ? r : g.rows - 1 - r) * size_t(stride);
            uint8_t* dst = g.ink.data() + size_t(r) * size_t(g.width);
            for (int c = 0; c < g.width; ++c) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    dst[c] = (src[c >> 3] >> (7 - (c & 7))) & 1;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    dst[c] = src[c] >= 128;
            }
            for (int c = 0; c < g.width;) {
                if (!dst[c]) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < g.width && dst[c]) ++c;
                g.spans.push_back(Glyph::Span{r, start, c});
            }
        }
        if (g.width <= 64) {
            g.rowBits.assign(size_t(g.rows), 0);
            for (const Glyph::Span& s : g.spans)
                for (int c = s.x0; c < s.x1; ++c) g.rowBits[size_t(s.row)] |= uint64_t(1) << c;
        }
        return g;
    }

    // The average width as the original platform's fonts state it: lowercase letters and the
    // space weighted by English letter frequency. Newer OS/2 tables (Liberation's among them)
    // average over all glyphs instead, which would make a metric clone of Arial report a
    // different average width from Arial's.
    long WeightedAverageWidth() {
        static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                             56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2,  166};
        long sum = 0;
        for (int k = 0; k < 27; ++k) {
            const FT_ULong ch = k < 26 ? FT_ULong('a' + k) : FT_ULong(' ');
            const FT_UInt index = FT_Get_Char_Index(face_, ch);
            if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0) return 0;
            sum += long(face_->glyph->advance.x) * kWeights[k];
        }
        return sum / 1000;
    }

    uint32_t GlyphIndex(uint32_t codepoint) {
        auto it = indices_.find(codepoint);
        if (it != indices_.end()) return it->second;
        const uint32_t index = FT_Get_Char_Index(face_, codepoint);
        indices_.emplace(codepoint, index);
        return index;
    }

    std::string path_;
    FT_Face face_;
    int unitsPerEm_ = 2048;
    long winAscent_ = 0, winDescent_ = 0;
    long avgCharWidth_ = 0, maxAdvance_ = 0, lineGap_ = 0;
    int sizeX_ = 0, sizeY_ = 0;
    std::unordered_map<uint32_t, uint32_t> indices_;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // nodes: references stay valid until cleared
    std::array<const Glyph*, 128> ascii_{};
    int asciiX_ = -1, asciiY_ = -1;
};

namespace {

// Faces stay open for the life of the process, one per file.
std::shared_ptr<FontFace> OpenFace(const std::string& path, int index) {  // under FontMutex
    static std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces;
    const auto key = std::make_pair(path, index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    std::shared_ptr<FontFace> face;
    FT_Face ft = nullptr;
    if (Library() && FT_New_Face(Library(), path.c_str(), index, &ft) == 0)
        face = std::make_shared<FontFace>(path, ft);
    faces[key] = face;
    return face;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Families to ask fontconfig for, best first. A face fontconfig does not know falls to the
// metric clone of what the original platform would substitute: a monospaced face for a
// fixed-pitch request, else Arial's (or Times New Roman's) metrics, not fontconfig's default.
std::vector<std::string> FamiliesFor(const LogFont& lf) {
    constexpr int kFamilyRoman = 0x10;
    std::vector<std::string> families;
    if (!lf.faceName.empty()) families.push_back(lf.faceName);
    const int pitch = lf.pitchAndFamily & 0x03;
    const int family = lf.pitchAndFamily & 0xF0;
    if (pitch == kFixedPitch || family == kFamilyModern) {
        for (const char* f : {"Liberation Mono", "DejaVu Sans Mono", "monospace"}) families.push_back(f);
    } else if (family == kFamilyRoman) {
        for (const char* f : {"Liberation Serif", "serif"}) families.push_back(f);
    } else {
        for (const char* f : {"Liberation Sans", "sans-serif"}) families.push_back(f);
    }
    return families;
}

std::shared_ptr<FontFace> Match(const LogFont& lf) {  // under FontMutex
    static bool initialised = FcInit();
    if (!initialised) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    for (const std::string& family : FamiliesFor(lf))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const int weight = lf.weight > 0 ? lf.weight : 400;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, lf.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    std::shared_ptr<FontFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        face = OpenFace(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    return face;
}

// Resolves each distinct description once; views create their fonts on every paint.
std::shared_ptr<FontFace> Resolve(const LogFont& lf) {
    std::lock_guard lock(FontMutex());
    static std::map<std::string, std::shared_ptr<FontFace>> resolved;
    const std::string key = Lower(lf.faceName) + '\n' + std::to_string(lf.weight) + '\n' +
                            (lf.italic ? "i" : "r") + '\n' + std::to_string(lf.pitchAndFamily);
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    auto face = Match(lf);
    resolved[key] = face;
    return face;
}

LogFont SystemDefaultDescription() {
    return LogFont{kDefaultCellHeight, 700, false, uint8_t(kVariablePitch | kFamilySwiss), "Liberation Sans"};
}

// Code points of a string: UTF-8 when it is valid UTF-8, else one byte a character in
// Windows-1252, which is Latin-1 with printable characters in place of the C1 controls.
std::vector<uint32_t> Decode(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    bool valid = true;
    for (size_t i = 0; i < s.size() && valid;) {
        const uint8_t b = uint8_t(s[i]);
        int extra = 0;
        uint32_t cp = 0, min = 0;
        if (b < 0x80) { cp = b; }
        else if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
        else { valid = false; break; }
        if (i + size_t(extra) >= s.size() && extra > 0) {
            valid = false;
            break;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = uint8_t(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) { valid = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) break;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { valid = false; break; }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    if (valid) return out;

    static constexpr uint16_t kCp1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.clear();
    for (char ch : s) {
        const uint8_t b = uint8_t(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : b);
    }
    return out;
}

}  // namespace

Font::Font() : lf_(SystemDefaultDescription()), face_(Resolve(lf_)) {}

Font Font::Create(const LogFont& lf) {
    Font f;
    f.lf_ = lf;
    f.face_ = Resolve(lf);
    return f;
}

Font Font::SystemDefault() { return Font(); }

Font Font::SystemFixed() {
    return Create(LogFont{kDefaultCellHeight, 400, false, uint8_t(kFixedPitch | kFamilyModern), "Liberation Mono"});
}

std::string Font::FilePath() const { return face_ ? face_->Path() : std::string(); }

// --- Text on a surface ---------------------------------------------------------------

Size Surface::GetTextExtent(std::string_view text) const {
    FontFace* face = font_.Face().get();
    if (!face) return Size{};
    std::lock_guard lock(FontMutex());
    // Laid out at the logical size, so layout does not depend on the window's size.
    const double em = face->EmFor(font_.Description().height);
    const int px = FontFace::PixelSize(em);
    int cx = 0;
    for (uint32_t cp : Decode(text)) cx += face->GlyphFor(px, px, cp).advance;
    return Size{cx, face->Ascent(em) + face->Descent(em)};
}

TextMetrics Surface::GetTextMetrics() const {
    FontFace* face = font_.Face().get();
    if (!face) return TextMetrics{};
    std::lock_guard lock(FontMutex());
    return face->Metrics(face->EmFor(font_.Description().height));
}

void Surface::TextOut(int x, int y, std::string_view text) {
    if (textLog_) textLog_->push_back(TextRecord{x, y, textColor_, std::string(text), font_.Description()});
    if (drawLog_) drawLog_->AddText(x, y, std::string(text), LoggedState());
    FontFace* face = font_.Face().get();
    Bitmap& bm = *target_;
    if (!face || bm.Width() <= 0 || bm.Height() <= 0 || text.empty()) return;
    const Rect clip = clipDevice_.Intersect(Rect{0, 0, bm.Width(), bm.Height()});
    if (clip.IsEmpty()) return;

    std::lock_guard lock(FontMutex());
    const double em = face->EmFor(font_.Description().height);
    const double W = page_.cx > 0 ? page_.cx : bm.Width(), H = page_.cy > 0 ? page_.cy : bm.Height();
    const double emX = em * bm.Width() / W, emY = em * bm.Height() / H;
    const int sizeX = FontFace::PixelSize(emX), sizeY = FontFace::PixelSize(emY);
    const int64_t ascent = face->Ascent(emY), height = ascent + face->Descent(emY);
    const Point origin = LPtoDP(Point{x, y});
    const std::vector<uint32_t> codepoints = Decode(text);

    auto clipX = [&](int64_t v) { return int(std::clamp<int64_t>(v, clip.left, clip.right)); };
    auto clipY = [&](int64_t v) { return int(std::clamp<int64_t>(v, clip.top, clip.bottom)); };

    if (bkMode_ == BkMode::Opaque) {
        int64_t advance = 0;
        for (uint32_t cp : codepoints) advance += face->GlyphFor(sizeX, sizeY, cp).advance;
        const int x0 = clipX(origin.x), x1 = clipX(int64_t(origin.x) + advance);
        const int y0 = clipY(origin.y), y1 = clipY(int64_t(origin.y) + height);
        const uint32_t bk = bkColor_.Packed();
        if (x0 < x1)
            for (int dy = y0; dy < y1; ++dy) FillPixels(bm.Row(dy) + x0, size_t(x1 - x0), bk);
    }

    const uint32_t ink = textColor_.Packed();
    const int64_t baseline = int64_t(origin.y) + ascent;
    int64_t penX = origin.x;
    for (uint32_t cp : codepoints) {
        const FontFace::Glyph& g = face->GlyphFor(sizeX, sizeY, cp);
        const int64_t gx = penX + g.left, gy = baseline - g.top;
        const bool inside = gx >= clip.left && gx + g.width <= clip.right && gy >= clip.top &&
                            gy + g.rows <= clip.bottom;
        if (!g.rowBits.empty()) {
            // Columns of the glyph inside the clip, as a mask.
            uint64_t keep = ~uint64_t(0);
            if (!inside) {
                const int64_t lo = std::max<int64_t>(0, clip.left - gx), hi = std::min<int64_t>(64, clip.right - gx);
                keep = hi <= lo ? 0 : ((hi - lo == 64 ? ~uint64_t(0) : ((uint64_t(1) << (hi - lo)) - 1)) << lo);
            }
            const int r0 = int(std::max<int64_t>(0, clip.top - gy)), r1 = int(std::min<int64_t>(g.rows, clip.bottom - gy));
            for (int r = r0; r < r1 && keep; ++r) {
                uint64_t bits = g.rowBits[size_t(r)] & keep;
                uint32_t* row = bm.Row(int(gy + r));
                while (bits) {
                    row[gx + std::countr_zero(bits)] = ink;
                    bits &= bits - 1;
                }
            }
            penX += g.advance;
            continue;
        }
        for (const FontFace::Glyph::Span& span : g.spans) {
            const int64_t dy = gy + span.row;
            int64_t x0 = gx + span.x0, x1 = gx + span.x1;
            if (!inside) {
                if (dy < clip.top || dy >= clip.bottom) continue;
                x0 = clipX(x0);
                x1 = clipX(x1);
                if (x0 >= x1) continue;
            }
            uint32_t* row = bm.Row(int(dy));
            std::fill(row + x0, row + x1, ink);
        }
        penX += g.advance;
    }
}

}  // namespace gfx
