#pragma once
#include <string>
#include <string_view>

namespace fw {

// printf for everything the program shows. Differs from the C library in one way: a
// value exactly halfway between two printable results is rounded away from zero
// ("%.0f" of 12.5 is "13", "%4.1f" of 2.25 is " 2.3"). Pass float arguments as floats
// (they are formatted from their single-precision value).
// Supports flags - + space 0 #, width, precision (also *), length h l ll,
// conversions d i u x X c s f F e E g G %.
// The pattern is looked up in the catalogue of the program's language (fw/i18n.h) and reals
// take its decimal sign; in English both are as written.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A text from outside (a file name, an option, a line of a script) as a message may show it:
// control characters and backslashes as \xNN, cut to `shown` characters with "...".
std::string Printable(std::string_view text, size_t shown);

// A real as the dialogs show it: up to `digits` significant digits, trailing zeros
// removed, and a point with no digits after it too (1.0 -> "1", 2.5 -> "2.5", 1e-7 -> "1e-07").
std::string FormatDialogReal(double value, int digits = 6);

// ASCII letters in lower case, for names set in a sentence ("Uniform" -> "uniform").
std::string Lowercase(std::string text);

}  // namespace fw
