// Each demonstration is described once, in the catalogue; everything else that names it (its
// help pages, the New list's page, the MIME types, the metainfo, the man page, the README) is
// checked against that line here, and a failure says what to add where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "resources/ids.h"

namespace {

namespace fs = std::filesystem;

// Checks text files in the source tree against the catalogue. For each entry the tests build the
// exact string or file name its fields should produce and look for it in a help page, desktop
// file, man page or README. Slurp supplies the text, and Hex, TopicName and RoffName put numbers
// and names into the form the files use. The metainfo is the one file whose names are also taken
// out and checked back against the catalogue. Matching is literal, so spacing and letter case in
// those files matter.
const fs::path kSource = KIVO_SOURCE_DIR;
// Must stay below kSource: these constants are initialised in the order they are defined.
const fs::path kHelp = kSource / "resources" / "help";
const fs::path kDesktop = kSource / "resources" / "desktop";

std::string Slurp(const fs::path& path) {
    // A missing file gives an empty string, not an error, so callers that search the text first
    // check that something was read.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Hex(unsigned context) {
    std::ostringstream s;
    // Lower case, without a prefix or leading zeros: 255 becomes "ff". Page names and help links
    // both rely on this form.
    s << std::hex << context;
    return s.str();
}

std::string TopicName(unsigned context) { return Hex(context) + ".html"; }

// "binomial-spinner" as a man page writes it: "binomial\-spinner".
std::string RoffName(const std::string& name) { return std::regex_replace(name, std::regex("-"), "\\-"); }

// The names in the metainfo's list of demonstrations: "Anova and Anova2: ..." gives both.
std::set<std::string> MetainfoNames(const std::string& xml) {
    std::set<std::string> names;
    // Takes what stands between the opening of a list item and its first colon. An item without a
    // colon is passed over.
    const std::regex item(R"(<li>([^:<]*):)");
    for (std::sregex_iterator it(xml.begin(), xml.end(), item), end; it != end; ++it) {
        // Makes one separator of two, so "Anova and Anova2" becomes "Anova, Anova2". A title that
        // itself held a comma or the word "and" between spaces would be split into two names.
        const std::string list = std::regex_replace(std::string((*it)[1]), std::regex(" and "), ", ");
        std::istringstream parts(list);
        for (std::string name; std::getline(parts, name, ',');) {
            name = std::regex_replace(name, std::regex(R"(^\s+|\s+$)"), "");
            // A list such as "A, B, and C" becomes "A, B,, C" above, and the part between the two
            // commas is empty.
            if (!name.empty()) names.insert(name);
        }
    }
    return names;
}

TEST(Descriptor, NumbersNamesAndExtensionsAreEachOne) {
    std::set<int> resources;
    std::set<std::string> renderNames, extensions, titles;
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        // insert reports false for a value already in the set, so the failure names the second
        // entry to use it. The checks below work the same way.
        EXPECT_TRUE(resources.insert(e.resourceId).second)
            << e.docName << ": resource " << e.resourceId << " taken twice";
        EXPECT_TRUE(renderNames.insert(e.renderName).second) << e.docName << ": render name " << e.renderName;
        EXPECT_TRUE(extensions.insert(e.extension).second) << e.docName << ": extension ." << e.extension;
        EXPECT_TRUE(titles.insert(e.Title()).second) << e.docName << ": title " << e.Title();
        EXPECT_EQ(e.helpContext, resources::HelpContextOf(e.resourceId)) << e.docName;
        // The whole name must match: lower-case letters and digits in groups joined by single
        // hyphens. "binomial-spinner" passes; a leading or doubled hyphen does not.
        EXPECT_TRUE(std::regex_match(e.renderName, std::regex("[a-z0-9]+(-[a-z0-9]+)*"))) << e.renderName;
        // Addresses are compared, so the lookup must return this very entry and not one that
        // merely looks alike. For that, e has to be a reference into the catalogue.
        EXPECT_EQ(app::FindByRenderName(e.renderName), &e);
        EXPECT_EQ(app::FindByResource(e.resourceId), &e);
    }
    EXPECT_EQ(app::FindByRenderName("no-such-demo"), nullptr);
}

TEST(Descriptor, EveryWindowAndSettingsDialogHasItsHelpPage) {
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        const std::string page = TopicName(e.helpContext);
        EXPECT_TRUE(fs::is_regular_file(kHelp / page))
            << e.Title() << " has no help page: add resources/help/" << page
            << " (the topic of its window), and link it from index.html and from the New list's page "
            << TopicName(resources::HelpContextOf(resources::IDD_NEWTYPEDLG));
        // An entry without a settings dialog needs only its window's page.
        if (!e.makeDialog) continue;
        // Held in a local because tmpl below is a reference obtained from it.
        const auto dialog = e.makeDialog();
        const fw::DialogTemplate& tmpl = dialog->Template();
        // A template with no controls is taken as one that was never added to the resources.
        EXPECT_FALSE(tmpl.controls.empty()) << e.Title() << "'s settings dialog " << tmpl.resourceId
                                            << " has no template: add it to resources/dialogs_*.cpp";
        const std::string dialogPage = TopicName(resources::HelpContextOf(tmpl.resourceId));
        EXPECT_TRUE(fs::is_regular_file(kHelp / dialogPage))
            << e.Title() << "'s settings dialog has no help page: add resources/help/" << dialogPage;
    }
}

TEST(Descriptor, TheNewListsPageListsEveryDemonstrationUnderItsTitle) {
    const std::string page = TopicName(resources::HelpContextOf(resources::IDD_NEWTYPEDLG));
    const std::string html = Slurp(kHelp / page);
    ASSERT_FALSE(html.empty()) << page;
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        // The whole link is searched for, so the right title beside another topic's number does
        // not pass. A context of 255 must be written 0xff, in lower case.
        const std::string row = "<a href=\"context:0x" + Hex(e.helpContext) + "\">" + e.Title() + "</a>";
        EXPECT_NE(html.find(row), std::string::npos)
            << "resources/help/" << page << " does not list " << e.Title() << ": add a row with " << row;
    }
}

TEST(Descriptor, TheDesktopFilesKnowEveryDemonstration) {
    const std::string mime = Slurp(kDesktop / (std::string(KIVO_APP_ID) + ".xml"));
    const std::string metainfoFile = std::string(KIVO_APP_ID) + ".metainfo.xml";
    const std::set<std::string> listed = MetainfoNames(Slurp(kDesktop / metainfoFile));
    const std::string entry = Slurp(kDesktop / (std::string(KIVO_APP_ID) + ".desktop"));
    // The newline in front ties the key to the start of a line. It also makes the text searched
    // for ten characters long, the 10 used below.
    const size_t at = entry.find("\nMimeType=");
    ASSERT_NE(at, std::string::npos) << "the desktop entry declares no MimeType";
    // Cuts out the rest of that line. With the match at 100 and the next newline at 150, the value
    // starts at 110 and is 40 long. The semicolon put in front lets the first type be found
    // between two semicolons like the others, so a type that only begins with the same letters
    // does not match; the last one needs its closing semicolon in the file.
    const std::string declared = ";" + entry.substr(at + 10, entry.find('\n', at + 1) - at - 10);
    ASSERT_FALSE(mime.empty());
    // Checked before the loops: with no names read, the reverse check at the end would pass
    // without testing anything.
    ASSERT_FALSE(listed.empty());
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        const std::string type = "application/x-kivo-" + e.extension;
        EXPECT_NE(declared.find(";" + type + ";"), std::string::npos)
            << "resources/desktop/" << KIVO_APP_ID << ".desktop opens no " << type << ": add it to MimeType=";
        EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos)
            << "resources/desktop/" << KIVO_APP_ID << ".xml has no type for " << e.Title() << ": add <mime-type type=\""
            << type << "\"> with <comment>" << e.FileTypeName() << "</comment> and <glob pattern=\"*." << e.extension
            << "\"/>";
        EXPECT_TRUE(listed.count(e.Title())) << "resources/desktop/" << metainfoFile << " does not name " << e.Title()
                                             << ": add it to an <li> of its list of demonstrations";
    }
    // The other way round too: nothing is listed that the program does not have.
    for (const std::string& name : listed) {
        bool known = false;
        // Titles must be equal in full, so a spelling that differs only in letter case counts as
        // unknown.
        for (const app::CatalogueEntry& e : app::Catalogue()) known = known || e.Title() == name;
        EXPECT_TRUE(known) << metainfoFile << " names " << name << ", which the catalogue does not have";
    }
}

TEST(Descriptor, TheManPageAndTheReadmeNameEveryDemonstration) {
    const std::string man = Slurp(kDesktop / "kivo-render.1.in");
    const std::string readme = Slurp(kSource / "README.md");
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(readme.empty());
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        // The macro sets the name in bold and the punctuation after it in roman, which is why a
        // space stands between them.
        const std::string item = ".BR " + RoffName(e.renderName) + " ";
        // A comma follows a name inside the list and a full stop ends it, so either is accepted.
        EXPECT_TRUE(man.find(item + ",") != std::string::npos || man.find(item + ".") != std::string::npos)
            << "resources/desktop/kivo-render.1.in does not list " << e.renderName << ": add \"" << item
            << ",\" to the names under DEMO";
        // The line start and both bars are included so that the title must fill the first column:
        // a row for Anova2 does not count for Anova.
        const std::string row = "\n| " + e.Title() + " | ";
        EXPECT_NE(readme.find(row), std::string::npos)
            << "README.md's table of demonstrations has no row for " << e.Title() << ": add \"| " << e.Title()
            << " | what it shows |\"";
    }
}

}  // namespace
