#pragma once
#include <string_view>
#include <vector>

#include "gfx/color.h"

// Small images drawn as text, one character a pixel in the 16-colour palette:
// '0'-'9' and 'a'-'f' pick a colour, '.' is transparent.
namespace resources {

struct PixelArt {
    int width = 0, height = 0;
    std::vector<std::string_view> rows;
};

// The 16-colour palette: black, the eight dark colours, light grey, dark grey, the bright
// colours, white.
gfx::Color PaletteColour(char code);
bool IsTransparent(char code);

// Bitmap resource 2: the toolbar's three 16 x 15 images, in button order (new document,
// about, context help).
const std::vector<PixelArt>& ToolbarImages();
// Icon resource 2: the application icon, 32 x 32.
const PixelArt& ApplicationIcon();

}  // namespace resources
