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

// Kivo's own settings, which the program writes: kivo-settings.ini beside KIVO.INI, so
// that the profile itself stays as the user keeps it.
struct Settings {
    bool highContrast = false;   // "HighContrast" of [View]
    bool teachingAids = false;   // "TeachingAids" of [View]
    bool fixedScale = false;     // "FixedScale" of [View]
    bool operator==(const Settings&) const = default;
};

std::string SettingsPath(const std::string& profilePath);
Settings ParseSettings(std::string_view text);
std::string SettingsText(const Settings& settings);
// Read as the profile is: without blocking, up to kMaxProfileBytes, defaults on trouble.
Settings ReadSettings(const std::string& path, std::string* problem = nullptr);
// Written whole to a temporary file in the same folder, then renamed over the old one, so
// that a crash or a full disk leaves the old settings or the new, never half of them.
// The folder is made when missing. False with `*problem` set when it could not be written.
bool WriteSettings(const std::string& path, const Settings& settings, std::string* problem = nullptr);

}  // namespace app
