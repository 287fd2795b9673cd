// A start of its own for the font choice tests: prints the file chosen for Arial, regular
// and bold, and whether fontconfig was asked, as "FILE FILE asked|kept".
#include <cstdio>
#include <mutex>

#include "gfx/font_choices.h"
#include "gfx/font_face.h"

int main() {
    std::lock_guard lock(gfx::FontMutex());
    for (int weight : {400, 700}) {
        gfx::LogFont lf;
        lf.faceName = "Arial";
        lf.weight = weight;
        const auto face = gfx::MatchFace(lf);
        std::printf("%s ", face ? face->Path().c_str() : "none");
    }
    std::printf("%s\n", gfx::FontChoicesAskedFontconfig() ? "asked" : "kept");
    return 0;
}
