#pragma once
#include <cstdio>
#include <string>

#include "gfx/bitmap.h"

namespace gfx {

// Writes an 8-bit PNG: indexed for up to 256 colours, else RGB. Returns false and sets *error
// on failure. The file appears under its name only when complete (an OutputFile).
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);
// The same into an open file; *reason says why it failed.
bool WritePng(const Bitmap& bitmap, FILE* file, std::string* reason);
// Reads an RGB(A) PNG (alpha dropped), for tests and tools.
bool ReadPng(const std::string& path, Bitmap* out, std::string* error = nullptr);

}  // namespace gfx
