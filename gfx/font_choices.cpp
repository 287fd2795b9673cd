#include "gfx/font_choices.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace gfx {
namespace {

constexpr const char* kFormat = "kivo font choices 1";

// What fontconfig reads from the environment: where its configuration is, the user's
// folders, and what its rules may test (the language, the desktop, the program).
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE",
                                        "FONTCONFIG_PATH",
                                        "FONTCONFIG_SYSROOT",
                                        "HOME",
                                        "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME",
                                        "FC_LANG",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "LANG",
                                        "LANGUAGE",
                                        "XDG_CURRENT_DESKTOP"};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? "=" + std::string(v) : "-";  // unset differs from empty
}

// A file's or folder's status as one word: what changes when it is written, replaced,
// created or removed, or when a folder gains or loses an entry.
std::string StatusOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    std::ostringstream s;
    s << (S_ISDIR(st.st_mode) ? 'd' : 'f') << ':' << st.st_size << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec
      << ':' << st.st_ino << ':' << st.st_dev;
    return s.str();
}

std::string ProgramName() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "-";
    const std::string path(buffer, size_t(n));
    return path.substr(path.find_last_of('/') + 1);
}

// The head every kept file starts with; a file with another head is stale.
std::string Head() {
    std::ostringstream s;
    s << kFormat << '\n' << "fontconfig " << FcGetVersion() << '\n' << "program " << ProgramName() << '\n';
    for (const char* name : kEnvironment) s << "env " << name << Env(name) << '\n';
    return s.str();
}

std::string CachePath() {
    if (const char* named = std::getenv("KIVO_FONT_CHOICES")) return named;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.cache";
    // One file a program: fontconfig's rules may test the program's name, and kivo and
    // kivo-render taking turns would otherwise make each other's answers anew at every start.
    return base.empty() ? std::string() : base + "/kivo/font-choices-" + ProgramName();
}

bool Plain(const std::string& s) { return !s.empty() && s.find_first_of("\t\n") == std::string::npos; }

struct Kept {
    std::string head;
    std::vector<std::string> paths;  // whose status the answers depend on, with it
    std::vector<std::string> statuses;
    struct Entry {
        std::string query;
        FontChoice choice;
        std::string status;  // of the chosen file
    };
    std::vector<Entry> entries;
};

// The kept answers, when the file is whole and nothing they depend on has changed.
std::optional<Kept> Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::string head = Head();
    if (text.compare(0, head.size(), head) != 0) return std::nullopt;
    Kept kept;
    kept.head = head;
    std::istringstream lines(text.substr(head.size()));
    bool ended = false;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (ended) return std::nullopt;
        if (f.size() == 1 && f[0] == "end") {
            ended = true;
        } else if (f.size() == 3 && f[0] == "status") {
            if (StatusOf(f[2]) != f[1]) return std::nullopt;
            kept.statuses.push_back(f[1]);
            kept.paths.push_back(f[2]);
        } else if (f.size() == 5 && f[0] == "font") {
            char* rest = nullptr;
            errno = 0;
            const long index = std::strtol(f[2].c_str(), &rest, 10);
            if (errno != 0 || *rest != '\0' || index < 0 || index > 0xFFFF) return std::nullopt;
            if (StatusOf(f[4]) != f[3]) return std::nullopt;
            kept.entries.push_back({f[1], {f[4], int(index)}, f[3]});
        } else {
            return std::nullopt;
        }
    }
    // A file cut short (a write that failed) lacks its end.
    if (!ended) return std::nullopt;
    return kept;
}

void Add(std::set<std::string>& paths, FcStrList* list) {
    if (!list) return;
    while (FcChar8* s = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
}

// What the current configuration's answers depend on.
Kept Record() {
    Kept kept;
    kept.head = Head();
    FcConfig* config = FcConfigGetCurrent();
    std::set<std::string> paths;
    std::set<std::string> files;
    Add(files, FcConfigGetConfigFiles(config));
    for (const std::string& f : files) {
        paths.insert(f);
        // The folder too: a file added beside those read (conf.d) changes it.
        if (const size_t slash = f.find_last_of('/'); slash != std::string::npos && slash > 0)
            paths.insert(f.substr(0, slash));
    }
    Add(paths, FcConfigGetConfigDirs(config));
    Add(paths, FcConfigGetFontDirs(config));
    // The user's configuration places, which the system's includes where they exist.
    std::string config_home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config_home = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') config_home = std::string(home) + "/.config";
    if (!config_home.empty()) {
        paths.insert(config_home + "/fontconfig/fonts.conf");
        paths.insert(config_home + "/fontconfig/conf.d");
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        paths.insert(std::string(home) + "/.fonts.conf");
        paths.insert(std::string(home) + "/.fonts.conf.d");
    }
    for (const std::string& p : paths) {
        if (!Plain(p)) continue;
        kept.paths.push_back(p);
        kept.statuses.push_back(StatusOf(p));
    }
    return kept;
}

// Written beside and renamed into place, so that a reader sees the old file or the new.
void Save(const std::string& path, const Kept& kept) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        const size_t parent = folder.find_last_of('/');
        if (parent != std::string::npos && parent > 0) ::mkdir(folder.substr(0, parent).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
    }
    std::ostringstream s;
    s << kept.head;
    for (size_t i = 0; i < kept.paths.size(); ++i) s << "status\t" << kept.statuses[i] << '\t' << kept.paths[i] << '\n';
    for (const Kept::Entry& e : kept.entries)
        s << "font\t" << e.query << '\t' << e.choice.index << '\t' << e.status << '\t' << e.choice.file << '\n';
    s << "end\n";
    const std::string text = s.str();
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

struct State {
    bool loaded = false;
    std::string path;
    std::optional<Kept> kept;  // valid for this start
    bool asked = false;
};

State& Current() {
    static State state;
    if (!state.loaded) {
        state.loaded = true;
        state.path = CachePath();
        if (!state.path.empty()) state.kept = Load(state.path);
    }
    return state;
}

}  // namespace

std::optional<FontChoice> KeptFontChoice(const std::string& query) {
    State& s = Current();
    if (!s.kept) return std::nullopt;
    for (const Kept::Entry& e : s.kept->entries)
        if (e.query == query) return e.choice;
    return std::nullopt;
}

void KeepFontChoice(const std::string& query, const FontChoice& choice) {
    State& s = Current();
    if (s.path.empty() || !Plain(query) || !Plain(choice.file)) return;
    // Answers kept under another configuration are made anew under this one.
    if (!s.kept) s.kept = Record();
    for (const Kept::Entry& e : s.kept->entries)
        if (e.query == query) return;
    s.kept->entries.push_back({query, choice, StatusOf(choice.file)});
    Save(s.path, *s.kept);
}

bool FontChoicesAskedFontconfig() { return Current().asked; }
void NoteFontconfigAsked() { Current().asked = true; }

}  // namespace gfx
