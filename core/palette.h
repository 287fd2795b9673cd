#pragma once
#include "gfx/color.h"
#include "gfx/pen.h"

namespace core {

enum class Contrast { Classic, High };

// The colours every demonstration draws with, by what they mean. Classic is the
// program's own look; High keeps every mark at 3:1 or more against what it is drawn on
// (black ground, Okabe-Ito hues, so nothing is told apart by red against green alone).
struct Palette {
    gfx::Color ground;      // what views are drawn on; drawing in it erases
    gfx::Color ink;         // titles, numbers, axes, histogram bars, spinner rims
    gfx::Color accent;      // populations, labels, spinner and scatter titles
    gfx::Color overlay;     // theoretical curves, pointers, shaded areas, fitted lines
    gfx::Color mark;        // a second curve, balls, marks
    gfx::Color board;       // the pegboard, the alternative's curve, r
    gfx::Color darkGround;  // the drills' field
    gfx::Color darkInk;     // the drills' texts and targets
    gfx::Color darkRule;    // the drills' narrowed-field line

    // Classic colours that share a value with another role in classic but not in high.
    gfx::Color plotTitle;   // scatter titles and scales
    gfx::Color plotFigure;  // r and the sums of squares
    gfx::Color plotLine;    // the scatter's lines
    gfx::Color plotMark;    // the mark at the means, on the line
    gfx::Color columns;     // the Central Spinner's columns, which its curve crosses
    gfx::Color sample;      // the teaching aids' marks of the sample on show
    gfx::Color miss;        // a confidence interval that misses the population mean
    gfx::Color observed;    // the observed statistic, marked on an axis the white ink crosses

    static gfx::Pen PenOf(gfx::Color c) { return gfx::Pen::Solid(c); }
};

const Palette& PaletteFor(Contrast contrast);
// The word a caption or a description uses for one of the palettes' colours, marked for
// translation: a noun as in "in red" ("light grey", "vermillion"), so that it takes no
// ending in a sentence. Empty for a colour no palette has.
const char* ColourWord(gfx::Color c);
// The palette views draw with: the one chosen when the drawing run started, or, outside a
// run, the one chosen now.
const Palette& Colours();
Contrast CurrentContrast();
void UseContrast(Contrast contrast);

// WCAG 2 relative luminance and contrast ratio (1 to 21).
double RelativeLuminance(gfx::Color c);
double ContrastRatio(gfx::Color a, gfx::Color b);

}  // namespace core
