#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/menus.h"
#include "fw/document.h"   // app/catalogue.h needs the complete types
#include "fw/view.h"
#include "resources/dialogs.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHelpDir = fs::path(KIVO_SOURCE_DIR) / "resources" / "help";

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
        EXPECT_TRUE(fs::is_regular_file(TopicFile(c))) << "no topic for context 0x" << Hex(c) << ": "
                                                       << TopicFile(c);
    }
}

TEST(HelpTopics, EveryLinkResolves) {
    int links = 0;
    for (const fs::path& page : Pages()) {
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
                EXPECT_TRUE(fs::is_regular_file(kHelpDir / file)) << page.filename() << ": " << link << " is missing";
            }
        }
    }
    EXPECT_GT(links, 0);
}

TEST(HelpTopics, IndexLinksEveryTopic) {
    std::set<std::string> linked;
    for (const std::string& link : Links(ReadFile(kHelpDir / "index.html"))) {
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

}  // namespace
