#include "core/captions.h"

#include <algorithm>
#include <utility>

#include "core/aids.h"
#include "fw/i18n.h"

namespace core {

namespace {

// The words the blanks take from the windows, for the catalogue: a translation may name the
// population by its panel's word and set it apart, as its grammar needs.
[[maybe_unused]] constexpr const char* kBlankWords[] = {N_("uniform"), N_("triangular"), N_("normal"), N_("tails are"),
                                                        N_("tail is")};

void Replace(std::string& text, const std::string& blank, const std::string& value) {
    for (size_t at = text.find(blank); at != std::string::npos; at = text.find(blank, at + value.size())) {
        text.replace(at, blank.size(), value);
    }
}

}  // namespace

std::string CaptionText(const char* pattern, const CaptionFields& fields) {
    if (pattern == nullptr || *pattern == '\0') return {};
    // The pattern and the words of its blanks in the program's language.
    std::string text(fw::Tr(pattern));
    Replace(text, "{n}", std::to_string(fields.n));
    Replace(text, "{N}", std::to_string(fields.N));
    Replace(text, "{name}", std::string(fw::Tr(fields.name)));
    Replace(text, "{p}", std::string(fw::Tr(fields.p)));
    Replace(text, "{c1}", std::string(fw::Tr(fields.c1)));
    Replace(text, "{c2}", std::string(fw::Tr(fields.c2)));
    Replace(text, "{c3}", std::string(fw::Tr(fields.c3)));
    Replace(text, "{share}", fields.share);
    return text;
}

gfx::Font CaptionFont(const gfx::Surface& dc) {
    gfx::LogFont lf = dc.CurrentFont().Description();
    // The cell height, as a font of height 0 has none of its own.
    lf.height = std::max(1, dc.GetTextMetrics().tmHeight * 3 / 4);
    lf.weight = 400;
    lf.italic = true;
    return gfx::Font::Create(lf);
}

void DrawCaption(gfx::Surface& dc, int x, int y, int width, const char* pattern, const CaptionFields& fields,
                 CaptionCorner corner) {
    if (!TeachingAids()) return;
    const std::string text = CaptionText(pattern, fields);
    if (text.empty()) return;
    const gfx::Font previous = dc.SelectFont(CaptionFont(dc));
    gfx::Size extent = dc.GetTextExtent(text);
    // Smaller until it fits, down to a size still read.
    for (int i = 0; i < 8 && width > 0 && extent.cx > width; ++i) {
        gfx::LogFont lf = dc.CurrentFont().Description();
        const int smaller = int(int64_t(lf.height) * width / extent.cx);
        if (smaller >= lf.height || smaller < 6) break;
        lf.height = smaller;
        dc.SelectFont(gfx::Font::Create(lf));
        extent = dc.GetTextExtent(text);
    }
    // Placed and fitted by the width it is drawn at, so a scaled window does not cut it off.
    auto drawnWidth = [&] { return std::max(extent.cx, dc.GetDrawnTextWidth(text)); };
    for (int i = 0; i < 8 && width > 0 && drawnWidth() > width; ++i) {
        gfx::LogFont lf = dc.CurrentFont().Description();
        const int smaller = int(int64_t(lf.height) * width / drawnWidth());
        if (smaller >= lf.height || smaller < 6) break;
        lf.height = smaller;
        dc.SelectFont(gfx::Font::Create(lf));
        extent = dc.GetTextExtent(text);
    }
    if (corner != CaptionCorner::TopLeft) x -= drawnWidth();
    if (corner == CaptionCorner::BottomRight) y -= extent.cy;
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

}  // namespace core
