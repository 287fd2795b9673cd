// Faces from font files: fontconfig finds the file, FreeType draws monochrome glyphs.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "gfx/font_atlas.h"
#include "gfx/font_choices.h"
#include "gfx/font_face.h"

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

std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}

namespace {

FT_Library Library() {  // under FontMutex
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// The average width as the original platform's fonts state it: lowercase letters and the
// space weighted by English letter frequency. Newer OS/2 tables (Liberation's among them)
// average over all glyphs instead, which would make a metric clone of Arial report a
// different average width from Arial's.
long WeightedAverageWidth(FT_Face face) {
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    long sum = 0;
    for (int k = 0; k < 27; ++k) {
        const FT_ULong ch = k < 26 ? FT_ULong('a' + k) : FT_ULong(' ');
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
        sum += long(face->glyph->advance.x) * kWeights[k];
    }
    return sum / 1000;
}

FontFace::Design DesignOf(FT_Face face) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FontFace::Design d;
    d.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        d.winAscent = os2->usWinAscent;
        d.winDescent = os2->usWinDescent;
        d.avgCharWidth = os2->xAvgCharWidth;
    } else {
        d.winAscent = face->ascender;
        d.winDescent = -face->descender;
        d.avgCharWidth = face->max_advance_width / 2;
    }
    if (d.winAscent + d.winDescent <= 0) d.winAscent = d.unitsPerEm;
    if (const long weighted = WeightedAverageWidth(face); weighted > 0) d.avgCharWidth = weighted;
    d.maxAdvance = face->max_advance_width;
    if (hhea) {
        // Line gap beyond what the win metrics already include, as external leading.
        const long extra = long(hhea->Line_Gap) -
                           (long(d.winAscent) + d.winDescent - (long(hhea->Ascender) - hhea->Descender));
        d.lineGap = std::max(0L, extra);
    }
    return d;
}

// One opened font file with a cache of rendered glyphs.
class FreeTypeFace : public FontFace {
public:
    FreeTypeFace(std::string path, FT_Face face) : FontFace(std::move(path), DesignOf(face)), face_(face) {}

    const Glyph& FindGlyph(int sizeX, int sizeY, uint32_t codepoint) override {
        const uint32_t index = GlyphIndex(codepoint);
        const uint64_t key = (uint64_t(sizeX) << 48) | (uint64_t(sizeY) << 32) | index;
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        if (glyphs_.size() > 50000) {  // bound memory when sizes keep changing
            glyphs_.clear();
            ForgetGlyphs();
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
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) dst[c] = (src[c >> 3] >> (7 - (c & 7))) & 1;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) dst[c] = src[c] >= 128;
            }
        }
        g.MakeRuns();
        return g;
    }

    // The sizes drawn so far, and the code points asked for.
    std::set<std::pair<int, int>> Sizes() const {
        std::set<std::pair<int, int>> sizes;
        for (const auto& [key, g] : glyphs_) sizes.emplace(int(key >> 48), int((key >> 32) & 0xFFFF));
        return sizes;
    }
    std::vector<uint32_t> Codepoints() const {
        std::vector<uint32_t> cps;
        for (const auto& [cp, index] : indices_) cps.push_back(cp);
        std::sort(cps.begin(), cps.end());
        return cps;
    }

private:
    uint32_t GlyphIndex(uint32_t codepoint) {
        auto it = indices_.find(codepoint);
        if (it != indices_.end()) return it->second;
        const uint32_t index = FT_Get_Char_Index(face_, codepoint);
        indices_.emplace(codepoint, index);
        return index;
    }

    FT_Face face_;
    int sizeX_ = 0, sizeY_ = 0;
    std::unordered_map<uint32_t, uint32_t> indices_;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // nodes: references stay valid until cleared
};

// Faces stay open for the life of the process, one per file, in the order opened.
std::vector<std::shared_ptr<FreeTypeFace>>& OpenFaces() {
    static std::vector<std::shared_ptr<FreeTypeFace>> faces;
    return faces;
}
// The descriptions matched so far and what each found.
std::vector<std::pair<LogFont, std::shared_ptr<FontFace>>>& Matched() {
    static std::vector<std::pair<LogFont, std::shared_ptr<FontFace>>> matched;
    return matched;
}

std::shared_ptr<FontFace> OpenFace(const std::string& path, int index) {  // under FontMutex
    static std::map<std::pair<std::string, int>, std::shared_ptr<FreeTypeFace>> faces;
    const auto key = std::make_pair(path, index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    std::shared_ptr<FreeTypeFace> face;
    FT_Face ft = nullptr;
    if (Library() && FT_New_Face(Library(), path.c_str(), index, &ft) == 0) {
        face = std::make_shared<FreeTypeFace>(path, ft);
        OpenFaces().push_back(face);
    }
    faces[key] = face;
    return face;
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

// The configuration FcInit would read, without its last step: fontconfig 2.13.9x and later
// then parse every file of the template folder as well, for the descriptions fc-conflist
// shows, a quarter of a picture's start-up. Anything unusual is left to FcInit itself.
bool InitFontconfig() {
    FcConfig* config = FcConfigCreate();
    bool ok = config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (ok) {
        // Without a cache folder FcInit would add its defaults.
        FcStrList* caches = FcConfigGetCacheDirs(config);
        ok = caches != nullptr && FcStrListNext(caches) != nullptr;
        if (caches) FcStrListDone(caches);
    }
    if (ok && FcConfigBuildFonts(config) && FcConfigSetCurrent(config)) return true;  // config stays current
    if (config) FcConfigDestroy(config);
    return FcInit();
}

std::shared_ptr<FontFace> FontconfigMatch(const LogFont& lf) {  // under FontMutex
    const std::vector<std::string> families = FamiliesFor(lf);
    const int weight = lf.weight > 0 ? lf.weight : 400;
    // What the pattern below asks for, as the kept answers name it.
    std::string query;
    for (const std::string& family : families) query += family + ",";
    query += ":weight=" + std::to_string(std::clamp(weight, 1, 1000)) + (lf.italic ? ":italic" : ":roman");
    if (const std::optional<FontChoice> kept = KeptFontChoice(query)) return OpenFace(kept->file, kept->index);

    NoteFontconfigAsked();
    static bool initialised = InitFontconfig();
    if (!initialised) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    for (const std::string& family : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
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
        if (face) KeepFontChoice(query, {reinterpret_cast<const char*>(file), index});
    }
    FcPatternDestroy(match);
    return face;
}

// --- The atlas ---------------------------------------------------------------------

void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void PutString(std::string& out, const std::string& s) {
    Put(out, uint32_t(s.size()), 2);
    out += s;
}

}  // namespace

std::shared_ptr<FontFace> MatchFace(const LogFont& lf) {
    auto face = FontconfigMatch(lf);
    Matched().emplace_back(lf, face);
    return face;
}

std::string ExportFontAtlas(const std::vector<uint32_t>& alsoAt) {
    std::lock_guard lock(FontMutex());
    const auto& faces = OpenFaces();
    std::string out = "KFA1";
    Put(out, uint32_t(faces.size()), 4);
    for (const auto& face : faces) {
        for (const auto& [sx, sy] : face->Sizes())
            for (uint32_t cp : alsoAt) face->GlyphFor(sx, sy, cp);
        const FontFace::Design& d = face->DesignMetrics();
        // The file's name only: where it lay on this machine means nothing elsewhere.
        const std::string& path = face->Path();
        PutString(out, path.substr(path.find_last_of('/') + 1));
        for (long v : {long(d.unitsPerEm), d.winAscent, d.winDescent, d.avgCharWidth, d.maxAdvance, d.lineGap})
            Put(out, uint32_t(int32_t(v)), 4);
        std::string glyphs;
        uint32_t count = 0;
        const std::vector<uint32_t> cps = face->Codepoints();
        for (const auto& [sx, sy] : face->Sizes()) {
            for (uint32_t cp : cps) {
                const FontFace::Glyph& g = face->GlyphFor(sx, sy, cp);
                Put(glyphs, uint32_t(sx), 2);
                Put(glyphs, uint32_t(sy), 2);
                Put(glyphs, cp, 4);
                for (int v : {g.advance, g.left, g.top, g.width, g.rows}) Put(glyphs, uint32_t(v), 2);
                std::string bits((g.ink.size() + 7) / 8, '\0');
                for (size_t i = 0; i < g.ink.size(); ++i)
                    if (g.ink[i]) bits[i / 8] = char(bits[i / 8] | (1 << (i % 8)));
                glyphs += bits;
                ++count;
            }
        }
        Put(out, count, 4);
        out += glyphs;
    }
    std::vector<std::pair<LogFont, size_t>> entries;
    for (const auto& [lf, face] : Matched()) {
        auto it = std::find(faces.begin(), faces.end(), face);
        if (it != faces.end()) entries.emplace_back(lf, size_t(it - faces.begin()));
    }
    Put(out, uint32_t(entries.size()), 4);
    for (const auto& [lf, index] : entries) {
        PutString(out, lf.faceName);
        Put(out, uint32_t(int32_t(lf.height)), 4);
        Put(out, uint32_t(int32_t(lf.weight)), 4);
        Put(out, lf.italic ? 1 : 0, 1);
        Put(out, lf.pitchAndFamily, 1);
        Put(out, uint32_t(index), 4);
    }
    return out;
}

}  // namespace gfx
