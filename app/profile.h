#pragma once
#include <cstddef>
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

// A profile this large is not one of ours.
inline constexpr size_t kMaxProfileBytes = 1 << 20;

// Reads the file without blocking (a named pipe, a device) and up to kMaxProfileBytes. A
// file that exists and cannot be read so gives the defaults too, and `*problem` says why.
Profile ReadProfile(const std::string& path, std::string* problem = nullptr);

}  // namespace app
