/*
 * Holds Format and FormatDialogReal to three kinds of reference: tables of literal results,
 * snprintf, and FormatExact on the same arguments. Format takes an exact decimal tie away from
 * zero where glibc goes to the even digit, so the comparison with snprintf first finds out from a
 * value's exact digits whether it is a tie, and then chooses what to expect. The comparisons with
 * FormatExact need no such split, as both sides must give the same text. The random tests use
 * fixed seeds, so a failing value turns up again on the next run.
 */
#include "fw/format.h"

#include "fw/format_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using fw::Format;
using fw::FormatDialogReal;
using fw::detail::FormatExact;

// Both strings are computed while a Case is built, so a table of them has made all its Format
// calls before its first check. `call` keeps the source text of the arguments for the failure
// message.
struct Case {
    std::string expected;
    std::string actual;
    const char* call;
};

// The # operator takes the arguments as they are spelled, so a failure shows the pattern and the
// expressions of the call, not their values.
#define CASE(expected, ...) \
    Case { expected, Format(__VA_ARGS__), #__VA_ARGS__ }
// Format against its path without shortcuts, on the same arguments.
#define SAME(...) \
    Case { FormatExact(__VA_ARGS__), Format(__VA_ARGS__), #__VA_ARGS__ }

TEST(Format, MatchesTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Whether a row is a tie depends on the stored double. 0.125 is exact, so "%.2f" sees a true
    // half and gives 0.13, but 2.675 is stored a little below its decimal spelling and gives 2.67.
    // The short conversions keep the low 16 bits: 70000 - 65536 = 4464.
    const Case cases[] = {
        // Exact ties go away from zero.
        CASE("13", "%.0f", 12.5),
        CASE(" 2.3", "%4.1f", 2.25),
        CASE("0.13", "%.2f", 0.125),
        CASE("-3", "%.0f", -2.5),
        CASE("1", "%.0f", 0.5),
        CASE("3", "%.0f", 2.5),
        CASE("2", "%.0f", 1.5),
        CASE("0.3", "%.1f", 0.25),
        CASE("0.063", "%.3f", 0.0625),
        CASE("-2.3", "%4.1f", -2.25),
        // Carries.
        CASE("10", "%.0f", 9.5),
        CASE("100", "%3.0f", 99.5),
        CASE("-1", "%.0f", -0.5),
        CASE("10.0", "%.1f", 9.96),
        CASE("1000.00", "%.2f", 999.996),
        // Near ties are correctly rounded on the binary value.
        CASE("1.64", "%1.2f", 1.645f),
        CASE("2.67", "%.2f", 2.675),
        CASE("12", "%.0f", std::nextafter(12.5, 0.0)),
        CASE("13", "%.0f", std::nextafter(12.5, 20.0)),
        CASE("0", "%.0f", std::nextafter(0.5, 0.0)),
        CASE("0.3", "%.1f", 0.35),
        CASE("1.000", "%.3f", 1.0005),
        CASE("0.1", "%.1f", 0.1f),
        // Negative zero and small negatives keep their sign as glibc does.
        CASE("-0.00", "%.2f", -0.0),
        CASE("-0.0", "%.1f", -0.04),
        CASE("-0", "%.0f", -0.4),
        CASE("-0", "%g", -0.0),
        // Width and flags after rounding.
        CASE(" 4.00", "%5.2f", 4.0),
        CASE("+1.25", "%+5.2f", 1.25),
        CASE("-0.40", "%+5.2f", -0.4),
        CASE("10", "%2.0f", 10.0),
        CASE("  0", "%3.0f", 0.0),
        CASE("2.3   |", "%-6.1f|", 2.25),
        CASE("-002.3", "%06.1f", -2.25),
        CASE("+002.3", "%+06.1f", 2.25),
        CASE(" 2.3", "% .1f", 2.25),
        CASE("3.", "%#.0f", 2.5),
        CASE("   0.13", "%*.*f", 7, 2, 0.125),
        CASE("2.3   |", "%*.1f|", -6, 2.25),
        CASE("0.125000", "%.*f", -1, 0.125),
        CASE("2.250000", "%lf", 2.25),
        CASE("2.250000", "%F", 2.25),
        // Exponent style.
        CASE("3e+00", "%.0e", 2.5),
        CASE("1.3e+00", "%.1e", 1.25),
        CASE("1e+01", "%.0e", 9.5),
        CASE("6.3e-02", "%.1e", 0.0625),
        CASE("3.e+00", "%#.0e", 2.5),
        CASE("0.000E+00", "%.3E", 0.0),
        CASE("1.000000e+100", "%e", 1e100),
        CASE("-1.250000e-300", "%e", -1.25e-300),
        CASE("4.940656e-324", "%e", std::numeric_limits<double>::denorm_min()),
        CASE("  1.2346E+04", "%12.4E", 12345.6),
        // General style.
        CASE("0.5", "%g", 0.5),
        CASE("3", "%.1g", 2.5),
        CASE("0.3", "%.1g", 0.25),
        CASE("0.13", "%.2g", 0.125),
        CASE("1e+02", "%.2g", 99.5),
        CASE("1.23457e+06", "%g", 1234567.0),
        CASE("100000", "%g", 100000.0),
        CASE("1e+06", "%g", 1e6),
        CASE("0.0001", "%g", 0.0001),
        CASE("1e-05", "%g", 0.00001),
        CASE("1.00000", "%#g", 1.0),
        CASE("1.00", "%#.3g", 1.0),
        CASE("1E-10", "%G", 1e-10),
        CASE("0", "%g", 0.0),
        CASE("  1.23e+03", "%10.3g", 1234.5),
        CASE("2", "%.0g", 2.25),
        // Not numbers, as glibc prints them.
        CASE("inf", "%f", inf),
        CASE("-inf", "%.2f", -inf),
        CASE("INF", "%F", inf),
        CASE("  nan", "%5.1f", nan),
        CASE("  inf", "%05.1f", inf),
        CASE("+inf", "%+g", inf),
        // Integers, characters, strings.
        CASE("42", "%d", 42),
        CASE("  -42", "%5d", -42),
        CASE("-42  |", "%-5d|", -42),
        CASE("00042", "%05d", 42),
        CASE("+5", "%+i", 5),
        CASE("ff FF 0xff", "%x %X %#x", 255u, 255u, 255u),
        CASE("4000000000", "%u", 4000000000u),
        CASE("-9223372036854775808", "%ld", LONG_MIN),
        CASE("1099511627776", "%lld", 1LL << 40),
        CASE("18446744073709551615", "%llu", ULLONG_MAX),
        CASE("4464", "%hd", 70000),
        CASE("1", "%hu", 65537),
        CASE("  007", "%5.3d", 7),
        CASE("abc", "%s", "abc"),
        CASE("  abc", "%5s", "abc"),
        CASE("abc  |", "%-5s|", "abc"),
        CASE("ab", "%.2s", "abc"),
        CASE("x", "%c", 'x'),
        CASE("  x", "%3c", 'x'),
        CASE("100%", "100%%"),
        CASE("7% of n=12 is 0.8", "%d%% of %s=%d is %.1f", 7, "n", 12, 0.84),
        CASE("a2.3b13c", "a%.1fb%.0fc", 2.25f, 12.5f),
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual) << c.call;
}

// Results follow "%g" with `digits` significant digits, except that the decade of 1e-5 stays in
// fixed notation: 0.00001 where "%g" writes 1e-05. From 1e-6 downwards the exponent is back. Ties
// go away from zero here too, so 2.5 at one digit gives 3.
TEST(FormatDialogReal, MatchesTable) {
    struct DialogCase {
        double value;
        int digits;
        const char* expected;
    };
    const DialogCase cases[] = {
        {1.0, 6, "1"},
        {20.0, 6, "20"},
        {2.5, 6, "2.5"},
        {0.1f, 6, "0.1"},
        {1234567.0, 6, "1.23457e+06"},
        {1e7, 6, "1e+07"},
        {1e-7, 6, "1e-07"},
        {1e-6, 6, "1e-06"},
        {1e-5, 6, "0.00001"},
        {1.5e-5, 6, "0.000015"},
        {0.0, 6, "0"},
        {-2.5, 6, "-2.5"},
        {123456.0, 6, "123456"},
        {2.5, 1, "3"},
        {-0.125, 2, "-0.13"},
        {3.14159, 3, "3.14"},
        {1.0 / 3.0, 6, "0.333333"},
        {100.0, 2, "1e+02"},
        {99.5, 2, "1e+02"},
        {0.1f, 9, "0.100000001"},
    };
    for (const DialogCase& c : cases)
        EXPECT_EQ(c.expected, FormatDialogReal(c.value, c.digits)) << c.value << " " << c.digits;
    // Leaving out the digits must mean six, as in the row for 1/3 above.
    EXPECT_EQ("0.333333", FormatDialogReal(1.0 / 3.0));
}

template <class Real>
std::string Glibc(const char* fmt, Real v) {
    // Must hold the longest text asked for: the largest double has 309 digits before the point,
    // and ExactDigits adds the point and 1100 decimals. snprintf would cut a longer text without
    // any sign of it here.
    char buf[2048];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The same format for a long double argument.
std::string WithL(const char* fmt) {
    // The L belongs right before the conversion letter, so "%8.3f" becomes "%8.3Lf". The pattern
    // must contain one of these letters, as insert throws std::out_of_range when find_first_of
    // returns npos.
    std::string f = fmt;
    return f.insert(f.find_first_of("fFeEgG"), "L");
}

// Digit `index` of `digits` is 5 and everything after it is 0.
bool TieAt(const std::string& digits, size_t index) {
    // For 0.125 at two decimals the digits are "125000..." and index 2 holds the 5 with only zeros
    // behind it: a tie. For 2.675 they begin "67499", so index 2 holds a 4 and there is none.
    if (index >= digits.size() || digits[index] != '5') return false;
    return digits.find_first_not_of('0', index + 1) == std::string::npos;
}

// Neither string has a sign, point or exponent. For 0.0625 the fraction begins "0625" and keeps
// its leading zero, while the significant digits begin "625"; zeros fill up both.
struct Exact {
    std::string fraction;     // every fraction digit of |v|
    std::string significant;  // every significant digit of |v|
};

// 1100 decimals write out any double in full, since the smallest, 2^-1074, has 1074 of them. An
// infinity or NaN has no '.', so npos + 1 wraps to 0 and the fraction becomes the word itself;
// callers must test isfinite before they read the result as digits.
Exact ExactDigits(long double v) {
    Exact e;
    std::string f = Glibc("%.1100Lf", std::fabs(v));
    e.fraction = f.substr(f.find('.') + 1);
    std::string s = Glibc("%.1100Le", std::fabs(v));
    e.significant = s.substr(0, 1) + s.substr(2, s.find('e') - 2);
    return e;
}

// A value that is no tie must print as glibc prints it. For a tie the expected text comes from
// glibc too, but for a long double one step further from zero: 2.5 with "%.0f" gives "2" there,
// while the value just above 2.5 gives "3", which Format must return for 2.5 itself.
TEST(Format, AgreesWithGlibcExceptOnTies) {
    // `style` and `precision` repeat what `fmt` says, because the tie check needs them as values.
    // They must be changed together: the style is lower case even for "%F", and the precision is 6
    // where the pattern names none.
    struct RandomFormat {
        const char* fmt;
        char style;
        int precision;
    };
    const RandomFormat formats[] = {
        {"%f", 'f', 6},        {"%.0f", 'f', 0},  {"%.1f", 'f', 1},  {"%.2f", 'f', 2},    {"%8.3f", 'f', 3},
        {"%-9.2f|", 'f', 2},   {"%+.3f", 'f', 3}, {"% .1f", 'f', 1}, {"%010.2f", 'f', 2}, {"%#.0f", 'f', 0},
        {"%F", 'f', 6},        {"%e", 'e', 6},    {"%.0e", 'e', 0},  {"%.2e", 'e', 2},    {"%12.4E", 'e', 4},
        {"%-+13.1e|", 'e', 1}, {"%g", 'g', 6},    {"%.1g", 'g', 1},  {"%.3g", 'g', 3},    {"%#.4g", 'g', 4},
        {"%10.2G", 'g', 2},    {"%.0g", 'g', 0},  {"%#g", 'g', 6},
    };
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> exponent(-8, 8);
    std::uniform_int_distribution<int> shift(0, 12);
    std::uniform_int_distribution<long> integer(-200000, 200000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Kind 0 takes raw bits, so infinities, NaNs and denormals turn up as well. Kind 2 divides an
    // integer by a power of two, as in 5 / 2 = 2.5, which makes exact halves common. Kind 3
    // divides by a power of ten, as in 2675 / 1000, which mostly lands just beside a half. The
    // default kind widens a float.
    auto next = [&]() -> double {
        switch (kind(rng)) {
            case 0: return std::bit_cast<double>(rng());
            case 1: return unit(rng) * std::pow(10.0, exponent(rng));
            case 2: return std::ldexp(static_cast<double>(integer(rng)), -shift(rng));  // many ties
            case 3: return integer(rng) / std::pow(10.0, shift(rng) % 5);               // near ties
            default: return static_cast<float>(unit(rng) * std::pow(10.0, exponent(rng)));
        }
    };
    int ties = 0, tiesChanged = 0, others = 0;
    for (int i = 0; i < 4000; ++i) {
        double v = next();
        Exact exact = ExactDigits(v);
        for (const RandomFormat& f : formats) {
            size_t index = f.precision;  // the first digit dropped
            const std::string* digits = &exact.fraction;
            if (f.style != 'f') {
                // "%e" writes one digit before the point, so the first dropped digit is one
                // further on than the precision. "%g" counts all significant digits and takes a
                // precision of 0 as 1.
                index = f.style == 'e' ? f.precision + 1 : std::max(f.precision, 1);
                digits = &exact.significant;
            }
            bool tie = std::isfinite(v) && v != 0 && TieAt(*digits, index);
            std::string ours = Format(f.fmt, v);
            std::string glibc = Glibc(f.fmt, v);
            if (!tie) {
                ++others;
                ASSERT_EQ(glibc, ours) << f.fmt << " of " << Glibc("%.17g", v);
                continue;
            }
            // A value a hair away from zero past the tie, which glibc rounds away.
            long double away = std::nextafter(static_cast<long double>(v), std::copysign(INFINITY, v));
            Exact awayExact = ExactDigits(away);
            const std::string& awayDigits = f.style == 'f' ? awayExact.fraction : awayExact.significant;
            // The neighbour can stand in for v only if its digits up to and including the 5 are
            // unchanged. Otherwise the pair is left out and counts neither as a tie nor as another
            // value.
            if (awayDigits.compare(0, index + 1, *digits, 0, index + 1) != 0) continue;
            ++ties;
            // Only some ties tell the two rules apart: 2.5 gives 3 here and 2 in glibc, but 1.5
            // gives 2 under both.
            if (ours != glibc) ++tiesChanged;
            ASSERT_EQ(Glibc(WithL(f.fmt).c_str(), away), ours) << f.fmt << " of " << Glibc("%.17g", v);
        }
    }
    // These floors keep the test from passing on nothing, for instance if the tie check found no
    // ties or took too many values for one.
    EXPECT_GT(others, 50000);
    EXPECT_GT(ties, 1000);
    EXPECT_GT(tiesChanged, 300);
}

// Values where a shortcut could go wrong: exact halves and their neighbours, negative zero,
// the smallest and largest doubles, and the edges of 64-bit digits at each precision.
std::vector<double> EdgeValues() {
    std::vector<double> v = {0.125,        2.675,
                             0.5,          1.5,
                             2.5,          12.5,
                             2.25,         9.5,
                             99.5,         99.995,
                             0.045,        1.0005,
                             0.0625,       1.0 / 3.0,
                             0.1,          123456789.987654321,
                             0.0,          std::numeric_limits<double>::denorm_min(),
                             DBL_MIN,      DBL_MAX,
                             0x1p52 + 0.5, 0x1p53,
                             0x1p53 + 2,   0x1p63,
                             0x1p64,       1e18,
                             1.8e19,       1e19};
    // 0.5 / p10 lies at or beside a half at that many decimals: 0.005 for "%.2f". 0x1p64 / p10 is
    // where the value scaled by p10 reaches 2^64, about 1.8e17 for two decimals. Powers of ten up
    // to 1e20 are exact in a double, so the last pass does run.
    for (double p10 = 1; p10 <= 1e20; p10 *= 10) {
        v.push_back(0x1p64 / p10);
        v.push_back(0.5 / p10);
        v.push_back(0x1p53 / p10);
        v.push_back((0x1p52 + 0.5) / p10);
    }
    const size_t base = v.size();
    // `base` is fixed beforehand because the loop grows the vector it reads. Indices stay valid
    // when push_back reallocates, where iterators would not. The step up from DBL_MAX is infinity.
    for (size_t i = 0; i < base; ++i) {
        v.push_back(std::nextafter(v[i], 0.0));
        v.push_back(std::nextafter(v[i], INFINITY));
    }
    // Negating comes after the neighbours are added, so negative values get theirs too, and 0.0
    // yields -0.0.
    for (size_t i = 0, n = v.size(); i < n; ++i) v.push_back(-v[i]);
    v.push_back(INFINITY);
    v.push_back(-INFINITY);
    v.push_back(std::numeric_limits<double>::quiet_NaN());
    v.push_back(-std::numeric_limits<double>::quiet_NaN());
    return v;
}

TEST(Format, AgreesWithExactPathOnEdgeReals) {
    const char* formats[] = {"%f",       "%.0f",  "%.1f",    "%.2f",     "%.3f",  "%.9f",  "%.10f",
                             "%.17f",    "%.19f", "%.20f",   "%.25f",    "%#.0f", "%#.2f", "%+08.2f",
                             "%-+9.1f|", "% .3f", "%012.0f", "%- 7.0f|", "%5.2F", "%e",    "%.0e",
                             "%#.3e",    "%+.2E", "%g",      "%.3g",     "%#g",   "%.0G",  "%.17g"};
    for (double v : EdgeValues()) {
        for (const char* f : formats) {
            Case c = SAME(f, v);
            ASSERT_EQ(c.expected, c.actual) << f << " of " << Glibc("%.17g", v);
        }
        // A negative '*' width means left-justified in its absolute value, and a negative
        // precision counts as none given, which is six decimals. Width -7 with precision 1 turns
        // 2.25 into "2.3" and four spaces.
        for (int width : {-30, -7, 0, 1, 6, 30}) {
            for (int precision : {-1, 0, 1, 2, 5, 9, 19, 22}) {
                Case c = SAME("%*.*f", width, precision, v);
                ASSERT_EQ(c.expected, c.actual) << width << "." << precision << " of " << Glibc("%.17g", v);
                // With a negative width the '-' it implies overrides the 0 flag, so the padding is
                // spaces on the right, not zeros.
                Case z = SAME("%0+*.*f", width, precision, v);
                ASSERT_EQ(z.expected, z.actual) << width << "." << precision << " of " << Glibc("%.17g", v);
            }
        }
    }
    // Long doubles and floats as the program passes them.
    const Case cases[] = {
        SAME("%.2Lf", 0.125L), SAME("%6.1Lf", -2.25L), SAME("%.0Lf", 1e30L),
        SAME("%.2f", 1.645f),  SAME("%.1f", 0.35f),    SAME("%5.2f|%+.0f", 2.675f, -12.5f),
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual) << c.call;
}

TEST(Format, AgreesWithExactPathOnOtherConversions) {
    // Odd and broken patterns on purpose: they must come out as the C library leaves them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    const Case cases[] = {
        SAME("%d", INT_MIN),
        SAME("%d", INT_MAX),
        SAME("%+d", 0),
        SAME("% d", 5),
        SAME("% d|% d", -5, 0),
        SAME("%05d", -42),
        SAME("%-6d|", -42),
        SAME("%-06d|", 42),
        SAME("%+05i", 42),
        SAME("%1d", 12345),
        SAME("%hd", 70000),
        SAME("%hd", -32769),
        SAME("%+hd", 32767),
        SAME("%hhd", 200),
        SAME("%hu", -1),
        SAME("%hhu", 300),
        SAME("%u", 4294967295u),
        SAME("%+u % u", 5u, 6u),
        SAME("%08u", 123u),
        SAME("%ld", LONG_MIN),
        SAME("%ld", LONG_MAX),
        SAME("%-22ld|", LONG_MIN),
        SAME("%lld", LLONG_MIN),
        SAME("%llu", ULLONG_MAX),
        SAME("%lu", 0ul),
        SAME("%zd", std::ptrdiff_t(-3)),
        SAME("%zu", SIZE_MAX),
        SAME("%td", PTRDIFF_MIN),
        SAME("%jd", INTMAX_MIN),
        SAME("%ju", UINTMAX_MAX),
        SAME("%*d", -5, 3),
        SAME("%*d", 8, -3),
        SAME("%0*d", 8, -3),
        SAME("%5.3d", 7),
        SAME("%.0d", 0),
        SAME("%-8.4d|", -12),
        SAME("%x %X %#x %o", 255u, 255u, 255u, 8u),
        SAME("%#o %#x", 0u, 0u),
        SAME("%s", "abc"),
        SAME("%.2s", "abc"),
        SAME("%-5s|", "ab"),
        SAME("%5s|%s", "", ""),
        SAME("%*s|", -4, "ab"),
        SAME("%.*s", 1, "xyz"),
        SAME("%c", 'x'),
        SAME("%-3c|", 'y'),
        SAME("%3c", 'z'),
        SAME("%c", 0),
        SAME("%5%"),
        SAME("100%%"),
        SAME("abc%"),
        SAME("%q"),
        SAME("a%-"),
        SAME("plain text"),
        SAME(""),
        SAME("%d%s%.1f%c", 1, "b", 2.25, 'c'),
    };
#pragma GCC diagnostic pop
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual) << c.call;
}

// Random reals, many of them halves or a step beside one, in every fixed width, precision
// and flag; and random integers of every length.
TEST(Format, AgreesWithExactPathOnRandomArguments) {
    std::mt19937_64 rng(20261223);
    // -1 stands for no precision, and 21 goes past the 20 digits of the largest 64-bit integer.
    std::uniform_int_distribution<int> kind(0, 3), precision(-1, 21), width(-14, 14), step(-1, 1);
    std::uniform_int_distribution<int> digits(0, 19), binary(-60, 70);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto real = [&]() -> double {
        switch (kind(rng)) {
            case 0: return std::bit_cast<double>(rng());
            case 1: {  // a step beside a half at a precision
                // With p10 = 100 and k = 12 this gives 12.5 / 100 = 0.125, a half at two decimals.
                const double p10 = std::pow(10.0, digits(rng) % 10);
                const double k = std::floor(unit(rng) * std::pow(10.0, digits(rng)));
                double v = (k + 0.5) / p10;
                // The step is applied only when it is not 0, because 0 * INFINITY is NaN and
                // nextafter would then return NaN.
                if (const int s = step(rng)) v = std::nextafter(v, s * INFINITY);
                return rng() % 2 ? v : -v;
            }
            // The shift leaves 53 bits, which a double holds exactly, so ldexp scales them to
            // below 2^binary without rounding in the normal range.
            case 2: return std::ldexp(static_cast<double>(rng() >> 11), binary(rng) - 53);  // ties
            default: return (unit(rng) - 0.5) * std::pow(10.0, digits(rng) - 6);
        }
    };
    const char* reals[] = {"%*.*f|",    "%-*.*f|", "%+*.*f|",  "% *.*f|", "%0*.*f|", "%#*.*f|",
                           "%-+0*.*f|", "%*.*e|",  "%+0*.*E|", "%*.*g|",  "%#*.*G|"};
    for (int i = 0; i < 20000; ++i) {
        const double v = real();
        for (const char* f : reals) {
            // Drawn before SAME, which writes its arguments into two calls: width(rng) inside it
            // would give each side a different number.
            const int w = width(rng), p = precision(rng);
            const Case c = SAME(f, w, p, v);
            ASSERT_EQ(c.expected, c.actual) << f << " " << w << " " << p << " of " << Glibc("%.17g", v);
        }
    }
    const char* integers[] = {"%*d|", "%-*ld|", "%+*lld|", "% 0*hd|", "%0*hhd|",
                              "%*u|", "%-*lu|", "%0*hu|",  "%+*zd|",  "%*ju|"};
    for (int i = 0; i < 4000; ++i) {
        // The random shift spreads the values over all lengths. Unshifted 64-bit numbers would
        // nearly all have 19 or 20 digits.
        const uint64_t bits = rng() >> (rng() % 64);
        const int64_t n = rng() % 2 ? int64_t(bits) : -int64_t(bits);
        const int w = width(rng);
        // Each value is cast to the type its conversion reads from the variable arguments. The h
        // and hh forms take an int as well, since shorter types are promoted, and narrow it while
        // formatting.
        const Case cases[] = {SAME(integers[0], w, int(n)),
                              SAME(integers[1], w, long(n)),
                              SAME(integers[2], w, (long long)n),
                              SAME(integers[3], w, int(n)),
                              SAME(integers[4], w, int(n)),
                              SAME(integers[5], w, unsigned(n)),
                              SAME(integers[6], w, (unsigned long)n),
                              SAME(integers[7], w, unsigned(n)),
                              SAME(integers[8], w, std::ptrdiff_t(n)),
                              SAME(integers[9], w, uintmax_t(n))};
        for (const Case& c : cases) ASSERT_EQ(c.expected, c.actual) << c.call << " " << w << " of " << n;
    }
}

}  // namespace
