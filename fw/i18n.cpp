#include "fw/i18n.h"

#include "fw/format.h"
#include "fw/format_detail.h"
#include "gfx/surface.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

struct Catalogue {
    std::string language = "en";
    int generation = 0;  // catalogues of an earlier directory are not looked up again
    std::string file;
    std::string data;  // the whole .mo file; the map points into it
    std::unordered_map<std::string_view, const char*> messages;
};

// Catalogues stay loaded: a text returned by Tr may be held by a window past a change of language.
std::list<Catalogue>& Loaded() {
    static std::list<Catalogue> loaded;
    return loaded;
}
Catalogue* g_current = nullptr;
std::string g_directory;
int g_generation = 0;
int g_english = 0;  // EnglishTexts alive

// Our catalogues are some 30 KB; a larger file is not one of them.
constexpr size_t kMaxCatalogueBytes = 4u << 20;

const char* ProgramName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return "kivo";
#endif
}

// A text for a line on standard error.
std::string Shown(std::string_view text) { return Printable(text, 80); }

// The whole of a catalogue: a regular file, read without waiting on a pipe's writer, of at
// most kMaxCatalogueBytes. Empty when there is none; false with `problem` set when there is
// one that cannot be read so.
bool ReadCatalogue(const std::string& path, std::string& data, std::string& problem) {
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) problem = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    const std::string tooLarge = "larger than " + std::to_string(kMaxCatalogueBytes >> 20) + " MB";
    if (ok && uint64_t(st.st_size) > kMaxCatalogueBytes) {
        problem = tooLarge;
        ok = false;
    }
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (data.size() + size_t(n) > kMaxCatalogueBytes) {  // it may grow while it is read
            problem = tooLarge;
            ok = false;
        } else {
            data.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    if (!ok) data.clear();
    return ok;
}

uint32_t Word(const std::string& data, size_t at, bool swap) {
    if (at + 4 > data.size()) return 0;
    uint32_t w;
    std::memcpy(&w, data.data() + at, 4);
    return swap ? __builtin_bswap32(w) : w;
}

// Reads a .mo file: magic, revision, count, table of originals, table of translations; each
// table entry is a length and an offset, every string ends with a NUL. A translation whose
// conversions take other arguments than its message's is left out (its message stays
// English), and `mismatched` has the messages.
bool Parse(Catalogue& c, std::vector<std::string_view>& mismatched) {
    const std::string& d = c.data;
    const uint32_t magic = Word(d, 0, false);
    bool swap;
    if (magic == 0x950412deu) swap = false;
    else if (magic == 0xde120495u) swap = true;
    else return false;
    const uint32_t count = Word(d, 8, swap), originals = Word(d, 12, swap), translations = Word(d, 16, swap);
    auto text = [&](uint32_t table, uint32_t i, std::string_view& out) {
        const uint64_t entry = uint64_t(table) + 8ull * i;
        if (entry + 8 > d.size()) return false;
        const uint32_t length = Word(d, entry, swap), offset = Word(d, entry + 4, swap);
        if (uint64_t(offset) + length >= d.size() || d[offset + length] != '\0') return false;
        out = std::string_view(d.data() + offset, length);
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view id, tr;
        if (!text(originals, i, id) || !text(translations, i, tr)) return false;
        if (id.empty()) continue;  // the header
        // A message in a context is "context\4message"; a plural's forms are apart by NULs.
        const size_t context = id.find('\4');
        const char* message = context == std::string_view::npos ? id.data() : id.data() + context + 1;
        if (detail::ArgumentTypes(message) != detail::ArgumentTypes(tr.data())) {
            mismatched.push_back(message);
            continue;
        }
        c.messages.emplace(id, tr.data());
    }
    return true;
}

std::string ExecutableDirectory() {
#if defined(__linux__)
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, size_t(n));
    return p.substr(0, p.rfind('/'));
#else
    return {};
#endif
}

std::vector<std::string> Directories() {
    std::vector<std::string> dirs;
    if (!g_directory.empty()) dirs.push_back(g_directory);
    if (const char* env = std::getenv("KIVO_LOCALEDIR"); env && *env) dirs.push_back(env);
    const std::string exe = ExecutableDirectory();
#ifdef KIVO_BUILD_LOCALEDIR
    // A program run from the build tree reads the catalogues built beside it, not an installed copy.
    const std::string build = KIVO_BUILD_ROOT;
    if (!exe.empty() && exe.compare(0, build.size(), build) == 0) dirs.push_back(KIVO_BUILD_LOCALEDIR);
#endif
    if (!exe.empty()) dirs.push_back(exe + "/../share/locale");
#ifdef KIVO_INSTALL_LOCALEDIR
    dirs.push_back(KIVO_INSTALL_LOCALEDIR);
#endif
    return dirs;
}

std::string_view Known(std::string_view name) {
    // "de_DE.UTF-8@euro" -> "de"
    const size_t end = name.find_first_of("_.@");
    const std::string_view lang = name.substr(0, end);
    for (std::string_view known : kLanguages)
        if (lang == known) return known;
    return {};
}

}  // namespace

std::string_view Language() { return g_current ? std::string_view(g_current->language) : "en"; }

void SetLanguage(std::string_view name) {
    std::string_view lang = Known(name);
    if (lang.empty() || lang == "en") {
        g_current = nullptr;
        gfx::SetTextTranslator(nullptr);
        return;
    }
    // Pictures' texts go through the catalogue as they are drawn.
    gfx::SetTextTranslator([](std::string_view text) { return Tr(text); });
    for (Catalogue& c : Loaded())
        if (c.language == lang && c.generation == g_generation) {
            g_current = &c;
            return;
        }
    Catalogue c;
    c.language = std::string(lang);
    c.generation = g_generation;
    for (const std::string& dir : Directories()) {
        const std::string file = dir + "/" + c.language + "/LC_MESSAGES/kivo.mo";
        std::string problem;
        if (!ReadCatalogue(file, c.data, problem)) {
            std::fprintf(stderr, "%s: %s is passed over: %s\n", ProgramName(), Shown(file).c_str(), problem.c_str());
            continue;
        }
        if (c.data.empty()) continue;
        c.messages.clear();
        std::vector<std::string_view> mismatched;
        if (Parse(c, mismatched)) {
            c.file = file;
            // Once, as the catalogue is loaded: it stays loaded.
            for (size_t i = 0; i < mismatched.size() && i < 10; ++i)
                std::fprintf(stderr, "%s: %s: the translation of \"%s\" takes other values; it is shown in English\n",
                             ProgramName(), Shown(file).c_str(), Shown(mismatched[i]).c_str());
            if (mismatched.size() > 10)
                std::fprintf(stderr, "%s: %s: %zu more translations are shown in English for that reason\n",
                             ProgramName(), Shown(file).c_str(), mismatched.size() - 10);
            break;
        }
        c.messages.clear();
    }
    // Without a catalogue the language still holds (numbers, help pages); texts stay English.
    Loaded().push_back(std::move(c));
    g_current = &Loaded().back();
}

std::string LanguageFromEnvironment() {
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            if (!Known(entry).empty()) return std::string(Known(entry));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(var); value && *value) {
            const std::string_view known = Known(value);
            return known.empty() ? "en" : std::string(known);
        }
    return "en";
}

const char* Tr(const char* msgid) {
    if (!g_current || g_english > 0 || !msgid || !*msgid) return msgid;
    const auto it = g_current->messages.find(msgid);
    return it == g_current->messages.end() ? msgid : it->second;
}

std::string_view Tr(std::string_view msgid) {
    if (!g_current || g_english > 0 || msgid.empty()) return msgid;
    const auto it = g_current->messages.find(msgid);
    return it == g_current->messages.end() ? msgid : std::string_view(it->second);
}

const char* TrContext(const char* context, const char* msgid) {
    if (!g_current || g_english > 0 || !msgid || !*msgid) return msgid;
    std::string key = std::string(context) + '\4' + msgid;
    const auto it = g_current->messages.find(key);
    return it == g_current->messages.end() ? msgid : it->second;
}

bool DecimalComma() { return g_english == 0 && (Language() == "de" || Language() == "es"); }

EnglishTexts::EnglishTexts() { ++g_english; }
EnglishTexts::~EnglishTexts() { --g_english; }

std::string LocalNumber(std::string text) {
    if (!DecimalComma()) return text;
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

std::string CNumber(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

void SetCatalogueDirectory(std::string directory) {
    g_directory = std::move(directory);
    ++g_generation;
    // The present language reads its catalogue again from there.
    if (g_current) SetLanguage(std::string(g_current->language));
}

std::string CatalogueFile() { return g_current ? g_current->file : std::string(); }

}  // namespace fw
