#include "app/profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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

}  // namespace

Profile ParseProfile(std::string_view text) {
    // section -> key -> value; the first occurrence of a key wins.
    std::map<std::string, std::map<std::string, std::string>> ini;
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
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return Profile{};
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return Profile{};
        return fail(std::strerror(errno));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    std::string text;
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
        if (text.size() + size_t(n) > kMaxProfileBytes) {
            ::close(fd);
            return fail("larger than " + std::to_string(kMaxProfileBytes) + " bytes");
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return ParseProfile(text);
}

}  // namespace app
