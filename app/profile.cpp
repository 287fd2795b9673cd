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

namespace app {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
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
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return fallback;
    long long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        v = std::min<long long>(v * 10 + (c - '0'), 0x7FFFFFFF);
    }
    return int(negative ? -v : v);
}

// section -> key -> value; the first occurrence of a key wins.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

Ini ParseIni(std::string_view text) {
    Ini ini;
    std::string section;
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        std::string_view line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            section = Lower(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        return fail(std::strerror(errno));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        if (n == 0) break;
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
    const auto& recent = ini["recent file list"];
    for (int i = 1; i <= 4; ++i) {
        auto it = recent.find("file" + std::to_string(i));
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
    return (slash == std::string::npos ? std::string() : profilePath.substr(0, slash + 1)) + "kivo-settings.ini";
}

Settings ParseSettings(std::string_view text) {
    Ini ini = ParseIni(text);
    Settings s;
    const auto& view = ini["view"];
    if (auto it = view.find("highcontrast"); it != view.end()) s.highContrast = ProfileInt(it->second, 0) != 0;
    if (auto it = view.find("teachingaids"); it != view.end()) s.teachingAids = ProfileInt(it->second, 0) != 0;
    if (auto it = view.find("fixedscale"); it != view.end()) s.fixedScale = ProfileInt(it->second, 0) != 0;
    return s;
}

std::string SettingsText(const Settings& settings) {
    return std::string("; Kivo's own settings, written by the program (KIVO.INI is left as it is).\n[View]\nHighContrast=") +
           (settings.highContrast ? "1" : "0") + "\nTeachingAids=" + (settings.teachingAids ? "1" : "0") +
           "\nFixedScale=" + (settings.fixedScale ? "1" : "0") + "\n";
}

Settings ReadSettings(const std::string& path, std::string* problem) {
    std::string text;
    if (!ReadSmallFile(path, &text, problem)) return Settings{};
    return ParseSettings(text);
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string* problem) {
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // The folder and its parents, as XDG asks: readable by the user alone.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return fail(part + ": " + std::strerror(errno));
    }
    // Written through a link to the file it names, so that the link stays; and never over a
    // file kept read-only, which the rename would replace all the same.
    std::string target = path;
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return fail(path + ": " + (errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno)));
        target = real;
        std::free(real);
    }
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
        return fail(path + ": it is read-only");
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(folder + ": " + std::strerror(errno));
    const std::string text = SettingsText(settings);
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += size_t(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail(path + ": " + std::strerror(error));
    }
    return true;
}

}  // namespace app
