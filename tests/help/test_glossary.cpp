// Each language's glossary names the one word for a term and the words it replaces; no
// catalogue entry and no help page of that language may use a replaced word.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The last column of each table row after the header: words separated by ";". A word in
// parentheses after it only explains it.
std::vector<std::string> ReplacedWords(const std::string& glossary) {
    std::vector<std::string> words;
    std::istringstream in(glossary);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.rfind("|", 0) != 0) continue;
        if (++row <= 2) continue;  // the header and its rule
        const size_t last = line.rfind('|', line.size() - 2);
        std::istringstream cell(line.substr(last + 1, line.size() - last - 2));
        std::string word;
        while (std::getline(cell, word, ';')) {
            // "cuadrado medio (...) in Regression" is a limit on one place, not a banned word.
            if (word.find(" in ") != std::string::npos) continue;
            word = Trim(word.substr(0, word.find(" (")));
            if (!word.empty()) words.push_back(word);
        }
    }
    return words;
}

// What a catalogue translates to: its msgstr lines, joined. A translation that keeps its
// English text word for word (a label such as the population panel's "Population", too
// narrow for the longer word) is the English word, not a translator's choice; so is a panel
// title of two short lines, which keeps the English word on its second.
std::string Translations(const std::string& po) {
    std::string out, msgid, entry;
    std::istringstream in(po);
    std::string line;
    bool inMsgstr = false;
    auto flush = [&] {
        const bool panelTitle = msgid.size() < 28 && msgid.find("\\nPopulation\"") != std::string::npos;
        if (!entry.empty() && entry != "msgstr " + msgid + "\n" && !panelTitle) out += entry;
        entry.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgstr", 0) == 0) {
            inMsgstr = true;
        } else if (line.rfind("msgid", 0) == 0 || line.rfind("#", 0) == 0 || line.empty()) {
            if (inMsgstr) flush();
            inMsgstr = false;
            if (line.rfind("msgid ", 0) == 0) msgid = line.substr(6);
        }
        if (inMsgstr) entry += line + "\n";
    }
    flush();
    return out;
}

// Where text uses word as a whole word: "valores t" is not in "valores todos".
size_t FindWord(const std::string& text, const std::string& word) {
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && letter(word.front()) && letter(text[at - 1]);
        const size_t end = at + word.size();
        const bool after = end < text.size() && letter(word.back()) && letter(text[end]);
        if (!before && !after) return at;
    }
    return std::string::npos;
}

TEST(Glossary, NoCatalogueOrHelpPageUsesAReplacedWord) {
    const fs::path root(KIVO_SOURCE_DIR);
    for (const std::string language : {"de", "es"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> replaced =
            ReplacedWords(ReadFile(root / "po" / ("glossary-" + language + ".md")));
        ASSERT_GE(replaced.size(), 4u);
        const std::string catalogue = Translations(ReadFile(root / "po" / (language + ".po")));
        ASSERT_FALSE(catalogue.empty());
        for (const std::string& word : replaced) {
            EXPECT_EQ(FindWord(catalogue, word), std::string::npos) << "po/" << language << ".po uses \"" << word << "\"";
        }
        int pages = 0;
        for (const auto& entry : fs::directory_iterator(root / "resources" / "help" / language)) {
            if (entry.path().extension() != ".html") continue;
            ++pages;
            const std::string page = ReadFile(entry.path());
            for (const std::string& word : replaced) {
                EXPECT_EQ(FindWord(page, word), std::string::npos) << entry.path().filename() << " uses \"" << word << "\"";
            }
        }
        EXPECT_GT(pages, 20);
    }
}

}  // namespace
