#include "fw/format.h"

#include "fw/format_detail.h"

#include "fw/i18n.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace fw {
namespace {

struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;       // -1: not given
    std::string_view length;  // as written: h hh l ll z j t L, or anything else
    char conv = 0;
};

// The conversion rebuilt for snprintf, with '*' already resolved.
std::string PrintfText(const Conversion& s) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.zero) f += '0';
    if (s.alt) f += '#';
    if (s.width > 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += '.' + std::to_string(s.precision);
    f += s.length;
    f += s.conv;
    return f;
}

// Most pieces are a few characters: a call to memcpy or memset would cost more than the loop.
char* Copy(char* d, std::string_view s) {
    if (s.size() > 16) {
        std::memcpy(d, s.data(), s.size());
        return d + s.size();
    }
    for (char c : s) *d++ = c;
    return d;
}

char* Fill(char* d, size_t n, char c) {
    if (n > 16) {
        std::memset(d, c, n);
        return d + n;
    }
    for (size_t i = 0; i < n; ++i) *d++ = c;
    return d;
}

// The text being built: on the stack while it is short, so that a call allocates once at most.
class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    size_t size() const { return size_; }
    char* data() { return data_; }
    void resize(size_t n) {
        if (n > capacity_) Reserve(n);
        size_ = n;
    }
    // n more characters at the end, to be written through the pointer.
    char* Extend(size_t n) {
        const size_t at = size_;
        resize(at + n);
        return data_ + at;
    }
    void append(const char* s, size_t n) { Copy(Extend(n), std::string_view(s, n)); }
    void append(const char* begin, const char* end) { append(begin, static_cast<size_t>(end - begin)); }
    void append(size_t n, char c) { Fill(Extend(n), n, c); }
    Text& operator+=(std::string_view s) {
        append(s.data(), s.size());
        return *this;
    }
    Text& operator+=(char c) {
        append(&c, 1);
        return *this;
    }
    std::string Take() {
        if (data_ == local_) return std::string(data_, size_);
        heap_.resize(size_);
        return std::move(heap_);
    }

private:
    void Reserve(size_t n) {
        std::string bigger(std::max(n, 2 * capacity_), '\0');
        std::memcpy(bigger.data(), data_, size_);
        heap_ = std::move(bigger);
        data_ = heap_.data();
        capacity_ = heap_.size();
    }

    char local_[256];
    std::string heap_;
    char* data_ = local_;
    size_t size_ = 0;
    size_t capacity_ = sizeof local_;
};

template <class T>
void AppendC(Text& out, const std::string& conversion, T arg) {
    int n = std::snprintf(nullptr, 0, conversion.c_str(), arg);
    if (n <= 0) return;
    size_t old = out.size();
    out.resize(old + n + 1);
    std::snprintf(out.data() + old, n + 1, conversion.c_str(), arg);
    out.resize(old + n);
}

// All decimal digits of a finite a >= 0, without the point, which follows intLen digits.
struct Decimal {
    std::string digits;
    int intLen = 1;
};

// a = m * 2^e has exactly max(0, -e) fraction digits, so they print without rounding.
// to_chars, not snprintf: the point is '.' whatever LC_NUMERIC the toolkit chose.
Decimal ExactDecimal(double a) {
    int fracDigits = 0;
    if (a != 0) {
        int exp = 0;
        auto m = static_cast<uint64_t>(std::ldexp(std::frexp(a, &exp), 53));
        int e2 = exp - 53 + std::countr_zero(m);
        fracDigits = e2 < 0 ? -e2 : 0;
    }
    // A double has at most 309 integer and 1074 fraction digits.
    std::string s(1500, '\0');
    auto r = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::fixed, fracDigits);
    s.resize(r.ptr - s.data());
    Decimal d;
    size_t point = s.find('.');
    d.intLen = static_cast<int>(point == std::string::npos ? s.size() : point);
    d.digits = point == std::string::npos ? s : s.substr(0, point) + s.substr(point + 1);
    return d;
}

// Keeps `keep` digits; the exact tail decides, so ">= 5" is half away from zero.
// Returns true when the carry added a leading digit.
bool RoundDigits(std::string& d, size_t keep) {
    if (d.size() <= keep) {
        d.append(keep - d.size(), '0');
        return false;
    }
    bool up = d[keep] >= '5';
    d.resize(keep);
    if (!up) return false;
    for (size_t i = keep; i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return false;
        }
        d[i] = '0';
    }
    d.insert(d.begin(), '1');
    return true;
}

std::string Fixed(const Decimal& x, int precision, bool alt) {
    std::string d = x.digits;
    int intLen = x.intLen;
    if (RoundDigits(d, static_cast<size_t>(intLen) + static_cast<size_t>(precision))) ++intLen;
    std::string s = d.substr(0, intLen);
    if (precision > 0 || alt) s += '.';
    s += d.substr(intLen);
    return s;
}

// precision + 1 significant digits and the decimal exponent of the first.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

Scientific Significant(const Decimal& x, int precision) {
    size_t first = x.digits.find_first_not_of('0');
    if (first == std::string::npos) return {std::string(precision + 1, '0'), 0};
    Scientific r{x.digits.substr(first), x.intLen - 1 - static_cast<int>(first)};
    if (RoundDigits(r.digits, static_cast<size_t>(precision) + 1)) {
        r.digits.pop_back();
        ++r.exponent;
    }
    return r;
}

std::string ScientificText(const Scientific& r, bool alt, char e) {
    std::string s(1, r.digits[0]);
    if (r.digits.size() > 1 || alt) s += '.';
    s.append(r.digits, 1);
    s += e;
    s += r.exponent < 0 ? '-' : '+';
    int a = std::abs(r.exponent);
    if (a < 10) s += '0';
    s += std::to_string(a);
    return s;
}

// Trailing zeros of the fraction go, and the point with them when keepPoint is false.
std::string StripZeros(std::string s, bool keepPoint) {
    size_t point = s.find('.');
    if (point == std::string::npos) return s;
    size_t e = s.find_first_of("eE");
    size_t end = e == std::string::npos ? s.size() : e;
    size_t last = end;
    while (last > point + 1 && s[last - 1] == '0') --last;
    if (last == point + 1 && !keepPoint) last = point;
    return s.erase(last, end - last);
}

// %g's choice: fixed when minExponent <= X < P, X the exponent after rounding.
std::string General(const Decimal& x, int precision, bool alt, char e, int minExponent) {
    int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
    Scientific r = Significant(x, p - 1);
    if (r.exponent < p && r.exponent >= minExponent) return Fixed(x, p - 1 - r.exponent, alt);
    return ScientificText(r, alt, e);
}

std::string ExactBody(double a, const Conversion& s) {
    Decimal x = ExactDecimal(a);
    bool upper = s.conv == 'E' || s.conv == 'G';
    char e = upper ? 'E' : 'e';
    switch (s.conv) {
        case 'f':
        case 'F': return Fixed(x, s.precision < 0 ? 6 : s.precision, s.alt);
        case 'e':
        case 'E': {
            int p = s.precision < 0 ? 6 : s.precision;
            return ScientificText(Significant(x, p), s.alt, e);
        }
        default: {
            std::string body = General(x, s.precision, s.alt, e, -4);
            return s.alt ? body : StripZeros(body, false);
        }
    }
}

// The C library rounds the exact binary value to nearest with ties to even, so it agrees with
// us everywhere but on an exact tie. Whether the digit dropped first from a finite a > 0 could
// begin an exact tie: `sigKept` significant digits kept, or (when not negative) `fracKept`
// fraction digits. Errs towards true; the exact path then decides.
bool MaybeTie(double a, int sigKept, int fracKept) {
    int exp = 0;
    auto m = static_cast<uint64_t>(std::ldexp(std::frexp(a, &exp), 53));
    const int e2 = exp - 53 + std::countr_zero(m);
    if (e2 < 0) {
        // -e2 fraction digits, the last of them a 5.
        const int k = -e2;
        if (fracKept >= 0) return k == fracKept + 1;
        // X + 1 + k significant digits, X the decimal exponent of a.
        const double x = std::floor(std::log10(a));
        const double tieAt = double(sigKept + 1 - k);
        return x >= tieAt - 1 && x <= tieAt + 1;
    }
    if (fracKept >= 0) return false;  // an integer loses no fraction digits
    if (a >= 0x1p63) return true;
    auto n = static_cast<uint64_t>(a);
    while (n % 10 == 0) n /= 10;
    if (n % 10 != 5) return false;
    int digits = 0;
    for (uint64_t t = n; t; t /= 10) ++digits;
    return digits == sigKept + 1;
}

// The C library's text of a finite a > 0 in style f, e or g; false when it does not fit.
bool LibraryText(double a, char style, int precision, bool alt, bool upper, std::string* out) {
    char buf[400];
    int n = 0;
    if (alt) {
        const char* f = style == 'f' ? "%#.*f" : style == 'e' ? "%#.*e" : "%#.*g";
        n = std::snprintf(buf, sizeof buf, f, precision, a);
        if (n < 0 || n >= int(sizeof buf)) return false;
    } else {
        auto fmt = style == 'f'   ? std::chars_format::fixed
                   : style == 'e' ? std::chars_format::scientific
                                  : std::chars_format::general;
        auto r = std::to_chars(buf, buf + sizeof buf, a, fmt, precision);
        if (r.ec != std::errc()) return false;
        n = int(r.ptr - buf);
    }
    out->assign(buf, size_t(n));
    if (upper)
        for (char& c : *out)
            if (c == 'e') c = 'E';
    return true;
}

// Exact ties take the slow path over every digit; everything else the library's.
std::string Body(double a, const Conversion& s) {
    if (a != 0) {
        const bool upper = s.conv == 'E' || s.conv == 'G';
        std::string text;
        switch (s.conv) {
            case 'f':
            case 'F': {
                const int p = s.precision < 0 ? 6 : s.precision;
                if (!MaybeTie(a, 0, p) && LibraryText(a, 'f', p, s.alt, upper, &text)) return text;
                break;
            }
            case 'e':
            case 'E': {
                const int p = s.precision < 0 ? 6 : s.precision;
                if (!MaybeTie(a, p + 1, -1) && LibraryText(a, 'e', p, s.alt, upper, &text)) return text;
                break;
            }
            default: {
                const int p = s.precision < 0 ? 6 : s.precision == 0 ? 1 : s.precision;
                if (!MaybeTie(a, p, -1) && LibraryText(a, 'g', p, s.alt, upper, &text)) return text;
                break;
            }
        }
    }
    return ExactBody(a, s);
}

// sign (0 for none) and body padded to the width as printf pads a number.
void AppendField(Text& out, const Conversion& s, char sign, std::string_view body) {
    const size_t len = (sign ? 1 : 0) + body.size();
    const size_t pad = static_cast<size_t>(s.width) > len ? s.width - len : 0;
    char* d = out.Extend(len + pad);
    if (s.left) {
        if (sign) *d++ = sign;
        d = Copy(d, body);
        Fill(d, pad, ' ');
    } else if (s.zero) {
        if (sign) *d++ = sign;
        d = Fill(d, pad, '0');
        Copy(d, body);
    } else {
        d = Fill(d, pad, ' ');
        if (sign) *d++ = sign;
        Copy(d, body);
    }
}

constexpr std::array<uint64_t, 20> kPow10 = [] {
    std::array<uint64_t, 20> t{};
    uint64_t p = 1;
    for (uint64_t& x : t) {
        x = p;
        p *= 10;  // wraps past the last, unused
    }
    return t;
}();

// Style f of a finite a >= 0 when a * 10^precision rounds to below 2^64, else empty; the text
// is written at the end of buf. a = m * 2^e exactly, so a * 10^p = m * 10^p / 2^-e is rounded
// in integers: half away from zero on the exact value, as the exact path does, without
// writing out every digit.
std::string_view ShortFixed(double a, int precision, bool alt, char (&buf)[48]) {
    using U128 = unsigned __int128;
    if (precision > 19 || !(a < 0x1p64)) return {};
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);  // not bit_cast: the web build's library lacks it
    const int biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    const uint64_t scale = kPow10[precision];
    U128 rounded = 0;
    if (e >= 0) {
        rounded = U128(m << e) * scale;  // m << e is a, below 2^64
    } else if (-e < 118) {               // else m * scale < 2^117 is under half of 2^-e: 0
        rounded = (U128(m) * scale + (U128(1) << (-e - 1))) >> -e;
    }
    if (rounded >> 64) return {};
    // Digits from the last, each a division by the constant 10.
    uint64_t n = static_cast<uint64_t>(rounded);
    char* const end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < precision; ++i, n /= 10) *--p = char('0' + n % 10);
    if (precision > 0 || alt) *--p = '.';
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return std::string_view(p, static_cast<size_t>(end - p));
}

void AppendReal(Text& out, const Conversion& s, double v, bool shortcuts) {
    if (!std::isfinite(v)) {
        AppendC(out, PrintfText(s), v);
        return;
    }
    const char sign = std::signbit(v) ? '-' : s.plus ? '+' : s.space ? ' ' : '\0';
    const double a = std::fabs(v);
    if (shortcuts && (s.conv == 'f' || s.conv == 'F')) {
        char buf[48];
        const std::string_view text = ShortFixed(a, s.precision < 0 ? 6 : s.precision, s.alt, buf);
        if (!text.empty()) {
            AppendField(out, s, sign, text);
            return;
        }
    }
    AppendField(out, s, sign, shortcuts ? Body(a, s) : ExactBody(a, s));
}

// d i u with a known length and neither precision nor '#': the digits of the magnitude.
void AppendInteger(Text& out, const Conversion& s, bool negative, uint64_t magnitude) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    const bool hasSign = s.conv != 'u';
    const char sign = negative ? '-' : hasSign && s.plus ? '+' : hasSign && s.space ? ' ' : '\0';
    AppendField(out, s, sign, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void AppendSigned(Text& out, const Conversion& s, int64_t v) {
    AppendInteger(out, s, v < 0, v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v));
}

// Text (%s, %c) padded with spaces.
void AppendText(Text& out, const Conversion& s, std::string_view text) {
    const size_t pad = static_cast<size_t>(s.width) > text.size() ? s.width - text.size() : 0;
    if (!s.left) out.append(pad, ' ');
    out += text;
    if (s.left) out.append(pad, ' ');
}

// Widths and precisions beyond this are taken as this: a pattern (a translation's too) can
// ask for no more text than that per conversion.
constexpr int kMaxField = 4096;

// One conversion after its '%': flags, width, precision, length and letter (0 at the end of
// the pattern). A width or precision of '*' is left for the caller to take from the arguments.
const char* ParseConversion(const char* p, Conversion& s, bool& starWidth, bool& starPrecision) {
    for (;; ++p) {
        if (*p == '-') s.left = true;
        else if (*p == '+') s.plus = true;
        else if (*p == ' ') s.space = true;
        else if (*p == '0') s.zero = true;
        else if (*p == '#') s.alt = true;
        else break;
    }
    if (*p == '*') {
        ++p;
        starWidth = true;
    } else {
        while (*p >= '0' && *p <= '9') s.width = std::min(kMaxField, s.width * 10 + (*p++ - '0'));
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            starPrecision = true;
        } else {
            s.precision = 0;
            while (*p >= '0' && *p <= '9') s.precision = std::min(kMaxField, s.precision * 10 + (*p++ - '0'));
        }
    }
    const char* length = p;
    while (*p == 'h' || *p == 'l' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L') ++p;
    s.length = std::string_view(length, static_cast<size_t>(p - length));
    s.conv = *p;
    return s.conv ? p + 1 : p;
}

// The type FormatList takes from the arguments for a conversion, as one letter; 0 for none.
char ArgumentType(const Conversion& s) {
    const std::string_view n = s.length;
    switch (s.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (n == "l") return 'l';
            if (n == "ll") return 'q';
            if (n == "z" || n == "t") return 'z';
            if (n == "j") return 'j';
            return 'i';
        case 'c': return n == "l" ? 'w' : 'i';
        case 's': return n == "l" ? 'S' : 's';
        case 'p': return 'p';
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': return n == "L" ? 'L' : 'd';
        default: return 0;
    }
}

std::string FormatList(const char* fmt, va_list ap, bool shortcuts) {
    Text out;
    // The pattern in the program's language; its reals with the language's decimal sign.
    const char* p = Tr(fmt);
    const bool comma = DecimalComma();
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%') ++p;
            out.append(run, p);
            continue;
        }
        const char* start = p++;
        Conversion s;
        bool starWidth = false, starPrecision = false;
        p = ParseConversion(p, s, starWidth, starPrecision);
        if (starWidth) {
            const long long w = va_arg(ap, int);
            if (w < 0) s.left = true;
            s.width = static_cast<int>(std::min<long long>(w < 0 ? -w : w, kMaxField));
        }
        if (starPrecision) {
            const int pr = va_arg(ap, int);
            s.precision = pr < 0 ? -1 : std::min(pr, kMaxField);
        }
        if (!s.conv) {
            out.append(start, p);
            break;
        }
        const std::string_view n = s.length;
        // The shortcuts print integers, strings and characters as the C library does.
        const bool plainInteger = shortcuts && s.precision < 0 && !s.alt;
        const bool plainText = shortcuts && n.empty() && !s.zero && !s.alt;
        switch (s.conv) {
            case 'd':
            case 'i':
                if (n == "l") {
                    const long v = va_arg(ap, long);
                    if (plainInteger) AppendSigned(out, s, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "ll") {
                    const long long v = va_arg(ap, long long);
                    if (plainInteger) AppendSigned(out, s, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "z" || n == "t") {
                    const std::ptrdiff_t v = va_arg(ap, std::ptrdiff_t);
                    if (plainInteger) AppendSigned(out, s, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "j") {
                    const intmax_t v = va_arg(ap, intmax_t);
                    if (plainInteger) AppendSigned(out, s, v);
                    else AppendC(out, PrintfText(s), v);
                } else {
                    const int v = va_arg(ap, int);
                    if (plainInteger && n.empty()) AppendSigned(out, s, v);
                    else if (plainInteger && n == "h") AppendSigned(out, s, static_cast<short>(v));
                    else if (plainInteger && n == "hh") AppendSigned(out, s, static_cast<signed char>(v));
                    else AppendC(out, PrintfText(s), v);
                }
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const bool plain = plainInteger && s.conv == 'u';
                if (n == "l") {
                    const unsigned long v = va_arg(ap, unsigned long);
                    if (plain) AppendInteger(out, s, false, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "ll") {
                    const unsigned long long v = va_arg(ap, unsigned long long);
                    if (plain) AppendInteger(out, s, false, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "z" || n == "t") {
                    const size_t v = va_arg(ap, size_t);
                    if (plain) AppendInteger(out, s, false, v);
                    else AppendC(out, PrintfText(s), v);
                } else if (n == "j") {
                    const uintmax_t v = va_arg(ap, uintmax_t);
                    if (plain) AppendInteger(out, s, false, v);
                    else AppendC(out, PrintfText(s), v);
                } else {
                    const unsigned v = va_arg(ap, unsigned);
                    if (plain && n.empty()) AppendInteger(out, s, false, v);
                    else if (plain && n == "h") AppendInteger(out, s, false, static_cast<unsigned short>(v));
                    else if (plain && n == "hh") AppendInteger(out, s, false, static_cast<unsigned char>(v));
                    else AppendC(out, PrintfText(s), v);
                }
                break;
            }
            case 'c':
                if (n == "l") {
                    AppendC(out, PrintfText(s), va_arg(ap, wint_t));
                } else {
                    const int v = va_arg(ap, int);
                    const char c = static_cast<char>(static_cast<unsigned char>(v));
                    if (plainText) AppendText(out, s, std::string_view(&c, 1));
                    else AppendC(out, PrintfText(s), v);
                }
                break;
            case 's':
                if (n == "l") {
                    AppendC(out, PrintfText(s), va_arg(ap, const wchar_t*));
                } else {
                    const char* v = va_arg(ap, const char*);
                    if (plainText && v) {
                        const size_t len = s.precision < 0 ? std::strlen(v) : strnlen(v, s.precision);
                        AppendText(out, s, std::string_view(v, len));
                    } else {
                        AppendC(out, PrintfText(s), v);
                    }
                }
                break;
            case 'p': AppendC(out, PrintfText(s), va_arg(ap, void*)); break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G': {
                // Long doubles keep the argument list in step; the digits are a double's.
                double v = n == "L" ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double);
                s.length = {};
                const size_t at = out.size();
                AppendReal(out, s, v, shortcuts);
                if (comma) {
                    const std::string local = LocalNumber(std::string(out.data() + at, out.size() - at));
                    out.resize(at);
                    out += local;
                }
                break;
            }
            case '%': out += '%'; break;
            default: out.append(start, p); break;
        }
    }
    return out.Take();
}

}  // namespace

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = FormatList(fmt, ap, true);
    va_end(ap);
    return out;
}

std::string detail::FormatExact(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = FormatList(fmt, ap, false);
    va_end(ap);
    return out;
}

std::string detail::ArgumentTypes(const char* pattern) {
    std::string types;
    for (const char* p = pattern; *p;) {
        if (*p++ != '%') continue;
        Conversion s;
        bool starWidth = false, starPrecision = false;
        p = ParseConversion(p, s, starWidth, starPrecision);
        if (starWidth) types += 'i';
        if (starPrecision) types += 'i';
        if (const char t = ArgumentType(s)) types += t;
    }
    return types;
}

std::string Printable(std::string_view text, size_t shown) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    if (text.size() > shown) out += "...";
    return out;
}

std::string FormatDialogReal(double value, int digits) {
    if (!std::isfinite(value)) return Format("%g", value);
    Decimal x = ExactDecimal(std::fabs(value));
    std::string body = StripZeros(General(x, digits < 1 ? 1 : digits, true, 'e', -5), false);
    return std::signbit(value) ? "-" + body : body;
}

std::string Lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

}  // namespace fw
