/*
 * Holds a colour as three bytes and converts it to and from 0x00RRGGBB; RGB keeps each argument's
 * low eight bits, so 256 becomes 0.
 */
#pragma once
#include <cstdint>

namespace gfx {

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Color&) const = default;
    constexpr uint32_t Packed() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
    static constexpr Color FromPacked(uint32_t p) { return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)}; }
};

constexpr Color RGB(int r, int g, int b) { return Color{uint8_t(r), uint8_t(g), uint8_t(b)}; }

}  // namespace gfx
