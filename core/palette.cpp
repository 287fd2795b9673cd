#include "core/palette.h"

#include <algorithm>
#include <cmath>

#include "fw/app.h"
#include "fw/i18n.h"
#include "fw/run.h"
#include "fw/view.h"

namespace core {

namespace {

constexpr Palette kClassic{
    .ground = gfx::RGB(192, 192, 192),
    .ink = gfx::RGB(0, 0, 0),
    .accent = gfx::RGB(0, 0, 180),
    .overlay = gfx::RGB(228, 228, 228),
    .mark = gfx::RGB(192, 0, 0),
    .board = gfx::RGB(0, 168, 0),
    .darkGround = gfx::RGB(0, 0, 0),
    .darkInk = gfx::RGB(228, 228, 228),
    .darkRule = gfx::RGB(192, 192, 192),
    .plotTitle = gfx::RGB(0, 0, 196),
    .plotFigure = gfx::RGB(0, 164, 0),
    .plotLine = gfx::RGB(80, 80, 80),
    .plotMark = gfx::RGB(192, 0, 0),
    .columns = gfx::RGB(0, 0, 180),
    .sample = gfx::RGB(192, 0, 0),
    .miss = gfx::RGB(192, 0, 0),
    .observed = gfx::RGB(0, 0, 180),
};

// Okabe-Ito: sky blue, vermillion, blue, yellow on black, in three luminance tiers
// (black; blue and vermillion; white, yellow and sky blue) so that a mark is at least
// 3:1 from the tier it sits on.
constexpr gfx::Color kSkyBlue = gfx::RGB(86, 180, 233), kVermillion = gfx::RGB(213, 94, 0),
                     kBlue = gfx::RGB(0, 114, 178), kYellow = gfx::RGB(240, 228, 66);
constexpr Palette kHigh{
    .ground = gfx::RGB(0, 0, 0),
    .ink = gfx::RGB(255, 255, 255),
    .accent = kSkyBlue,
    .overlay = kVermillion,
    .mark = kBlue,
    .board = kYellow,
    .darkGround = gfx::RGB(0, 0, 0),
    .darkInk = gfx::RGB(255, 255, 255),
    .darkRule = kSkyBlue,
    .plotTitle = gfx::RGB(255, 255, 255),
    .plotFigure = kYellow,
    .plotLine = kVermillion,
    .plotMark = gfx::RGB(255, 255, 255),
    .columns = gfx::RGB(255, 255, 255),
    .sample = kYellow,
    .miss = kVermillion,
    .observed = kBlue,
};

Contrast g_contrast = Contrast::Classic;

// A run keeps the colours it started with: what it erases it erases in the colour it drew,
// whenever the choice changes.
struct RunContrast : fw::RunLocal {
    explicit RunContrast(Contrast c) : contrast(c) {}
    void Enter() override {}
    void Leave() override {}
    Contrast contrast;
};

double Channel(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const char* ColourWord(gfx::Color c) {
    struct Named {
        gfx::Color colour;
        const char* word;
    };
    // Every colour of both palettes that a mark, a curve or a text is drawn in.
    static constexpr Named kWords[] = {
        {gfx::RGB(0, 0, 0), N_("black")},
        {gfx::RGB(255, 255, 255), N_("white")},
        {gfx::RGB(192, 192, 192), N_("grey")},
        {gfx::RGB(228, 228, 228), N_("light grey")},
        {gfx::RGB(80, 80, 80), N_("dark grey")},
        {gfx::RGB(192, 0, 0), N_("red")},
        {gfx::RGB(0, 168, 0), N_("green")},
        {gfx::RGB(0, 164, 0), N_("green")},
        {gfx::RGB(0, 0, 180), N_("blue")},
        {gfx::RGB(0, 0, 196), N_("blue")},
        {kSkyBlue, N_("sky blue")},
        {kVermillion, N_("vermillion")},
        {kBlue, N_("blue")},
        {kYellow, N_("yellow")},
    };
    for (const Named& n : kWords) {
        if (n.colour == c) return n.word;
    }
    return "";
}

const Palette& PaletteFor(Contrast contrast) { return contrast == Contrast::High ? kHigh : kClassic; }
const Palette& Colours() {
    if (fw::App::Exists()) {
        if (fw::Run* run = fw::App::Get().CurrentRun()) return PaletteFor(run->Local<RunContrast>(g_contrast).contrast);
    }
    return PaletteFor(g_contrast);
}
Contrast CurrentContrast() { return g_contrast; }
void UseContrast(Contrast contrast) {
    g_contrast = contrast;
    fw::View::SetStartingInk(Colours().ink);
}

double RelativeLuminance(gfx::Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

double ContrastRatio(gfx::Color a, gfx::Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace core
