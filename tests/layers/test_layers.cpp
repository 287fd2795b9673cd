// The layers, read from the sources: gfx -> fw -> core -> demos -> app, with resources/ as
// data between fw/ and core/ and backends/ and tools/ on top. A lower layer never includes a higher
// one, nothing below backends/ includes Qt, and FreeType and fontconfig stay inside gfx/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KIVO_SOURCE_DIR;

// The chain, bottom first; backends/ and tools/ sit above all of it.
const std::vector<std::string> kChain = {"gfx", "fw", "core", "demos", "app"};
const std::vector<std::string> kTop = {"backends", "tools"};

struct Include {
    bool angled;       // <...> rather than "..."
    std::string name;  // as written, or the macro's name for `#include FT_FREETYPE_H`
};

// The first folder of a path inside the tree: "demos" for "demos/anova/scor.cpp".
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

int Rank(const std::string& folder) {
    auto it = std::find(kChain.begin(), kChain.end(), folder);
    if (it != kChain.end()) return int(it - kChain.begin());
    if (std::find(kTop.begin(), kTop.end(), folder) != kTop.end()) return int(kChain.size());
    return -1;
}

bool IsQt(const Include& inc) {
    // <QWidget>, <QtWidgets/QWidget>
    return inc.angled && inc.name.size() > 1 && inc.name[0] == 'Q' &&
           (std::isupper((unsigned char)inc.name[1]) || inc.name.rfind("Qt", 0) == 0);
}

bool IsFontLibrary(const Include& inc) {
    return inc.name == "ft2build.h" || inc.name.rfind("freetype/", 0) == 0 || inc.name.rfind("fontconfig/", 0) == 0 ||
           (!inc.angled && inc.name.rfind("FT_", 0) == 0 && inc.name.find('.') == std::string::npos);
}

// Why `file` (a path inside the tree) may not include `inc`; empty when it may.
std::string Violation(const std::string& file, const Include& inc) {
    const std::string from = TopFolder(file);
    if (IsFontLibrary(inc) && (from != "gfx" || fs::path(file).extension() != ".cpp")) {
        return "FreeType and fontconfig belong to gfx/'s sources alone";
    }
    if (inc.angled) {
        const bool belowBackends = (Rank(from) >= 0 && Rank(from) < int(kChain.size())) || from == "resources";
        if (IsQt(inc) && belowBackends) {
            return "a Qt header below backends/";
        }
        return {};
    }
    const std::string to = TopFolder(inc.name);
    if (from == "resources") {
        if (to != "resources" && to != "fw" && to != "gfx") return "resources/ is data: it includes only gfx/ and fw/";
        return {};
    }
    if (to == "resources") {
        // resources/ is built on fw/: nothing below core/ takes anything from it.
        if (Rank(from) >= 0 && Rank(from) < Rank("core")) return from + "/ is below resources/";
        return {};
    }
    const int fromRank = Rank(from), toRank = Rank(to);
    if (fromRank >= 0 && toRank > fromRank) return from + "/ is below " + to + "/";
    return {};
}

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex directive(R"re(^\s*#\s*include\s*(?:([<"])([^>"]+)[>"]|(FT_\w+)))re");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, directive)) continue;
        if (m[3].matched) out.push_back(Include{false, m[3]});
        else out.push_back(Include{m[1] == "<", m[2]});
    }
    return out;
}

// Every C++ source under the folders given, as paths inside the tree.
std::vector<std::string> Sources(const std::vector<std::string>& folders) {
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        for (const auto& e : fs::recursive_directory_iterator(kSource / folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp")) {
                files.push_back(fs::relative(e.path(), kSource).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Layers, TheRulesJudgeIncludesAsTheLayersSay) {
    const struct {
        const char* file;
        Include inc;
        bool allowed;
    } cases[] = {
        {"fw/app.cpp", {false, "gfx/surface.h"}, true},
        {"fw/app.cpp", {false, "core/start_demo.h"}, false},
        {"core/x.cpp", {false, "demos/anova/scor.h"}, false},
        {"demos/anova/scor.cpp", {false, "app/catalogue.h"}, false},
        {"gfx/font.cpp", {false, "fw/app.h"}, false},
        {"app/menus.cpp", {false, "demos/anova/scor.h"}, true},
        {"app/menus.cpp", {false, "backends/qt/main_window.h"}, false},
        {"backends/qt/main_window.cpp", {false, "app/catalogue.h"}, true},
        {"tools/kivo_render.cpp", {false, "backends/headless/headless_platform.h"}, true},
        {"fw/app.h", {false, "resources/ids.h"}, false},
        {"gfx/font.cpp", {false, "resources/ids.h"}, false},
        {"core/captions.cpp", {false, "resources/ids.h"}, true},
        {"fw/dialog.cpp", {false, "resources/dialogs.h"}, false},
        {"core/x.cpp", {false, "resources/dialogs.h"}, true},
        {"resources/dialogs.cpp", {false, "fw/dialog.h"}, true},
        {"resources/dialogs_spinners.cpp", {false, "demos/spinners/spinner_dialogs.h"}, false},
        {"resources/strings.cpp", {false, "core/start_demo.h"}, false},
        {"resources/ids.h", {false, "fw/commands.h"}, true},
        {"resources/ids.h", {false, "core/start_demo.h"}, false},
        {"app/kivo_app.cpp", {true, "QWidget"}, false},
        {"resources/images.cpp", {true, "QtGui/QImage"}, false},
        {"backends/qt/main_window.cpp", {true, "QMenuBar"}, true},
        {"demos/anova/scor.cpp", {true, "vector"}, true},
        {"gfx/font.cpp", {true, "ft2build.h"}, true},
        {"gfx/font.cpp", {false, "FT_FREETYPE_H"}, true},
        {"gfx/font.h", {true, "ft2build.h"}, false},
        {"fw/format.cpp", {true, "fontconfig/fontconfig.h"}, false},
        {"tools/render.cpp", {false, "FT_OUTLINE_H"}, false},
        {"tests/gfx/test_font.cpp", {true, "freetype/freetype.h"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Violation(c.file, c.inc).empty(), c.allowed) << c.file << " including " << c.inc.name;
    }
}

TEST(Layers, NoSourceIncludesWhatItsLayerMayNot) {
    std::vector<std::string> folders = kChain;
    folders.insert(folders.end(), {"resources", "backends", "tools", "tests", "bench", "fuzz", "examples"});
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [](const std::string& f) { return !fs::is_directory(kSource / f); }),
                  folders.end());
    const std::vector<std::string> files = Sources(folders);
    // Fewer than this means the walk itself went wrong.
    ASSERT_GT(files.size(), 100u);
    for (const std::string& file : files) {
        // Tests reach into every layer; only the font libraries' rule holds for them.
        const bool test = TopFolder(file) == "tests" || TopFolder(file) == "bench" || TopFolder(file) == "fuzz";
        for (const Include& inc : IncludesOf(kSource / file)) {
            if (test && !IsFontLibrary(inc)) continue;
            const std::string why = Violation(file, inc);
            EXPECT_TRUE(why.empty()) << file << " includes " << (inc.angled ? "<" : "\"") << inc.name
                                     << (inc.angled ? ">" : "\"") << ": " << why;
        }
    }
}

// The font libraries are linked to kivo_gfx alone, and privately, so that nothing above
// it can reach their headers through the link.
TEST(Layers, FontLibrariesAreLinkedPrivatelyToGfxAlone) {
    static const std::regex link(R"re(target_link_libraries\s*\(\s*(\S+)([^)]*)\))re");
    static const std::regex word(R"re(\S+)re");
    int links = 0;
    for (auto it = fs::recursive_directory_iterator(kSource); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), kSource).generic_string();
        // Build folders and .git hold nothing of ours.
        if (it->is_directory() && it.depth() == 0 && (rel.rfind("build", 0) == 0 || rel[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().filename() != "CMakeLists.txt") continue;
        const auto& e = *it;
        std::ifstream in(e.path());
        std::ostringstream text;
        text << in.rdbuf();
        const std::string cmake = text.str();
        for (std::sregex_iterator l(cmake.begin(), cmake.end(), link), end; l != end; ++l) {
            const std::string target = (*l)[1], items = (*l)[2];
            std::string keyword = "PUBLIC";  // the plain signature acts as PUBLIC for consumers
            for (std::sregex_iterator w(items.begin(), items.end(), word); w != end; ++w) {
                const std::string item = (*w)[0];
                if (item == "PUBLIC" || item == "PRIVATE" || item == "INTERFACE") {
                    keyword = item;
                    continue;
                }
                if (item != "PkgConfig::FREETYPE" && item != "PkgConfig::FONTCONFIG") continue;
                ++links;
                EXPECT_EQ(target, "kivo_gfx") << rel << " links " << item << " to " << target;
                EXPECT_EQ(keyword, "PRIVATE") << rel << " links " << item << " " << keyword << " to " << target;
            }
        }
    }
    EXPECT_EQ(links, 2) << "kivo_gfx should link FreeType and fontconfig, once each";
}

}  // namespace
