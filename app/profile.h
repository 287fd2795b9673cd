#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The standard settings of the profile KIVO.INI. The program reads them at start-up and
// never writes them back.
struct Profile {
    std::vector<std::string> recentFiles;   // "File1".."File4" of [Recent File List]
    int previewPages = 0;                   // "PreviewPages" of [Settings]
};

// Section and key names match whatever their case; a missing file gives the defaults.
Profile ParseProfile(std::string_view text);
Profile ReadProfile(const std::string& path);

}  // namespace app
