#include "fw/i18n.h"

#include "gfx/surface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace fw {
namespace {

struct Catalogue {
    std::string language = "en";
    int generation = 0;   // catalogues of an earlier directory are not looked up again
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
int g_english = 0;   // EnglishTexts alive

uint32_t Word(const std::string& data, size_t at, bool swap) {
    if (at + 4 > data.size()) return 0;
    uint32_t w;
    std::memcpy(&w, data.data() + at, 4);
    return swap ? __builtin_bswap32(w) : w;
}

// Reads a .mo file: magic, revision, count, table of originals, table of translations; each
// table entry is a length and an offset, every string ends with a NUL.
bool Parse(Catalogue& c) {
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
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        c.data.assign(std::istreambuf_iterator<char>(in), {});
        c.messages.clear();
        if (Parse(c)) {
            c.file = file;
            break;
        }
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
