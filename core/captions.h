#pragma once
#include <string>
#include <utility>

#include "gfx/surface.h"

namespace core {

// With Teaching Aids on, one line under a demonstration's title saying in plain words what
// its picture shows. Each demonstration keeps its own text beside its picture; the blanks
// are filled with the window's settings.
struct CaptionFields {
    int n = 0;         // {n}: the sample size, or the number of points
    int N = 0;         // {N}: a second count, the population's size
    std::string name;  // {name}: the population or distribution, in the words of its panel
    std::string p;     // {p}: a chance, or words that depend on a choice
    // {c1} to {c3}: the words of the colours the picture is drawn in (core::ColourWord), so
    // that a caption names them as the palette in use draws them.
    std::string c1, c2, c3;
    std::string share;  // {share}: a percentage, as the picture prints it
};

// Fields of counts ({n}, {N}) or of words ({name}, {p}).
inline CaptionFields CaptionCounts(int n, int N = 0) {
    CaptionFields f;
    f.n = n;
    f.N = N;
    return f;
}
inline CaptionFields CaptionWords(std::string name, std::string p = {}) {
    CaptionFields f;
    f.name = std::move(name);
    f.p = std::move(p);
    return f;
}

// A caption's pattern (a text marked for translation) in the program's language with its
// blanks filled; empty for none.
std::string CaptionText(const char* pattern, const CaptionFields& fields);

// The captions' font: the surface's present font, lighter, slanted, three quarters its height.
gfx::Font CaptionFont(const gfx::Surface& dc);

// Which corner of the caption's box (x, y) is.
enum class CaptionCorner { TopLeft, TopRight, BottomRight };

// With aids on, draws the caption in the current text colour with the given corner at
// (x, y), in a smaller font where it would be wider than `width` (a small window's text is
// large on its page); the font is left as it was.
void DrawCaption(gfx::Surface& dc, int x, int y, int width, const char* pattern, const CaptionFields& fields,
                 CaptionCorner corner = CaptionCorner::TopLeft);

}  // namespace core
