#pragma once
#include <string>

namespace fw::detail {

// Format without its shortcuts: every real from its exact decimal expansion, everything else
// by the C library. Format must agree with it byte for byte; the tests compare the two.
std::string FormatExact(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The types a pattern's conversions take from the arguments, in order, one letter each ('*'
// an int): a translation may be used for a pattern only when the two give the same.
std::string ArgumentTypes(const char* pattern);

}  // namespace fw::detail
