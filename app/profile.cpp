/*
 * Reads KIVO.INI and the settings files, and writes the settings back. Each read goes through
 * ReadSmallFile, which bounds what is accepted, and then ParseIni, which lowers section and key
 * names, so lookups here use lower-case names. Settings files become layers of optional values
 * that Apply lays over the defaults in turn, noting which file gave each one. Both ways of writing
 * end in WriteSettingsText, which replaces the file by a rename. Nothing is kept in memory between
 * calls.
 */
#include "app/profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fw/i18n.h"

namespace app {

namespace {

// The cast matters: std::tolower is undefined for a negative char other than EOF, which a byte of
// UTF-8 text can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    // A carriage return counts as blank, so files with CR LF line ends read the same.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// An integer as the profile reads one: optional sign, leading digits, the rest ignored.
int ProfileInt(std::string_view s, int fallback) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // A sign alone, or text that does not start with a digit, gives the fallback.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return fallback;
    long long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Held at the largest int on each step, so a long row of digits can overflow neither `v`
        // nor the result: "99999999999" gives 2147483647. "12abc" gives 12.
        v = std::min<long long>(v * 10 + (c - '0'), 0x7FFFFFFF);
    }
    return int(negative ? -v : v);
}

// section -> key -> value; the first occurrence of a key wins.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

// Lines that are blank, start with ';' or have no '=' are skipped. Keys before the first header go
// under the empty section name, and a section that appears twice is merged into one.
Ini ParseIni(std::string_view text) {
    Ini ini;
    std::string section;
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        std::string_view line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            // For "[View]" the bracket is at 5, so 4 characters from position 1 give "view".
            // Without a closing bracket the rest of the line is the name.
            section = Lower(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Split at the first '=', so "a=b=c" gives key "a" and value "b=c". The value keeps its
        // case; try_emplace leaves an earlier value alone.
        ini[section].try_emplace(Lower(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
    return ini;
}

// The whole of a small regular file, read without blocking. Empty when it does not exist;
// false with `*problem` set when it exists and cannot be read so.
bool ReadSmallFile(const std::string& path, std::string* text, std::string* problem) {
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    text->clear();
    // O_NONBLOCK keeps the open from waiting for a writer on a named pipe, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A missing file is no trouble: the text stays empty and parses to the defaults.
        if (errno == ENOENT) return true;
        return fail(std::strerror(errno));
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        if (n == 0) break;
        // Tested before appending, so a file of exactly kMaxProfileBytes is still accepted. The
        // text is cleared so that no caller parses the first part of a larger one.
        if (text->size() + size_t(n) > kMaxProfileBytes) {
            ::close(fd);
            text->clear();
            return fail("larger than " + std::to_string(kMaxProfileBytes) + " bytes");
        }
        text->append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

Profile ParseProfile(std::string_view text) {
    Ini ini = ParseIni(text);
    Profile p;
    // Indexing creates an empty section when the file has none, so the lookups below need no
    // separate test.
    const auto& recent = ini["recent file list"];
    for (int i = 1; i <= 4; ++i) {
        auto it = recent.find("file" + std::to_string(i));
        // Gaps close up: with only File1 and File3 set, the list has two entries.
        if (it != recent.end() && !it->second.empty()) p.recentFiles.push_back(it->second);
    }
    const auto& settings = ini["settings"];
    if (auto it = settings.find("previewpages"); it != settings.end()) p.previewPages = ProfileInt(it->second, 0);
    return p;
}

Profile ReadProfile(const std::string& path, std::string* problem) {
    std::string text;
    if (!ReadSmallFile(path, &text, problem)) return Profile{};
    return ParseProfile(text);
}

std::string SettingsPath(const std::string& profilePath) {
    const size_t slash = profilePath.rfind('/');
    // The slash is kept with the folder: "/home/u/KIVO.INI" gives "/home/u/kivo-settings.ini". A
    // bare file name gives a bare file name.
    return (slash == std::string::npos ? std::string() : profilePath.substr(0, slash + 1)) + "kivo-settings.ini";
}

SettingsLayer ParseSettingsLayer(std::string_view text, std::string* problem) {
    Ini ini = ParseIni(text);
    SettingsLayer layer;
    const auto& view = ini["view"];
    // A key that is present always sets its value, even when it is no number: "HighContrast=yes"
    // reads as 0 and so turns the setting off over a lower layer. An absent key leaves the
    // optional empty.
    if (auto it = view.find("highcontrast"); it != view.end()) layer.highContrast = ProfileInt(it->second, 0) != 0;
    if (auto it = view.find("teachingaids"); it != view.end()) layer.teachingAids = ProfileInt(it->second, 0) != 0;
    if (auto it = view.find("fixedscale"); it != view.end()) layer.fixedScale = ProfileInt(it->second, 0) != 0;
    if (auto it = view.find("random"); it != view.end()) {
        // Values are compared as written, so "Modern" is refused. A refused value leaves the key
        // unset, and the message quotes at most 40 characters of it.
        if (it->second == "classic" || it->second == "modern") layer.random = it->second;
        else if (problem != nullptr) *problem = "Random=" + it->second.substr(0, 40) + " is neither classic nor modern";
    }
    if (auto it = view.find("language"); it != view.end()) {
        const std::string& language = it->second;
        if (std::find(std::begin(fw::kLanguages), std::end(fw::kLanguages), language) != std::end(fw::kLanguages)) {
            layer.language = language;
        } else if (problem != nullptr) {
            *problem = "Language=" + language.substr(0, 40) + " is none of en, de and es";
        }
    }
    return layer;
}

namespace {

// Tests whether a value is there, not whether it is true, so a file's HighContrast=0 overrides a 1
// below it. The comma puts both assignments under the one `if`, keeping value and origin in step.
void Apply(const SettingsLayer& layer, const std::string& from, Settings* s, SettingsOrigin* origin) {
    if (layer.highContrast) s->highContrast = *layer.highContrast, origin->highContrast = from;
    if (layer.teachingAids) s->teachingAids = *layer.teachingAids, origin->teachingAids = from;
    if (layer.fixedScale) s->fixedScale = *layer.fixedScale, origin->fixedScale = from;
    if (layer.language) s->language = *layer.language, origin->language = from;
    if (layer.random) s->random = *layer.random, origin->random = from;
}

// The three switches are always named, even when false, while an empty language or random means
// "not chosen" and leaves its key out.
SettingsLayer AllOf(const Settings& s) {
    SettingsLayer layer{s.highContrast, s.teachingAids, s.fixedScale, std::nullopt, std::nullopt};
    if (!s.language.empty()) layer.language = s.language;
    if (!s.random.empty()) layer.random = s.random;
    return layer;
}

// Written whole to a temporary file beside it, then renamed over it.
bool WriteSettingsText(const std::string& path, const std::string& text, std::string* problem);

}  // namespace

Settings ParseSettings(std::string_view text) {
    Settings s;
    // Apply needs somewhere to record origins; nobody reads them here.
    SettingsOrigin unused;
    Apply(ParseSettingsLayer(text), "", &s, &unused);
    return s;
}

// The output must read back through ParseSettingsLayer: the first line starts with ';' and is
// skipped, and switches are written as 1 or 0.
std::string SettingsText(const SettingsLayer& layer) {
    std::string text = "; Kivo's own settings, written by the program (KIVO.INI is left as it is).\n[View]\n";
    if (layer.highContrast) text += std::string("HighContrast=") + (*layer.highContrast ? "1" : "0") + "\n";
    if (layer.teachingAids) text += std::string("TeachingAids=") + (*layer.teachingAids ? "1" : "0") + "\n";
    if (layer.fixedScale) text += std::string("FixedScale=") + (*layer.fixedScale ? "1" : "0") + "\n";
    if (layer.language) text += "Language=" + *layer.language + "\n";
    if (layer.random) text += "Random=" + *layer.random + "\n";
    return text;
}

std::string SettingsText(const Settings& settings) { return SettingsText(AllOf(settings)); }

Settings ReadSettings(const std::string& path, std::string* problem) {
    std::string text;
    if (!ReadSmallFile(path, &text, problem)) return Settings{};
    return ParseSettings(text);
}

std::string UserProfilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is passed over in favour of $HOME, as the XDG rules ask.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/kivo/KIVO.INI";
}

std::vector<std::string> SystemSettingsPaths() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg";
    std::vector<std::string> paths;
    size_t from = 0;
    // The last folder has no colon after it, so `colon` is held at the end of the list. For
    // "/a:/b" the steps are 0 to 2 and 3 to 5; then `from` is 6, past the size of 5, and the loop
    // ends.
    while (from <= list.size()) {
        const size_t colon = std::min(list.find(':', from), list.size());
        const std::string folder = list.substr(from, colon - from);
        // Relative folders are not configuration folders: XDG asks for them to be ignored.
        if (!folder.empty() && folder[0] == '/') paths.push_back(folder + "/kivo/kivo-settings.ini");
        from = colon + 1;
    }
    return paths;
}

Settings ReadLayeredSettings(const std::string& userPath, const std::vector<std::string>& systemPaths,
                             SettingsOrigin* origin, std::vector<std::string>* problems) {
    Settings s;
    SettingsOrigin from;
    // The system paths come most important first, but later layers win, so they are applied in
    // reverse and the user's file last: for "/a:/b" the order is /b, /a, user.
    std::vector<std::string> files(systemPaths.rbegin(), systemPaths.rend());
    if (!userPath.empty()) files.push_back(userPath);
    for (const std::string& path : files) {
        // Fresh for each file, so one file's problem is not reported against the next.
        std::string text, problem;
        if (!ReadSmallFile(path, &text, &problem)) {
            if (problems != nullptr) problems->push_back(path + " is ignored: " += problem);
            continue;
        }
        const SettingsLayer layer = ParseSettingsLayer(text, &problem);
        // A refused value costs only its own key; the rest of the layer still applies.
        if (!problem.empty() && problems != nullptr) problems->push_back(path + ": " += problem);
        Apply(layer, path, &s, &from);
    }
    if (origin != nullptr) *origin = from;
    return s;
}

std::string SettingsReport(const Settings& s, const SettingsOrigin& origin) {
    auto line = [](const std::string& key, const std::string& value, const std::string& from) {
        // A tab separates the setting from its origin.
        return key + "=" + value + "\t" + (from.empty() ? std::string("(default)") : from) + "\n";
    };
    return line("HighContrast", s.highContrast ? "1" : "0", origin.highContrast) +
           line("TeachingAids", s.teachingAids ? "1" : "0", origin.teachingAids) +
           line("FixedScale", s.fixedScale ? "1" : "0", origin.fixedScale) +
           line("Language", s.language.empty() ? "(the environment's)" : s.language, origin.language) +
           line("Random", s.random.empty() ? "classic" : s.random, origin.random);
}

bool ChangeSettings(const std::string& path, const SettingsLayer& change, std::string* problem) {
    std::string text;
    // Stops before writing when the file is there but cannot be read; going on would replace it
    // with the changed keys alone.
    if (!ReadSmallFile(path, &text, problem)) return false;
    SettingsLayer now = ParseSettingsLayer(text);
    // Only keys that `change` holds are copied. A key in neither the file nor `change` stays out
    // of the new text, so the system's layer still decides it.
    if (change.highContrast) now.highContrast = change.highContrast;
    if (change.teachingAids) now.teachingAids = change.teachingAids;
    if (change.fixedScale) now.fixedScale = change.fixedScale;
    if (change.language) now.language = change.language;
    if (change.random) now.random = change.random;
    return WriteSettingsText(path, SettingsText(now), problem);
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string* problem) {
    return WriteSettingsText(path, SettingsText(settings), problem);
}

namespace {

bool WriteSettingsText(const std::string& path, const std::string& text, std::string* problem) {
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // The folder and its parents, as XDG asks: readable by the user alone.
    for (size_t at = 1; at <= folder.size(); ++at) {
        // Each prefix that ends before a slash, and then the whole folder, is made in turn: "/a/b"
        // gives "/a", then "/a/b". Starting at 1 skips the root. A folder that exists already is
        // no error.
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return fail(part + ": " + std::strerror(errno));
    }
    // Written through a link to the file it names, so that the link stays; and never over a
    // file kept read-only, which the rename would replace all the same.
    std::string target = path;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr)
            return fail(path + ": " + (errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno)));
        target = real;
        std::free(real);
    }
    // The mode bits are tested as well because access grants writing to the superuser whatever
    // they say. A target that does not exist yet passes.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
        return fail(path + ": it is read-only");
    }
    // Beside the target, since rename cannot cross file systems. mkstemp replaces the X's in
    // `temp` with the name it made.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(folder + ": " + std::strerror(errno));
    size_t done = 0;
    int error = 0;
    // One write may take only part of the text, so the loop goes on from `done`.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += size_t(n);
    }
    // Flushed before the rename, so that the name never points to contents still waiting to be
    // written. The first error is the one kept, and close runs in every case.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    // Any failure removes the temporary file and leaves the old settings in place.
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail(path + ": " + std::strerror(error));
    }
    return true;
}

}  // namespace

}  // namespace app
