// The settings' public names, which users type: `kivo-render DEMO --set NAME=VALUE`, an
// events file's `dialog ok NAME=VALUE` and the page's address. They are the program's
// interface: the table below is what each demonstration's dialog answers to, and everything
// the project shows users (the README, the examples, the scripts) uses only those names.
#include <gtest/gtest.h>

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

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::vector<std::string>>& PublicNames() {
    static const std::map<std::string, std::vector<std::string>> names = {
        {"binomial", {"m_fProbLeft"}},
        {"binomial-spinner", {"m_nProbChoice"}},
        {"complete-means", {"m_nSampleSize", "m_nPopSize"}},
        {"central-limit", {"m_nSamples", "m_nSampleSize", "m_nShape", "m_sData", "m_nBars"}},
        {"zentral-limit", {"m_nSamples", "m_nSampleSize", "m_nShape", "m_sData", "m_nBars"}},
        {"students-t", {"m_nSamples", "m_nSampleSize", "m_nShape", "m_sData", "m_nBars"}},
        {"variance", {"m_nSamples", "m_nSampleSize", "m_nShape", "m_sData", "m_nBars"}},
        {"alpha", {"m_nDistribution", "m_nTails"}},
        {"power", {"m_fSampleSize"}},
        {"correlation", {"m_nPairs"}},
        {"central-spinner", {"m_nSamples", "m_nShape"}},
        {"confidence", {"m_nSamples", "m_nSampleSize", "m_nShape", "m_dProb", "m_nLevel", "m_nMethod"}},
        {"bootstrap", {"m_nDataSet", "m_nStatistic", "m_lResamples", "m_nLevel", "m_sData"}},
        {"randomization", {"m_nDataSet", "m_nStatistic", "m_nTails", "m_lShuffles", "m_sData"}},
        {"regression", {}},
        {"anova", {}},
        {"anova2", {}},
    };
    return names;
}

TEST(FieldNames, EachDialogAnswersToTheNamesUsersType) {
    std::set<std::string> seen;
    for (const app::CatalogueEntry& e : app::Catalogue()) {
        const auto it = PublicNames().find(e.renderName);
        ASSERT_NE(it, PublicNames().end()) << e.renderName << " is missing from the table";
        seen.insert(e.renderName);
        std::vector<std::string> names;
        if (e.makeDialog) names = e.makeDialog()->MemberNames();
        EXPECT_EQ(names, it->second) << e.renderName;
    }
    for (const auto& [demo, names] : PublicNames()) EXPECT_TRUE(seen.count(demo)) << demo << " is no demonstration";
}

// Every name a file shows users, checked against the demonstration it is given to where the
// line names it (a command line, an address), else against all of them (an events file's
// answers, the README's prose).
TEST(FieldNames, TheReadmeExamplesAndScriptsUseOnlyThoseNames) {
    std::set<std::string> anyDemo;
    for (const auto& [demo, names] : PublicNames()) anyDemo.insert(names.begin(), names.end());
    auto known = [&](const std::string& demo, const std::string& name) {
        const auto it = PublicNames().find(demo);
        if (it == PublicNames().end()) return false;
        return std::find(it->second.begin(), it->second.end(), name) != it->second.end();
    };

    const fs::path source = KIVO_SOURCE_DIR;
    std::vector<fs::path> files = {source / "README.md", source / "scripts" / "readme-pictures",
                                   source / "bench" / "sticks.py"};
    for (const char* folder : {"examples", "fuzz/corpus-events"})
        for (const auto& f : fs::directory_iterator(source / folder)) files.push_back(f.path());

    const std::regex word(R"([A-Za-z0-9_.=-]+)");
    const std::regex address(R"(kivo\.html\?([^\s`'"]*))");
    const std::regex mentioned(R"(`(m_[A-Za-z0-9_]+)`)");
    const std::regex placeholder("[A-Z]+");  // --set MEMBER=VALUE in a usage line
    int checked = 0;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            // A command goes on after a backslash at the end of a line.
            for (std::string more; !line.empty() && line.back() == '\\' && std::getline(in, more); ++lineNumber) {
                line.pop_back();
                line += more;
            }
            const std::string where = path.filename().string() + ":" + std::to_string(lineNumber);
            // A command line: the first word that names a demonstration, then --set NAME=VALUE.
            std::vector<std::string> words;
            for (auto w = std::sregex_iterator(line.begin(), line.end(), word); w != std::sregex_iterator(); ++w)
                words.push_back(w->str());
            std::string demo;
            for (size_t i = 0; i < words.size(); ++i) {
                if (demo.empty() && PublicNames().count(words[i])) demo = words[i];
                if (words[i] != "--set" || i + 1 == words.size()) continue;
                const std::string name = words[i + 1].substr(0, words[i + 1].find('='));
                if (std::regex_match(name, placeholder)) continue;
                if (demo.empty()) {
                    EXPECT_TRUE(anyDemo.count(name)) << where << ": no field " << name;
                } else {
                    EXPECT_TRUE(known(demo, name)) << where << ": " << demo << " has no field " << name;
                }
                ++checked;
            }
            // An events file's answer to a dialog.
            if (line.find("dialog ok ") != std::string::npos && line.find('#') != 0) {
                std::istringstream fields(line.substr(line.find("dialog ok ") + 10));
                for (std::string f; fields >> f;) {
                    EXPECT_TRUE(anyDemo.count(f.substr(0, f.find('=')))) << where << ": no field " << f;
                    ++checked;
                }
            }
            // The page's address: demo=DEMO and the settings.
            for (auto a = std::sregex_iterator(line.begin(), line.end(), address); a != std::sregex_iterator(); ++a) {
                std::map<std::string, std::string> params;
                std::istringstream query((*a)[1].str());
                for (std::string p; std::getline(query, p, '&');)
                    params[p.substr(0, p.find('='))] = p.substr(p.find('=') + 1);
                for (const auto& [key, value] : params) {
                    if (key.rfind("m_", 0) != 0) continue;
                    EXPECT_TRUE(known(params["demo"], key))
                        << where << ": " << params["demo"] << " has no field " << key;
                    ++checked;
                }
            }
            for (auto m = std::sregex_iterator(line.begin(), line.end(), mentioned); m != std::sregex_iterator(); ++m) {
                EXPECT_TRUE(anyDemo.count((*m)[1].str())) << where << ": no field " << (*m)[1];
                ++checked;
            }
        }
    }
    // The scan found the names it is there to check.
    EXPECT_GT(checked, 0);
}

}  // namespace
