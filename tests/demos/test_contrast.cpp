// High contrast: every text and every mark each demonstration draws stands at 3:1 or more
// against what it is drawn on, measured on the pictures and text logs of real runs, and the
// palette tells nothing apart by red against green alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/aids.h"
#include "core/palette.h"
#include "demos/render_util.h"
#include "tools/script.h"

namespace {

using core::ContrastRatio;

const core::Palette& High() { return core::PaletteFor(core::Contrast::High); }

std::string Name(gfx::Color c) {
    std::ostringstream s;
    s << "RGB(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
    return s.str();
}

std::vector<gfx::Color> Roles(const core::Palette& p) {
    return {p.ground,   p.ink,       p.accent,     p.overlay,  p.mark,     p.board,   p.darkGround, p.darkInk,
            p.darkRule, p.plotTitle, p.plotFigure, p.plotLine, p.plotMark, p.columns, p.sample,     p.miss, p.observed};
}

struct ContrastCase {
    std::string name;
    std::string demo;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<int> answers;
    std::string events;             // a file in examples/
    std::optional<uint32_t> until;  // stop mid-run, for what only shows while it moves
    bool dark = false;              // drawn on the drills' field
    // Curves that cross one another: at a crossing neither is drawn on the other.
    std::vector<std::pair<gfx::Color, gfx::Color>> crossings;
    bool aids = false;  // with the teaching aids (the sample on show marked)
};

void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.name; }

bool Crossing(const ContrastCase& c, gfx::Color a, gfx::Color b) {
    return std::any_of(c.crossings.begin(), c.crossings.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
}

class HighContrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(HighContrast, EveryColourPairDrawnIsAtLeastThreeToOne) {
    const ContrastCase& c = GetParam();
    tools::RenderRequest req;
    req.demo = c.demo;
    req.page = {640, 442};
    req.time = 1000;
    req.sets = c.sets;
    req.answers = c.answers;
    req.until = c.until;
    req.contrast = core::Contrast::High;
    req.aids = c.aids;
    if (!c.events.empty()) {
        std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/examples/" + c.events);
        ASSERT_TRUE(in) << c.events;
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_TRUE(tools::ParseEvents(text.str(), &req.events, &error)) << error;
    }
    const tools::RenderResult r = tools::Render(req);
    core::UseContrast(core::Contrast::Classic);
    core::UseTeachingAids(false);
    ASSERT_NE(r.status, tools::RenderResult::Usage) << r.message;
    const gfx::Bitmap& b = r.picture;
    ASSERT_EQ(b.Width(), 640);
    const gfx::Color ground = c.dark ? High().darkGround : High().ground;
    ASSERT_EQ(b.At(b.Width() - 3, b.Height() - 3), ground);

    // The texts, against the ground they are written on (erasures are in the ground colour).
    ASSERT_FALSE(r.texts.empty());
    for (const auto& t : r.texts) {
        if (t.color == ground) continue;
        EXPECT_GE(ContrastRatio(t.color, ground), 3.0)
            << "\"" << t.text << "\" in " << Name(t.color) << " on " << Name(ground);
    }
    // The pixels: no colour from outside the palette, and every two neighbours that differ
    // at 3:1 or more, crossings of curves aside.
    const std::vector<gfx::Color> roles = Roles(High());
    std::map<std::pair<uint32_t, uint32_t>, int> pairs;
    std::map<uint32_t, int> used;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const gfx::Color p = b.At(x, y);
            ++used[p.Packed()];
            const gfx::Color right = x + 1 < b.Width() ? b.At(x + 1, y) : p;
            const gfx::Color below = y + 1 < b.Height() ? b.At(x, y + 1) : p;
            for (gfx::Color q : {right, below}) {
                if (q == p) continue;
                ++pairs[std::minmax(p.Packed(), q.Packed())];
            }
        }
    }
    for (const auto& [packed, n] : used) {
        const gfx::Color p = gfx::Color::FromPacked(packed);
        EXPECT_NE(std::find(roles.begin(), roles.end(), p), roles.end()) << Name(p) << " on " << n << " pixels";
    }
    EXPECT_GT(used.size(), 1u) << "nothing drawn";
    for (const auto& [pq, n] : pairs) {
        const gfx::Color p = gfx::Color::FromPacked(pq.first), q = gfx::Color::FromPacked(pq.second);
        if (Crossing(c, p, q)) continue;
        EXPECT_GE(ContrastRatio(p, q), 3.0) << Name(p) << " next to " << Name(q) << " at " << n << " places";
    }
}

std::vector<std::pair<std::string, std::string>> Sets(std::initializer_list<std::pair<std::string, std::string>> l) {
    return l;
}

const core::Palette& H = High();
const ContrastCase kCases[] = {
    {"binomial", "binomial", Sets({{"m_fProbLeft", "0.3"}})},
    {"binomial_mid_run", "binomial", Sets({{"m_fProbLeft", "0.5"}}), {}, "", 4000},
    {"binomial_spinner", "binomial-spinner", Sets({{"m_nProbChoice", "1"}}), {}, "spinners.events"},
    {"binomial_spinner_mid_spin", "binomial-spinner", Sets({{"m_nProbChoice", "1"}}), {}, "spinners.events", 4200},
    {"complete_means", "complete-means", Sets({{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}})},
    {"complete_means_mid_run", "complete-means", Sets({{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}}), {}, "", 3000},
    {"central_limit", "central-limit", Sets({{"m_nSamples", "10000"}, {"m_nSampleSize", "4"}, {"m_nShape", "0"}})},
    {"central_limit_sample_marked",
     "central-limit",
     Sets({{"m_nSamples", "10000"}, {"m_nSampleSize", "4"}, {"m_nShape", "0"}}),
     {},
     "",
     6000,
     false,
     {},
     true},
    {"complete_means_sample_marked",
     "complete-means",
     Sets({{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}}),
     {},
     "",
     3000,
     false,
     {},
     true},
    {"zentral_limit", "zentral-limit", Sets({{"m_nSamples", "10000"}, {"m_nSampleSize", "16"}, {"m_nShape", "2"}})},
    {"students_t",
     "students-t",
     Sets({{"m_nSamples", "10000"}, {"m_nSampleSize", "3"}, {"m_nShape", "3"}}),
     {},
     "",
     std::nullopt,
     false,
     {{H.overlay, H.mark}}},
    {"variance", "variance", Sets({{"m_nSamples", "10000"}, {"m_nSampleSize", "5"}, {"m_nShape", "3"}})},
    {"alpha", "alpha", Sets({{"m_nDistribution", "1"}, {"m_nTails", "1"}})},
    {"power",
     "power",
     Sets({{"m_fSampleSize", "9"}}),
     {},
     "",
     std::nullopt,
     false,
     {{H.overlay, H.board}, {H.overlay, H.accent}, {H.board, H.accent}}},
    {"correlation", "correlation", {}, {}, "correlation.events"},
    {"regression", "regression", {}, {}, "regression.events"},
    {"anova", "anova", {}, {fw::IDNO}, "anova.events", std::nullopt, true},
    {"anova_target_moving", "anova", {}, {fw::IDNO}, "anova.events", 9000, true},
    {"anova2", "anova2", {}, {fw::IDNO}, "anova2.events", std::nullopt, true},
    {"central_spinner", "central-spinner", Sets({{"m_nSamples", "20"}, {"m_nShape", "0"}}), {}, "spinners.events"},
    {"central_spinner_mid_spin",
     "central-spinner",
     Sets({{"m_nSamples", "20"}, {"m_nShape", "0"}}),
     {},
     "spinners.events",
     4200},
    // The intervals that cover cross the mean's line.
    {"confidence",
     "confidence",
     Sets({{"m_nSamples", "100"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}}),
     {},
     "",
     std::nullopt,
     false,
     {{H.ink, H.accent}},
     false},
    {"confidence_sample_marked",
     "confidence",
     Sets({{"m_nSamples", "100"}, {"m_nShape", "4"}, {"m_nMethod", "2"}, {"m_dProb", "0.1"}}),
     {},
     "",
     26000,
     false,
     {{H.ink, H.accent}},
     true},
    // The interval's ends run up through the dots, the t interval across them.
    {"bootstrap",
     "bootstrap",
     Sets({{"m_nDataSet", "1"}, {"m_lResamples", "300"}}),
     {},
     "inference.events",
     std::nullopt,
     false,
     {{H.miss, H.ink}, {H.board, H.miss}, {H.board, H.ink}, {H.observed, H.ink}, {H.observed, H.miss}},
     true},
    {"bootstrap_resample_lit", "bootstrap", Sets({{"m_nDataSet", "2"}}), {}, "", 1000},
    // The observed difference's lines run up through the dots.
    {"randomization",
     "randomization",
     Sets({{"m_nDataSet", "0"}, {"m_lShuffles", "500"}}),
     {},
     "inference.events",
     std::nullopt,
     false,
     {{H.observed, H.ink}, {H.observed, H.miss}},
     true},
    {"randomization_labels_dealt", "randomization", Sets({{"m_nDataSet", "1"}}), {}, "", 1000},
};

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, HighContrast, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// --- Colour-blind safety ---------------------------------------------------------------

double Linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
uint8_t Encoded(double l) {
    l = std::clamp(l, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return uint8_t(std::lround(c * 255));
}
// Protanopia and deuteranopia as a dichromat sees them (Vienot, Brettel and Mollon 1999).
gfx::Color Dichromat(gfx::Color c, bool protan) {
    const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    const double m = protan ? 0.11238 : 0.29275, n = 1 - m, k = protan ? 0.00401 : -0.02234;
    const double rg = m * r + n * g;
    return gfx::RGB(Encoded(rg), Encoded(rg), Encoded(k * r - k * g + b));
}
double Distance(gfx::Color a, gfx::Color b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}
// Two colours a dichromat still tells apart: they stay far apart in either deficiency.
bool SafeForColourBlindness(gfx::Color a, gfx::Color b) {
    return Distance(Dichromat(a, true), Dichromat(b, true)) >= 60 &&
           Distance(Dichromat(a, false), Dichromat(b, false)) >= 60;
}

TEST(HighContrastPalette, NoTwoColoursAreToldApartByRedAgainstGreenAlone) {
    // The check itself: a red and a green of one lightness fall together, and the classic
    // red ball on the green board is only just apart.
    EXPECT_FALSE(SafeForColourBlindness(gfx::RGB(200, 90, 0), gfx::RGB(110, 130, 0)));
    EXPECT_FALSE(SafeForColourBlindness(gfx::RGB(192, 0, 0), gfx::RGB(0, 168, 0)));
    const std::vector<gfx::Color> roles = Roles(High());
    for (size_t i = 0; i < roles.size(); ++i) {
        for (size_t j = i + 1; j < roles.size(); ++j) {
            if (roles[i] == roles[j]) continue;
            EXPECT_TRUE(SafeForColourBlindness(roles[i], roles[j])) << Name(roles[i]) << " and " << Name(roles[j]);
        }
    }
}

TEST(HighContrastPalette, ContrastRatioIsTheAccessibilityGuidelinesOne) {
    // Black on white is 21:1, a colour on itself 1:1, and the classic overlay on its grey
    // the 1.43:1 that a projector loses.
    EXPECT_DOUBLE_EQ(ContrastRatio(gfx::RGB(0, 0, 0), gfx::RGB(255, 255, 255)), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(gfx::RGB(80, 80, 80), gfx::RGB(80, 80, 80)), 1.0);
    const core::Palette& classic = core::PaletteFor(core::Contrast::Classic);
    EXPECT_NEAR(ContrastRatio(classic.overlay, classic.ground), 1.43, 0.01);
}

}  // namespace
