#include "fw/i18n.h"

#include <cstdlib>

namespace fw {

namespace {

// "de_AT.UTF-8" and "de" are German; "C", "POSIX" and unknown languages are not ours.
std::string_view Known(std::string_view locale) {
    if (locale.size() > 2 && locale[2] != '_' && locale[2] != '.' && locale[2] != '@') return {};
    for (std::string_view lang : kLanguages) {
        if (locale.substr(0, 2) == lang) return lang;   // the literal, not the environment's text
    }
    return {};
}

std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

}  // namespace

std::string_view Language() {
    // LANGUAGE is a list by preference, and like gettext it counts only outside the C locale.
    std::string_view locale = Env("LC_ALL");
    if (locale.empty()) locale = Env("LC_MESSAGES");
    if (locale.empty()) locale = Env("LANG");
    if (!locale.empty() && locale != "C" && locale != "POSIX") {
        std::string_view list = Env("LANGUAGE");
        while (!list.empty()) {
            const size_t colon = list.find(':');
            if (auto lang = Known(list.substr(0, colon)); !lang.empty()) return lang;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    if (auto lang = Known(locale); !lang.empty()) return lang;
    return "en";
}

}  // namespace fw
