// The files an installation puts on a desktop agree with the program: one MIME type for
// each demonstration's extension, named as the catalogue names its file type, and the
// version and application id the programs were built with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/catalogue.h"

namespace {

namespace fs = std::filesystem;

// Compares the MIME, desktop entry and metainfo files in the source tree with the catalogue's
// templates and the build's application id and version. The MIME file is read into a map by type
// name, which is then looked up by each template's extension. The other two are searched as plain
// text.
const fs::path kDesktopDir = fs::path(KIVO_SOURCE_DIR) / "resources" / "desktop";

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct MimeType {
    std::string comment, glob;
    // Counts the patterns found, since glob keeps only the last one.
    int globs = 0;
};

std::map<std::string, MimeType> ReadMimeTypes(const std::string& xml) {
    std::map<std::string, MimeType> types;
    // The shortest match up to a closing tag keeps one type from swallowing the next, and the
    // class of space and non-space also crosses line ends, which a dot would not. The raw strings
    // carry a delimiter because the patterns themselves contain a parenthesis followed by a quote.
    const std::regex block(R"re(<mime-type type="([^"]+)">([\s\S]*?)</mime-type>)re");
    const std::regex comment(R"re(<comment>([^<]*)</comment>)re");
    const std::regex glob(R"re(<glob pattern="([^"]+)")re");
    for (std::sregex_iterator b(xml.begin(), xml.end(), block), end; b != end; ++b) {
        // A type declared twice lands in the same entry, and its patterns add up to more than the
        // one allowed below.
        MimeType& t = types[(*b)[1]];
        // Named, because the matches keep iterators into the string they searched.
        const std::string body = (*b)[2];
        std::smatch m;
        // Only a comment tag without attributes matches, so one marked with a language is not
        // taken.
        if (std::regex_search(body, m, comment)) t.comment = m[1];
        for (std::sregex_iterator g(body.begin(), body.end(), glob); g != end; ++g) {
            t.glob = (*g)[1];
            ++t.globs;
        }
    }
    return types;
}

TEST(DesktopFiles, OneMimeTypeForEachDemonstrationNamedAsTheCatalogueNamesIt) {
    const std::string xml = Slurp(kDesktopDir / (std::string(KIVO_APP_ID) + ".xml"));
    ASSERT_FALSE(xml.empty());
    const auto types = ReadMimeTypes(xml);
    // Together with the lookups below, equal counts rule out a type that no demonstration owns.
    EXPECT_EQ(types.size(), app::Catalogue().size());
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        const auto tmpl = app::MakeTemplate(e);
        const std::string ext = tmpl->GetDocString(fw::DocTemplate::FilterExt);  // ".cnt"
        SCOPED_TRACE(ext);
        // The extension must begin with its dot, which is cut off next: ".cnt" gives
        // application/x-kivo-cnt and the pattern "*.cnt".
        ASSERT_EQ(ext.rfind('.', 0), 0u);
        auto it = types.find("application/x-kivo-" + ext.substr(1));
        ASSERT_NE(it, types.end());
        EXPECT_EQ(it->second.comment, tmpl->GetDocString(fw::DocTemplate::RegFileTypeName));
        EXPECT_EQ(it->second.globs, 1);
        EXPECT_EQ(it->second.glob, "*" + ext);
    }
}

TEST(DesktopFiles, EntryAndMetainfoCarryTheApplicationIdAndTheVersion) {
    const std::string id = KIVO_APP_ID;
    const std::string entry = Slurp(kDesktopDir / (id + ".desktop"));
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos);
    // Left open at the end so that arguments may follow, while the icon line above must match in
    // full.
    EXPECT_NE(entry.find("\nExec=kivo"), std::string::npos);

    const std::string metainfo = Slurp(kDesktopDir / (id + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find(">" + id + ".desktop</launchable>"), std::string::npos);
    // Releases are listed newest first: the first is this version.
    std::smatch m;
    // The search stops at the first release in the text. It is asserted because m has no version
    // to compare when nothing matches.
    ASSERT_TRUE(std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(m[1], KIVO_VERSION);
}

}  // namespace
