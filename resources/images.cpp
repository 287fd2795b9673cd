/*
 * Holds the program's toolbar pictures and icon as rows of characters and turns such a character
 * into a colour. A drawing routine takes a picture, walks its rows, skips the characters that
 * IsTransparent accepts and passes the others to PaletteColour. The pictures are built on first
 * use and shared by all callers through const references.
 */
#include "resources/images.h"

namespace resources {

// Maps a character to its palette entry by arithmetic on the character code, and has an answer for
// characters outside the palette too.
gfx::Color PaletteColour(char code) {
    // The order is the meaning: a character in a picture is an index into this array, so moving an
    // entry recolours the pictures that use it.
    static constexpr gfx::Color kPalette[16] = {
        gfx::RGB(0, 0, 0),       gfx::RGB(128, 0, 0),   gfx::RGB(0, 128, 0),   gfx::RGB(128, 128, 0),
        gfx::RGB(0, 0, 128),     gfx::RGB(128, 0, 128), gfx::RGB(0, 128, 128), gfx::RGB(192, 192, 192),
        gfx::RGB(128, 128, 128), gfx::RGB(255, 0, 0),   gfx::RGB(0, 255, 0),   gfx::RGB(255, 255, 0),
        gfx::RGB(0, 0, 255),     gfx::RGB(255, 0, 255), gfx::RGB(0, 255, 255), gfx::RGB(255, 255, 255),
    };
    // '4' gives index 4, the dark blue of the histogram bars.
    if (code >= '0' && code <= '9') return kPalette[code - '0'];
    // Letters continue after the digits: 'c' is 10 + 2 = 12, bright blue. Upper-case letters are
    // not matched and fall through.
    if (code >= 'a' && code <= 'f') return kPalette[10 + code - 'a'];
    // Anything else becomes light grey, '.' included, so ask IsTransparent before asking for a
    // colour.
    return kPalette[7];
}

// Transparency has no palette entry, hence a test of its own.
bool IsTransparent(char code) { return code == '.'; }

// clang-format off: the pictures are drawn one text row to a pixel row.
const std::vector<PixelArt>& ToolbarImages() {
    // Width and height are written apart from the rows, so a redrawn picture needs both kept in
    // step with its text. The rows are views of string literals, which last as long as the
    // program.
    static const std::vector<PixelArt> images = {
        // New document: a sheet with its corner folded.
        {16,
         15,
         {
             "................",
             "...00000000.....",
             "...0ffffff00....",
             "...0ffffff0f0...",
             "...0ffffff0ff0..",
             "...0ffffff00000.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...0ffffffffff0.",
             "...000000000000.",
             "................",
         }},
        // About: a small histogram under a bell curve, the program's own sign.
        {16,
         15,
         {
             "................",
             "......0000......",
             ".....0....0.....",
             "....0......0....",
             "....0..44..0....",
             "...0...44...0...",
             "...0..4444..0...",
             "..0...4444...0..",
             "..0..444444..0..",
             ".0...444444...0.",
             "0...44444444...0",
             "...444444444....",
             "..4444444444....",
             "0000000000000000",
             "................",
         }},
        // Context help: the pointer with a question mark.
        {16,
         15,
         {
             "0...............",
             "00.......0000...",
             "0f0.....00..00..",
             "0ff0....00..00..",
             "0fff0.......00..",
             "0ffff0.....00...",
             "0fffff0...00....",
             "0ffffff0..00....",
             "0fffffff0.00....",
             "0fffff0000......",
             "0ff0ff0...00....",
             "0f0.0ff0..00....",
             "00..0ff0........",
             "0....0ff0.......",
             ".....0000.......",
         }},
    };
    return images;
}

// The rows stand three to a source line, so read them left to right and then down: ten lines of
// three and one of two make 32.
const PixelArt& ApplicationIcon() {
    // A histogram of sample means with the normal curve over it.
    static const PixelArt icon{
        32,
        32,
        {
            "................................", "................................", "................................",
            "..............0000..............", "............00....00............", "...........0........0...........",
            "..........0..........0..........", ".........0............0.........", ".........0....4444....0.........",
            "........0.....4cc4.....0........", "........0.....4cc4.....0........", ".......0......4cc4......0.......",
            ".......0...44444cc4444..0.......", "......0....4cc44cc4cc4...0......", "......0....4cc44cc4cc4...0......",
            ".....0.....4cc44cc4cc4....0.....", ".....0.....4cc44cc4cc4....0.....", "....0...4444cc44cc4cc4444..0....",
            "....0...4cc44cc44cc4cc4cc4.0....", "...0....4cc44cc44cc4cc4cc4..0...", "...0....4cc44cc44cc4cc4cc4..0...",
            "..0.....4cc44cc44cc4cc4cc4...0..", "..0..4444cc44cc44cc4cc4cc4444.0.", ".0...4cc44cc44cc44cc4cc4cc4cc4.0",
            "0....4cc44cc44cc44cc4cc4cc4cc4..", "0....4cc44cc44cc44cc4cc4cc4cc4..", "00000000000000000000000000000000",
            "................................", "....0.......0.......0.......0...", "................................",
            "................................", "................................",
        }};
    return icon;
}

// clang-format on

}  // namespace resources
