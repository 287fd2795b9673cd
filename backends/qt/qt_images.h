#pragma once
#include <QIcon>
#include <QImage>

#include "gfx/bitmap.h"
#include "resources/images.h"

namespace qtui {

// A deep copy of a view's picture. Without alpha: the bitmap's top byte is not 0xFF, which
// Format_RGB32 expects, and a print preview would show such pixels as transparent.
QImage ToImage(const gfx::Bitmap& picture);

// A pixel-art resource as an image with transparency, each pixel `scale` pixels wide.
QImage ToImage(const resources::PixelArt& art, int scale = 1);
// Crisp at every device pixel ratio: whole-number enlargements, never smoothed.
QIcon ToIcon(const resources::PixelArt& art);

}  // namespace qtui
