#include "fw/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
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

struct Case {
    std::string expected;
    std::string actual;
    const char* call;
};

#define CASE(expected, ...) Case{expected, Format(__VA_ARGS__), #__VA_ARGS__}

TEST(Format, MatchesTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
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

TEST(FormatDialogReal, MatchesTable) {
    struct DialogCase {
        double value;
        int digits;
        const char* expected;
    };
    const DialogCase cases[] = {
        {1.0, 6, "1."},
        {20.0, 6, "20."},
        {2.5, 6, "2.5"},
        {0.1f, 6, "0.1"},
        {1234567.0, 6, "1.23457e+06"},
        {1e7, 6, "1.e+07"},
        {1e-7, 6, "1.e-07"},
        {1e-6, 6, "1.e-06"},
        {1e-5, 6, "0.00001"},
        {1.5e-5, 6, "0.000015"},
        {0.0, 6, "0."},
        {-2.5, 6, "-2.5"},
        {123456.0, 6, "123456."},
        {2.5, 1, "3."},
        {-0.125, 2, "-0.13"},
        {3.14159, 3, "3.14"},
        {1.0 / 3.0, 6, "0.333333"},
        {100.0, 2, "1.e+02"},
        {99.5, 2, "1.e+02"},
        {0.1f, 9, "0.100000001"},
    };
    for (const DialogCase& c : cases)
        EXPECT_EQ(c.expected, FormatDialogReal(c.value, c.digits)) << c.value << " " << c.digits;
    EXPECT_EQ("0.333333", FormatDialogReal(1.0 / 3.0));
}

template <class Real>
std::string Glibc(const char* fmt, Real v) {
    char buf[2048];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The same format for a long double argument.
std::string WithL(const char* fmt) {
    std::string f = fmt;
    return f.insert(f.find_first_of("fFeEgG"), "L");
}

// Digit `index` of `digits` is 5 and everything after it is 0.
bool TieAt(const std::string& digits, size_t index) {
    if (index >= digits.size() || digits[index] != '5') return false;
    return digits.find_first_not_of('0', index + 1) == std::string::npos;
}

struct Exact {
    std::string fraction;     // every fraction digit of |v|
    std::string significant;  // every significant digit of |v|
};

Exact ExactDigits(long double v) {
    Exact e;
    std::string f = Glibc("%.1100Lf", std::fabs(v));
    e.fraction = f.substr(f.find('.') + 1);
    std::string s = Glibc("%.1100Le", std::fabs(v));
    e.significant = s.substr(0, 1) + s.substr(2, s.find('e') - 2);
    return e;
}

TEST(Format, AgreesWithGlibcExceptOnTies) {
    struct RandomFormat {
        const char* fmt;
        char style;
        int precision;
    };
    const RandomFormat formats[] = {
        {"%f", 'f', 6},        {"%.0f", 'f', 0},      {"%.1f", 'f', 1},       {"%.2f", 'f', 2},
        {"%8.3f", 'f', 3},     {"%-9.2f|", 'f', 2},   {"%+.3f", 'f', 3},      {"% .1f", 'f', 1},
        {"%010.2f", 'f', 2},   {"%#.0f", 'f', 0},     {"%F", 'f', 6},         {"%e", 'e', 6},
        {"%.0e", 'e', 0},      {"%.2e", 'e', 2},      {"%12.4E", 'e', 4},     {"%-+13.1e|", 'e', 1},
        {"%g", 'g', 6},        {"%.1g", 'g', 1},      {"%.3g", 'g', 3},       {"%#.4g", 'g', 4},
        {"%10.2G", 'g', 2},    {"%.0g", 'g', 0},      {"%#g", 'g', 6},
    };
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> exponent(-8, 8);
    std::uniform_int_distribution<int> shift(0, 12);
    std::uniform_int_distribution<long> integer(-200000, 200000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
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
            const std::string& awayDigits =
                f.style == 'f' ? awayExact.fraction : awayExact.significant;
            if (awayDigits.compare(0, index + 1, *digits, 0, index + 1) != 0) continue;
            ++ties;
            if (ours != glibc) ++tiesChanged;
            ASSERT_EQ(Glibc(WithL(f.fmt).c_str(), away), ours) << f.fmt << " of " << Glibc("%.17g", v);
        }
    }
    EXPECT_GT(others, 50000);
    EXPECT_GT(ties, 1000);
    EXPECT_GT(tiesChanged, 300);
}

}  // namespace
