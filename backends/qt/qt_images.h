#pragma once
#include <QIcon>
#include <QImage>

#include "resources/images.h"

namespace qtui {

// A pixel-art resource as an image with transparency, each pixel `scale` pixels wide.
QImage ToImage(const resources::PixelArt& art, int scale = 1);
// Crisp at every device pixel ratio: whole-number enlargements, never smoothed.
QIcon ToIcon(const resources::PixelArt& art);

}  // namespace qtui
