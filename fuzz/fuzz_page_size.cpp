// Any --page or --window entry: taken only as two whole numbers from 1 to 16384 that read
// back as they were written, or refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/geometry.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<gfx::Size> s = gfx::ParseSize(text);
    if (!s) return 0;
    Check(s->cx >= 1 && s->cx <= 16384 && s->cy >= 1 && s->cy <= 16384, "a side out of range");
    const std::optional<gfx::Size> again = gfx::ParseSize(std::to_string(s->cx) + "x" + std::to_string(s->cy));
    Check(again && again->cx == s->cx && again->cy == s->cy, "a size that does not read back");
    for (char c : text) Check((c >= '0' && c <= '9') || c == 'x' || c == 'X', "a stray character taken");
    return 0;
}
