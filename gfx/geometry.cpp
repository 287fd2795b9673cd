/*
 * Splits the text at its first x and parses both halves strictly, giving a Size only when both
 * pass.
 */
#include "gfx/geometry.h"

#include <charconv>

namespace gfx {

std::optional<Size> ParseSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits, int* v) {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        // Leftover characters fail: in "640x480x2" the second side stops after 480.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    int w = 0, h = 0;
    if (!side(text.substr(0, x), &w) || !side(text.substr(x + 1), &h)) return std::nullopt;
    // from_chars accepts a minus sign, so "-5x10" gets this far.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return Size{w, h};
}

}  // namespace gfx
