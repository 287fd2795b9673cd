#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The standard settings of the profile KIVO.INI. The program reads them at start-up and
// never writes them back.
struct Profile {
    std::vector<std::string> recentFiles;  // "File1".."File4" of [Recent File List]
    int previewPages = 0;                  // "PreviewPages" of [Settings]
};

// Section and key names match whatever their case; a missing file gives the defaults.
Profile ParseProfile(std::string_view text);

// A profile this large is not one of ours.
inline constexpr size_t kMaxProfileBytes = 1 << 20;

// Reads the file without blocking (a named pipe, a device) and up to kMaxProfileBytes. A
// file that exists and cannot be read so gives the defaults too, and `*problem` says why.
Profile ReadProfile(const std::string& path, std::string* problem = nullptr);

// Kivo's own settings, which the program writes: kivo-settings.ini beside KIVO.INI, so
// that the profile itself stays as the user keeps it. A lab sets its defaults in the same
// file under the system's configuration folders (/etc/xdg/kivo/kivo-settings.ini).
struct Settings {
    bool highContrast = false;  // "HighContrast" of [View]
    bool teachingAids = false;  // "TeachingAids" of [View]
    bool fixedScale = false;    // "FixedScale" of [View]
    std::string language;       // "Language" of [View]: en, de or es; empty to follow the environment
    // "Random" of [View]: classic or modern; empty until chosen, classic then, and modern once
    // the teaching aids are first turned on.
    std::string random;
    bool operator==(const Settings&) const = default;
};

// What one settings file says: only the keys it names, which override the files below it.
struct SettingsLayer {
    std::optional<bool> highContrast, teachingAids, fixedScale;
    std::optional<std::string> language;
    std::optional<std::string> random;
    bool operator==(const SettingsLayer&) const = default;
};

// Where each setting came from: the file that gave it, or empty for the default.
struct SettingsOrigin {
    std::string highContrast, teachingAids, fixedScale, language, random;
};

std::string SettingsPath(const std::string& profilePath);
// A Language that Kivo does not speak is left out, and `*problem` says so.
SettingsLayer ParseSettingsLayer(std::string_view text, std::string* problem = nullptr);
// One file over the defaults.
Settings ParseSettings(std::string_view text);
std::string SettingsText(const Settings& settings);
std::string SettingsText(const SettingsLayer& layer);  // its keys alone
// Read as the profile is: without blocking, up to kMaxProfileBytes, defaults on trouble.
Settings ReadSettings(const std::string& path, std::string* problem = nullptr);

// The user's profile as the desktop keeps it: $XDG_CONFIG_HOME/kivo/KIVO.INI, by default
// ~/.config/kivo/KIVO.INI; empty when neither that nor $HOME is set.
std::string UserProfilePath();
// The lab's settings files, the most important first: kivo/kivo-settings.ini in each folder
// of $XDG_CONFIG_DIRS, by default /etc/xdg.
std::vector<std::string> SystemSettingsPaths();
// The defaults, under the system's files, under the user's own. A file that is there and
// cannot be read, or a value that cannot be used, is passed over with a line in `*problems`.
Settings ReadLayeredSettings(const std::string& userPath, const std::vector<std::string>& systemPaths,
                             SettingsOrigin* origin = nullptr, std::vector<std::string>* problems = nullptr);
// What `kivo --show-settings` prints: each setting, its value and where it came from.
std::string SettingsReport(const Settings& settings, const SettingsOrigin& origin);

// Written whole to a temporary file in the same folder, then renamed over the old one, so
// that a crash or a full disk leaves the old settings or the new, never half of them.
// The folder is made when missing. False with `*problem` set when it could not be written.
bool WriteSettings(const std::string& path, const Settings& settings, std::string* problem = nullptr);
// Changes the keys `change` names in the user's file and keeps the rest as the file has it
// now, so that what another Kivo wrote there since, and the lab's defaults for the keys
// the user never changed, stay.
bool ChangeSettings(const std::string& path, const SettingsLayer& change, std::string* problem = nullptr);

}  // namespace app
