#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// The faces the native build has opened, as an atlas for a build without FreeType and
// fontconfig: every glyph drawn so far, and at every size drawn so far each code point of
// `alsoAt`; with the descriptions resolved so far and the face each resolved to.
std::string ExportFontAtlas(const std::vector<uint32_t>& alsoAt);

}  // namespace gfx
