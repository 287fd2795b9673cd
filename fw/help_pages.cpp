/*
 * Builds a path relative to the help folder and leaves all disk checks to the caller's callback.
 */
#include "fw/help_pages.h"

namespace fw {

std::string HelpPageFile(std::string_view page, std::string_view language,
                         const std::function<bool(const std::string&)>& exists) {
    if (!language.empty() && language != "en") {
        std::string translated = std::string(language) + "/" + std::string(page);
        if (exists(translated)) return translated;
    }
    // Not checked with exists, so the result alone doesn't prove the page is there.
    return std::string(page);
}

}  // namespace fw
