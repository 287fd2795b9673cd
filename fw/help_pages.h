#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The help topics live in one folder, English at its top and each translation in a folder
// named by its language ("de/20004.html"). A page missing from a translation is read in
// English, so a translator can deliver the pages one by one.
// `exists` tells whether a file of the help folder (a path relative to it) is there.
std::string HelpPageFile(std::string_view page, std::string_view language,
                         const std::function<bool(const std::string&)>& exists);

}  // namespace fw
