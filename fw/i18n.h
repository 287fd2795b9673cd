#pragma once
#include <string_view>

namespace fw {

// The language the program speaks: "en", "de" or "es", chosen from the environment as
// gettext chooses (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); anything else is English.
std::string_view Language();
// The languages with a catalogue, English first.
inline constexpr std::string_view kLanguages[] = {"en", "de", "es"};

}  // namespace fw
