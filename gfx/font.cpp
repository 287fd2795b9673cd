// Fonts and text: a Font resolves to a face once; the Surface text calls draw its glyphs.

#include "gfx/font.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "gfx/font_face.h"
#include "gfx/surface.h"

namespace gfx {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Resolves each distinct description once; views create their fonts on every paint.
std::shared_ptr<FontFace> Resolve(const LogFont& lf) {
    // Held through the lookup and the insertion, since the map is shared by all threads.
    std::lock_guard lock(FontMutex());
    static std::map<std::string, std::shared_ptr<FontFace>> resolved;
    // The height is not part of the key: fonts that differ only in height share one face, and the
    // height comes in later through EmFor. Lowering the name makes "Arial" and "arial" one entry.
    const std::string key = Lower(lf.faceName) + '\n' + std::to_string(lf.weight) + '\n' + (lf.italic ? "i" : "r") +
                            '\n' + std::to_string(lf.pitchAndFamily);
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    auto face = MatchFace(lf);
    // Whatever MatchFace gives is kept, a null too, so a description that found no face is not
    // searched for again.
    resolved[key] = face;
    return face;
}

LogFont SystemDefaultDescription() {
    return LogFont{FontFace::kDefaultCellHeight, 700, false, uint8_t(kVariablePitch | kFamilySwiss), "Liberation Sans"};
}

// Code points of a string: UTF-8 when it is valid UTF-8, else one byte a character in
// Windows-1252, which is Latin-1 with printable characters in place of the C1 controls.
void DecodeInto(std::string_view s, std::vector<uint32_t>& out) {
    // Most texts are ASCII, a code point a byte.
    out.resize(s.size());
    size_t ascii = 0;
    while (ascii < s.size() && uint8_t(s[ascii]) < 0x80) {
        out[ascii] = uint8_t(s[ascii]);
        ++ascii;
    }
    if (ascii == s.size()) return;
    // The ASCII prefix is dropped and the string decoded again from its start; clear keeps the
    // capacity.
    out.clear();
    bool valid = true;
    for (size_t i = 0; i < s.size() && valid;) {
        const uint8_t b = uint8_t(s[i]);
        int extra = 0;
        uint32_t cp = 0, min = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            // The smallest code point that needs this many bytes, to reject overlong forms below.
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            valid = false;
            break;
        }
        // The sequence would run past the end of the string. A lone 0xE9 as the last byte asks for
        // two more and fails here.
        if (i + size_t(extra) >= s.size() && extra > 0) {
            valid = false;
            break;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = uint8_t(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each following byte adds six bits: 0xC3 0xA9 starts at 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) break;
        // Refuses overlong forms (0xC0 0x80 would give 0, below 0x80), values beyond Unicode's
        // range and the surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            valid = false;
            break;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    if (valid) return;

    static constexpr uint16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One malformed sequence anywhere turns the whole string into single bytes, so code points
    // already decoded are thrown away. "caf" followed by 0xE9 thus gives four characters.
    out.clear();
    for (char ch : s) {
        const uint8_t b = uint8_t(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : b);
    }
}

// Measuring decodes into one buffer a thread rather than a new vector a text.
const std::vector<uint32_t>& Decode(std::string_view s) {
    // The returned reference holds only until the next Decode on the same thread, so a text that
    // is kept must use DecodeInto with a vector of its own.
    thread_local std::vector<uint32_t> codepoints;
    DecodeInto(s, codepoints);
    return codepoints;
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
    return Create(
        LogFont{FontFace::kDefaultCellHeight, 400, false, uint8_t(kFixedPitch | kFamilyModern), "Liberation Mono"});
}

std::string Font::FilePath() const { return face_ ? face_->Path() : std::string(); }

// --- Text on a surface ---------------------------------------------------------------

namespace {
TextTranslator g_translate = nullptr;

// The page a text is laid out on (the bitmap's own size when none is set), and the font's em
// in device pixels across and down, as TextOut draws it.
struct DeviceLayout {
    double pageWidth, emX, emY;
};
// Scales the em for each axis on its own: em 20 on a page 500 wide shown in 1000 pixels gives emX
// 40, while emY follows the heights and may differ.
DeviceLayout DeviceLayoutFor(double em, const Bitmap& bm, Size page) {
    const double W = page.cx > 0 ? page.cx : bm.Width(), H = page.cy > 0 ? page.cy : bm.Height();
    return DeviceLayout{W, em * bm.Width() / W, em * bm.Height() / H};
}
}  // namespace

void SetTextTranslator(TextTranslator translate) { g_translate = translate; }

// The result is a view, so the text a translator returns must stay alive until the caller has
// measured or drawn it.
std::string_view TranslatedText(std::string_view text) { return g_translate ? g_translate(text) : text; }

Size Surface::GetTextExtent(std::string_view text) const {
    text = TranslatedText(text);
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

int Surface::GetDrawnTextWidth(std::string_view text) const {
    text = TranslatedText(text);
    FontFace* face = font_.Face().get();
    const Bitmap& bm = *target_;
    if (!face || bm.Width() <= 0 || bm.Height() <= 0) return GetTextExtent(text).cx;
    std::lock_guard lock(FontMutex());
    const DeviceLayout d = DeviceLayoutFor(face->EmFor(font_.Description().height), bm, page_);
    const int sizeX = FontFace::PixelSize(d.emX), sizeY = FontFace::PixelSize(d.emY);
    int64_t advance = 0;
    for (uint32_t cp : Decode(text)) advance += face->GlyphFor(sizeX, sizeY, cp).advance;
    // Turns device pixels back into logical units, rounded up so that the width is not
    // understated: 101 pixels on a page 100 wide shown in 400 give (10100 + 399) / 400 = 26, not
    // 25.
    return int((advance * int64_t(d.pageWidth) + bm.Width() - 1) / bm.Width());
}

TextMetrics Surface::GetTextMetrics() const {
    FontFace* face = font_.Face().get();
    if (!face) return TextMetrics{};
    std::lock_guard lock(FontMutex());
    return face->Metrics(face->EmFor(font_.Description().height));
}

void Surface::TextOut(int x, int y, std::string_view text) { TextOutAsIs(x, y, TranslatedText(text)); }

void Surface::TextOutAsIs(int x, int y, std::string_view text) {
    // Both logs come before the early returns, so a text is recorded even when it has no face or
    // falls outside the clip.
    if (textLog_) textLog_->push_back(TextRecord{x, y, textColor_, std::string(text), font_.Description()});
    if (drawLog_) drawLog_->AddText(x, y, std::string(text), LoggedState());
    const std::shared_ptr<FontFace>& face = font_.Face();
    Bitmap& bm = *target_;
    if (!face || bm.Width() <= 0 || bm.Height() <= 0 || text.empty()) return;
    HeldText::Layout layout;
    layout.clip = clipDevice_.Intersect(Rect{0, 0, bm.Width(), bm.Height()});
    // The clamps to this clip in InkAlreadyThere and Draw need its left not beyond its right and
    // its top not beyond its bottom.
    if (layout.clip.IsEmpty()) return;
    {
        // Released before Take, which may settle an earlier text: that runs Complete, and Complete
        // takes FontMutex itself.
        std::lock_guard lock(FontMutex());
        const DeviceLayout d = DeviceLayoutFor(face->EmFor(font_.Description().height), bm, page_);
        layout.sizeX = FontFace::PixelSize(d.emX);
        layout.sizeY = FontFace::PixelSize(d.emY);
        layout.ascent = face->Ascent(d.emY);
        layout.height = layout.ascent + face->Descent(d.emY);
    }
    layout.face = face;
    layout.origin = LPtoDP(Point{x, y});
    layout.mode = bkMode_;
    // The same text in the same place, usually redrawn in the background colour to erase it, only
    // changes the colours of the one still held.
    if (heldText_.Covers(bm, text, layout)) {
        heldText_.Recolour(textColor_.Packed(), bkColor_.Packed());
        return;
    }
    heldText_.Take(bm, text, std::move(layout), textColor_.Packed(), bkColor_.Packed());
}

// --- A held text ------------------------------------------------------------------------

// A copy holds nothing, so assigning settles what this one holds; from itself too.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
HeldText& HeldText::operator=(const HeldText&) {
    if (active_) target_->Settle();
    return *this;
}

HeldText::~HeldText() {
    // The bitmap points at this object, so the text is drawn before it goes. If the bitmap goes
    // first, its own destructor settles and clears active_, so either may be destroyed first.
    if (active_) target_->Settle();
}

// Compares the bitmap's address only; reading a pixel would settle the text being asked about.
// Without active_ the other fields describe a text already dealt with.
bool HeldText::Covers(const Bitmap& target, std::string_view text, const Layout& layout) const {
    const Layout& h = layout_;
    return active_ && target_ == &target && h.face == layout.face && h.sizeX == layout.sizeX &&
           h.sizeY == layout.sizeY && h.origin == layout.origin && h.clip == layout.clip && h.mode == layout.mode &&
           text_ == text;
}

void HeldText::Recolour(uint32_t ink, uint32_t bk) {
    // The same pixels (and in opaque mode the same box) are set again: only the last colours count.
    ink_ = ink;
    bk_ = bk;
    overdrawn_ = true;
}

void HeldText::Take(Bitmap& target, std::string_view text, Layout layout, uint32_t ink, uint32_t bk) {
    // Must come before any field changes, because Complete draws from them; the earlier text may
    // also be on another bitmap than `target`.
    if (active_) target_->Settle();
    target.Settle();  // whatever another surface holds on it goes first
    target_ = &target;
    text_.assign(text);
    // Kept in a member, as the shared buffer of Decode may be overwritten before the text is
    // drawn.
    DecodeInto(text, codepoints_);
    layout_ = std::move(layout);
    ink_ = ink;
    bk_ = bk;
    overdrawn_ = false;
    active_ = true;
    target.Hold(this);
}

void HeldText::Complete() {
    // The bitmap has already let go of this object, so the flag falls on both ways out, drawn or
    // skipped.
    active_ = false;
    std::lock_guard lock(FontMutex());
    // An erased text over pixels that never showed it: they have the colour already.
    if (overdrawn_ && layout_.mode == BkMode::Transparent && InkAlreadyThere()) return;
    Draw();
}

// Tests the box around all glyphs within the clip rather than the glyphs themselves. A false
// answer only means that Draw does the work, so a box of mixed colours costs time but never
// changes the picture.
bool HeldText::InkAlreadyThere() const {
    const Layout& l = layout_;
    FontFace& face = *l.face;
    const Bitmap& bm = *target_;
    const int64_t baseline = int64_t(l.origin.y) + l.ascent;
    int64_t penX = l.origin.x;
    // With no visible glyph, as in a text of spaces, these stay reversed: the clamps turn left
    // into clip.right and right into clip.left, and the empty box below returns true.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (uint32_t cp : codepoints_) {
        const FontFace::Glyph& g = face.GlyphFor(l.sizeX, l.sizeY, cp);
        if (g.width > 0 && g.rows > 0) {
            left = std::min(left, penX + g.left);
            right = std::max(right, penX + g.left + g.width);
            top = std::min(top, baseline - g.top);
            bottom = std::max(bottom, baseline - g.top + g.rows);
        }
        penX += g.advance;
    }
    const int x0 = int(std::clamp<int64_t>(left, l.clip.left, l.clip.right));
    const int x1 = int(std::clamp<int64_t>(right, l.clip.left, l.clip.right));
    const int y0 = int(std::clamp<int64_t>(top, l.clip.top, l.clip.bottom));
    const int y1 = int(std::clamp<int64_t>(bottom, l.clip.top, l.clip.bottom));
    if (x0 >= x1 || y0 >= y1) return true;
    // Comparing a row with itself one pixel on proves all its pixels equal: 4 pixels compare 12
    // bytes, so 0 with 1, 1 with 2, 2 with 3. For a single pixel this is 0 bytes and the ink test
    // decides alone.
    const size_t rest = size_t(x1 - x0 - 1) * sizeof(uint32_t);
    for (int y = y0; y < y1; ++y) {
        // Every pixel equals the first, and the first is the ink.
        const uint32_t* row = bm.Row(y) + x0;
        if (row[0] != ink_ || std::memcmp(row, row + 1, rest) != 0) return false;
    }
    return true;
}

// Runs under the FontMutex taken by Complete. The opaque box goes down first so that the glyphs
// end up on top of it.
void HeldText::Draw() const {
    const Layout& l = layout_;
    FontFace& face = *l.face;
    Bitmap& bm = *target_;
    const Rect& clip = l.clip;
    auto clipX = [&](int64_t v) { return int(std::clamp<int64_t>(v, clip.left, clip.right)); };
    auto clipY = [&](int64_t v) { return int(std::clamp<int64_t>(v, clip.top, clip.bottom)); };

    if (l.mode == BkMode::Opaque) {
        int64_t advance = 0;
        for (uint32_t cp : codepoints_) advance += face.GlyphFor(l.sizeX, l.sizeY, cp).advance;
        const int x0 = clipX(l.origin.x), x1 = clipX(int64_t(l.origin.x) + advance);
        const int y0 = clipY(l.origin.y), y1 = clipY(int64_t(l.origin.y) + l.height);
        // A reversed range turned into size_t would be a huge count.
        if (x0 < x1)
            for (int dy = y0; dy < y1; ++dy) FillPixels(bm.Row(dy) + x0, size_t(x1 - x0), bk_);
    }

    const uint32_t ink = ink_;
    const int64_t baseline = int64_t(l.origin.y) + l.ascent;
    int64_t penX = l.origin.x;
    for (uint32_t cp : codepoints_) {
        const FontFace::Glyph& g = face.GlyphFor(l.sizeX, l.sizeY, cp);
        const int64_t gx = penX + g.left, gy = baseline - g.top;
        // A glyph wholly within the clip skips the clipping below, which leaves Row and the pixel
        // writes without range checks of their own.
        const bool inside = gx >= clip.left && gx + g.width <= clip.right && gy >= clip.top &&
                            gy + g.rows <= clip.bottom;
        if (!g.rowBits.empty()) {
            // Columns of the glyph inside the clip, as a mask.
            uint64_t keep = ~uint64_t(0);
            if (!inside) {
                const int64_t lo = std::max<int64_t>(0, clip.left - gx), hi = std::min<int64_t>(64, clip.right - gx);
                // Sets bits lo to hi - 1: lo 3 and hi 10 give 127 << 3, columns 3 to 9. All 64
                // columns are a case apart, since shifting a 64-bit value by 64 is undefined.
                keep = hi <= lo ? 0 : ((hi - lo == 64 ? ~uint64_t(0) : ((uint64_t(1) << (hi - lo)) - 1)) << lo);
            }
            const int r0 = int(std::max<int64_t>(0, clip.top - gy)),
                      r1 = int(std::min<int64_t>(g.rows, clip.bottom - gy));
            for (int r = r0; r < r1 && keep; ++r) {
                uint64_t bits = g.rowBits[size_t(r)] & keep;
                uint32_t* row = bm.Row(int(gy + r));
                while (bits) {
                    // Bit 0 is the glyph's leftmost column, so the lowest set bit gives the offset
                    // from gx.
                    row[gx + std::countr_zero(bits)] = ink;
                    // Clears the lowest set bit (binary 1100 becomes 1000), so the loop runs once
                    // for each inked pixel.
                    bits &= bits - 1;
                }
            }
            penX += g.advance;
            continue;
        }
        // Glyphs without row bits are drawn as runs, with x1 just past the last pixel.
        for (const FontFace::Glyph::Span& span : g.spans) {
            const int64_t dy = gy + span.row;
            int64_t x0 = gx + span.x0, x1 = gx + span.x1;
            if (!inside) {
                // Has to come before Row, which would compute an address outside the bitmap for
                // such a row.
                if (dy < clip.top || dy >= clip.bottom) continue;
                x0 = clipX(x0);
                x1 = clipX(x1);
                if (x0 >= x1) continue;
            }
            uint32_t* row = bm.Row(int(dy));
            std::fill(row + x0, row + x1, ink);
        }
        // Advances for clipped glyphs too, so that those after them keep their places.
        penX += g.advance;
    }
}

}  // namespace gfx
