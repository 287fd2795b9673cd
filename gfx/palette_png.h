#pragma once
#include <cstdio>

#include "gfx/bitmap.h"

namespace gfx {

// Writes a picture of at most 256 colours as an indexed PNG of 1, 2, 4 or 8 bits a pixel (the
// fewest that hold its colours), with a deflate encoder of its own that tries the picture's
// runs and the row above before it searches. The colours are the pixels' low 24 bits, in order
// of first appearance. False, with nothing written, when the picture has more colours; else
// true, with *err 0 or the errno of the write that failed. The picture must not be empty.
bool WritePalettePng(const Bitmap& bitmap, FILE* file, int* err);

}  // namespace gfx
