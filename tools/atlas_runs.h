#pragma once
#include <cstdint>
#include <vector>

namespace tools {

// The runs whose glyphs make the web page's atlas (kivo-font-atlas): every demonstration
// with its default settings, plain and with the teaching aids in each language.
void DrawAtlasRuns();

// The characters the atlas holds at every size it has: numbers and names change with the
// settings, so the printable Latin-1 set and a few punctuation marks.
std::vector<uint32_t> AtlasCharacters();

}  // namespace tools
