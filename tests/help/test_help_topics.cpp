#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/menus.h"
#include "fw/document.h"  // app/catalogue.h needs the complete types
#include "fw/help_pages.h"
#include "fw/i18n.h"
#include "fw/view.h"
#include "resources/dialogs.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHelpDir = fs::path(KIVO_SOURCE_DIR) / "resources" / "help";
// The languages whose help is complete.
const char* const kComplete[] = {"de", "es"};

// Bases of the help contexts: windows and dialogs by resource number, and menu commands
// and toolbar buttons in click-for-help mode by command number.
constexpr unsigned kResourceHelp = 0x20000, kCommandHelp = 0x10000;
constexpr unsigned kIntroduction = 0x20087, kMainWindow = kResourceHelp + 2;
constexpr int kMainMenu = 2;

std::string Hex(unsigned context) {
    std::ostringstream s;
    s << std::hex << context;
    return s.str();
}

fs::path TopicFile(unsigned context) { return kHelpDir / (Hex(context) + ".html"); }

void AddCommands(const std::vector<app::MenuItem>& items, std::set<unsigned>* out) {
    for (const app::MenuItem& m : items) {
        if (m.IsPopup()) AddCommands(m.items, out);
        else if (m.command != 0) out->insert(kCommandHelp + unsigned(m.command));
    }
}

// Every context number the program can pass to the help viewer.
std::set<unsigned> ProgramContexts() {
    std::set<unsigned> contexts = {kIntroduction, kMainWindow};
    for (const app::CatalogueEntry& e : app::Catalogue()) contexts.insert(kResourceHelp + unsigned(e.resourceId));
    for (int id : resources::DialogResourceIds()) contexts.insert(kResourceHelp + unsigned(id));
    AddCommands(app::LoadMenu(kMainMenu), &contexts);
    for (const app::CatalogueEntry& e : app::Catalogue()) AddCommands(app::LoadMenu(e.resourceId), &contexts);
    return contexts;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> Pages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(kHelpDir)) {
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    return pages;
}

// The file the viewer shows for English page `page` in `language`.
fs::path PageIn(const fs::path& page, const std::string& language) {
    return kHelpDir / fw::HelpPageFile(page.filename().string(), language,
                                       [](const std::string& f) { return fs::is_regular_file(kHelpDir / f); });
}

// Every translation's folder, those in the making included.
std::vector<std::string> TranslationFolders() {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kHelpDir)) {
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    }
    return folders;
}

// English and every translation.
std::vector<std::string> Languages() {
    std::vector<std::string> languages = TranslationFolders();
    languages.insert(languages.begin(), "en");
    return languages;
}

// The translated pages of `language`.
std::vector<fs::path> TranslatedPages(const std::string& language) {
    std::vector<fs::path> pages;
    if (!fs::is_directory(kHelpDir / language)) return pages;
    for (const auto& entry : fs::directory_iterator(kHelpDir / language)) pages.push_back(entry.path());
    return pages;
}

std::vector<std::string> Matches(const std::string& html, const std::regex& re) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1]);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string Title(const std::string& html) {
    std::smatch m;
    return std::regex_search(html, m, std::regex("<title>([^<]*)</title>")) ? std::string(m[1]) : std::string();
}

std::vector<std::string> Links(const std::string& html) {
    static const std::regex href(R"(href\s*=\s*"([^"]*)\")", std::regex::icase);
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
        links.push_back((*it)[1]);
    }
    return links;
}

// The viewer reads "context:0x20087" with base detection, as strtoul does with base 0.
bool ParseContext(const std::string& link, unsigned* context) {
    static const std::string scheme = "context:";
    if (link.rfind(scheme, 0) != 0) return false;
    const std::string number = link.substr(scheme.size());
    char* end = nullptr;
    const unsigned long v = std::strtoul(number.c_str(), &end, 0);
    if (number.empty() || *end != '\0') return false;
    *context = unsigned(v);
    return true;
}

TEST(HelpTopics, EveryContextTheProgramPassesHasATopic) {
    const std::set<unsigned> contexts = ProgramContexts();
    // The catalogue alone gives 14 windows; fewer means the enumeration itself broke.
    ASSERT_GE(contexts.size(), app::Catalogue().size() + 2);
    for (unsigned c : contexts) {
        EXPECT_TRUE(fs::is_regular_file(TopicFile(c))) << "no topic for context 0x" << Hex(c) << ": " << TopicFile(c);
    }
}

TEST(HelpTopics, EveryLinkResolvesInEveryLanguage) {
    for (const std::string& language : Languages()) {
        SCOPED_TRACE(language);
        int links = 0;
        for (const fs::path& english : Pages()) {
            const fs::path page = PageIn(english, language);
            for (const std::string& link : Links(ReadFile(page))) {
                ++links;
                unsigned context = 0;
                if (link.rfind("context:", 0) == 0) {
                    if (!ParseContext(link, &context)) {
                        ADD_FAILURE() << page.filename() << ": bad link " << link;
                        continue;
                    }
                    EXPECT_TRUE(fs::is_regular_file(TopicFile(context)))
                        << page.filename() << ": " << link << " has no topic";
                } else if (link.find(':') != std::string::npos || link.empty()) {
                    ADD_FAILURE() << page.filename() << ": link leaves the help: \"" << link << "\"";
                } else {
                    const std::string file = link.substr(0, link.find('#'));
                    EXPECT_TRUE(fs::is_regular_file(kHelpDir / file))
                        << page.filename() << ": " << link << " is missing";
                }
            }
        }
        EXPECT_GT(links, 0);
    }
}

TEST(HelpTopics, IndexLinksEveryTopicInEveryLanguage) {
    for (const std::string& language : Languages()) {
        SCOPED_TRACE(language);
        std::set<std::string> linked;
        for (const std::string& link : Links(ReadFile(PageIn("index.html", language)))) {
            unsigned context = 0;
            if (ParseContext(link, &context)) linked.insert(Hex(context) + ".html");
            else linked.insert(link.substr(0, link.find('#')));
        }
        for (const fs::path& page : Pages()) {
            const std::string name = page.filename().string();
            // notopic.html is the viewer's stand-in for a missing topic, not a topic.
            if (name == "index.html" || name == "notopic.html") continue;
            EXPECT_TRUE(linked.count(name)) << "index.html does not link " << name;
        }
    }
}

// A translation may lack pages: each missing one is read in English, the others in the
// language, and English reads only the English pages.
TEST(HelpTopics, ATranslationFallsBackToEnglishPageByPage) {
    const fs::path dir = kivo::testing::ScratchFolder() / "help-fallback";
    fs::create_directories(dir / "de");
    for (const fs::path f : {"index.html", "20004.html", "de/index.html"}) std::ofstream(dir / f) << "<html></html>";
    const auto exists = [&](const std::string& f) { return fs::is_regular_file(dir / f); };
    const struct {
        const char *page, *language, *file;
    } cases[] = {
        {"index.html", "de", "de/index.html"}, {"20004.html", "de", "20004.html"},
        {"index.html", "es", "index.html"},    {"index.html", "en", "index.html"},
        {"index.html", "", "index.html"},      {"missing.html", "de", "missing.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::HelpPageFile(c.page, c.language, exists), c.file) << c.page << " in \"" << c.language << "\"";
    }
}

// German and Spanish are complete: an English page added later needs its translations too,
// as a new program text needs its catalogue entries. A language in the making may lack pages.
TEST(HelpTopics, EveryEnglishPageIsTranslated) {
    for (const std::string language : kComplete) {
        for (const fs::path& page : Pages()) {
            EXPECT_TRUE(fs::is_regular_file(kHelpDir / language / page.filename()))
                << "resources/help/" << language << "/" << page.filename().string() << " is missing";
        }
    }
}

// A translated page keeps its English page's links, anchors and charset, has a title of its
// own language and is not a copy, so a translation cannot break a link or a context.
TEST(HelpTopics, TranslatedPagesKeepTheirEnglishPagesLinks) {
    static const std::regex href(R"re(href\s*=\s*"([^"]*)")re", std::regex::icase);
    static const std::regex anchor(R"re(\b(?:id|name)\s*=\s*"([^"]*)")re", std::regex::icase);
    static const std::regex charset(R"re(<meta charset="utf-8">)re");
    for (const std::string& language : TranslationFolders()) {
        const std::vector<fs::path> pages = TranslatedPages(language);
        EXPECT_FALSE(pages.empty()) << "no help pages in resources/help/" << language;
        for (const fs::path& page : pages) {
            SCOPED_TRACE(language + "/" + page.filename().string());
            const fs::path english = kHelpDir / page.filename();
            ASSERT_TRUE(fs::is_regular_file(english)) << "a translated page with no English page";
            const std::string ours = ReadFile(page), theirs = ReadFile(english);
            EXPECT_EQ(Matches(ours, href), Matches(theirs, href));
            EXPECT_EQ(Matches(ours, anchor), Matches(theirs, anchor));
            EXPECT_TRUE(std::regex_search(ours, charset)) << "no <meta charset=\"utf-8\"> in its head";
            EXPECT_FALSE(Title(ours).empty());
            EXPECT_NE(ours, theirs);
            // The unknown context's number is filled in where "%1" stands.
            EXPECT_EQ(ours.find("%1") != std::string::npos, theirs.find("%1") != std::string::npos);
        }
    }
}

// What a menu shows of a command, without its mnemonic, key and dots: "Save Pictu&re As..."
// is "Save Picture As".
std::string MenuWords(std::string text) {
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    if (text.size() > 3 && text.ends_with("...")) text.resize(text.size() - 3);
    return text;
}

void AddCommandWords(const std::vector<app::MenuItem>& items, std::map<unsigned, std::string>* out) {
    for (const app::MenuItem& m : items) {
        if (m.IsPopup()) AddCommandWords(m.items, out);
        else if (m.command != 0) (*out)[kCommandHelp + unsigned(m.command)] = MenuWords(m.text);
    }
}

// In every language the index names each menu command as its menu does, and the New list's
// page each demonstration as the New list does, so the help cannot drift from the catalogues.
TEST(HelpTopics, TheIndexAndTheNewListsPageUseTheProgramsWords) {
    for (const std::string& language : Languages()) {
        SCOPED_TRACE(language);
        fw::SetLanguage(language);
        ASSERT_EQ(fw::Language(), language) << "no catalogue";
        std::map<unsigned, std::string> commands;
        AddCommandWords(app::LoadMenu(kMainMenu), &commands);
        for (const app::CatalogueEntry& e : app::Catalogue()) AddCommandWords(app::LoadMenu(e.resourceId), &commands);
        ASSERT_GE(commands.size(), 20u);
        const std::string index = ReadFile(PageIn("index.html", language));
        for (const auto& [context, words] : commands) {
            const std::string link = "<a href=\"context:0x" + Hex(context) + "\">" + words + "</a>";
            EXPECT_NE(index.find(link), std::string::npos) << "index.html has no " << link;
        }
        const std::string newList = ReadFile(PageIn("27801.html", language));
        for (const app::CatalogueEntry& e : app::Catalogue()) {
            // The New list shows the translated "... Demonstration" line; English drops the word.
            const std::string name = language == "en" ? e.Title() : std::string(fw::Tr(e.newName.c_str()));
            const std::string link = "<a href=\"context:0x" + Hex(e.helpContext) + "\">" + name + "</a>";
            EXPECT_NE(newList.find(link), std::string::npos) << "27801.html has no " << link;
        }
    }
    fw::SetLanguage("en");
}

}  // namespace
