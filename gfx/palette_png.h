#pragma once
#include <cstdio>

#include "gfx/bitmap.h"

namespace gfx {

// Writes a picture of at most 256 colours as an 8-bit indexed PNG, with a deflate encoder of
// its own that takes its matches from the picture's runs and repeated rows. The colours are
// the pixels' low 24 bits, in order of first appearance. False, with nothing written, when the
// picture has more colours; else true, with *err 0 or the errno of the write that failed. The
// picture must not be empty.
bool WritePalettePng(const Bitmap& bitmap, FILE* file, int* err);

}  // namespace gfx
