/*
 * Checks that ParseSize turns a whole text of the form width, x, height into a Size, and yields no
 * value for anything else.
 */
#include <gtest/gtest.h>

#include <string>

#include "gfx/geometry.h"

namespace gfx {
namespace {

TEST(ParseSize, ReadsWidthByHeightEitherCase) {
    struct Case {
        const char* text;
        Size expected;
    };
    // The limits 1 and 16384 are themselves accepted, and leading zeros are dropped: "007x09" is 7
    // by 9.
    const Case cases[] = {
        {"1024x700", {1024, 700}},       {"640X442", {640, 442}}, {"1x1", {1, 1}},
        {"16384x16384", {16384, 16384}}, {"60x40", {60, 40}},     {"007x09", {7, 9}},
    };
    for (const auto& c : cases) {
        const std::optional<Size> got = ParseSize(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST(ParseSize, RefusesAnythingElse) {
    // Includes the values just past each limit, 0 and 16385, and digit runs too long for an int,
    // which must be refused and not wrap into range.
    const char* const bad[] = {
        "",        "x",         "1024",       "1024x", "x700",          "0x700",         "1024x0",  "-5x700",
        "1024x-5", "16385x700", "1024x16385", "+5x5",  " 5x5",          "5x5 ",          "5 x 5",   "5x5x5",
        "5*5",     "5,5",       "1.5x2",      "0x10",  "99999999999x5", "5x99999999999", "abcxdef",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseSize(text).has_value()) << '"' << text << '"';
}

// Only the characters given are read: a size inside a longer buffer ends where the view does.
TEST(ParseSize, ReadsOnlyTheViewGiven) {
    const std::string buffer = "800x600junk";
    // The first seven characters are "800x600"; reading on into "junk" would make the parse fail,
    // as the whole buffer does.
    EXPECT_EQ(ParseSize(std::string_view(buffer).substr(0, 7)), (Size{800, 600}));
    EXPECT_FALSE(ParseSize(buffer).has_value());
}

}  // namespace
}  // namespace gfx
