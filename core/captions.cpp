#include "core/captions.h"

#include <algorithm>
#include <utility>

#include "core/aids.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace core {

namespace {

using namespace resources;

// What each picture shows. The blanks {n}, {N}, {name} and {p} are CaptionFields'; the
// longest texts fit a 640 x 442 page beside what each picture draws around them.
const std::pair<int, const char*> kCaptions[] = {
    {IDR_BINOMIAL, N_("A ball goes left at each peg with chance {p}")},
    {IDR_BINOMIAL_SPINNER, N_("The spinner sends a ball left with chance {p}")},
    {IDR_COMPLETE_MEANS, N_("The means of all samples of {n} from the values 1 to {N}")},
    {IDR_CENTRAL_LIMIT, N_("Each bar counts means of samples of {n} from the {name} population; the curve is normal")},
    {IDR_ZENTRAL_LIMIT, N_("Standardised means of samples of {n} from the {name} population; curve: standard normal")},
    {IDR_STUDENTS_T, N_("Each bar counts t of a sample of {n} from the {name} population; red: the t curve")},
    {IDR_VARIANCE, N_("Each bar counts variances of samples of {n} from the {name} population; curve: chi-square")},
    // xgettext:no-c-format
    {IDR_ALPHA, N_("The shaded {p} the 5 % of the {name} distribution where the test rejects")},
    {IDR_POWER, N_("The curves of a mean of {p} if the true mean is 0 (light), +1 (green) or -1 (blue); hatched: power")},
    {IDR_CORRELATION, N_("Each letter is one of {n} pairs (x, y)")},
    {IDR_REGRESSION, N_("Your line through {n} points, and its error")},
    {IDR_ANOVA, N_("Your scores at slow and fast targets, and their F test")},
    {IDR_ANOVA2, N_("Your scores by speed and space, and their F tests")},
    {IDR_CENTRAL_SPINNER, N_("Means of 4 spins of the {name} spinner")},
};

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

std::string CaptionText(int resourceId, const CaptionFields& fields) {
    for (const auto& [id, pattern] : kCaptions) {
        if (id != resourceId) continue;
        // The pattern and the words of its blanks in the program's language.
        std::string text(fw::Tr(pattern));
        Replace(text, "{n}", std::to_string(fields.n));
        Replace(text, "{N}", std::to_string(fields.N));
        Replace(text, "{name}", std::string(fw::Tr(fields.name)));
        Replace(text, "{p}", std::string(fw::Tr(fields.p)));
        return text;
    }
    return {};
}

gfx::Font CaptionFont(const gfx::Surface& dc) {
    gfx::LogFont lf = dc.CurrentFont().Description();
    // The cell height, as a font of height 0 has none of its own.
    lf.height = std::max(1, dc.GetTextMetrics().tmHeight * 3 / 4);
    lf.weight = 400;
    lf.italic = true;
    return gfx::Font::Create(lf);
}

void DrawCaption(gfx::Surface& dc, int x, int y, int width, int resourceId, const CaptionFields& fields,
                 CaptionCorner corner) {
    if (!TeachingAids()) return;
    const std::string text = CaptionText(resourceId, fields);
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
