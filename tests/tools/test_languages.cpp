// The demonstrations in German and Spanish: every text of a picture still fits where the
// English one did (inside the page, clear of the other texts), and a German picture keeps no
// English text of the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/catalogue.h"
#include "core/aids.h"
#include "demos/anova/scor.h"
#include "demos/anova/scor2.h"
#include "fw/data_table.h"
#include "fw/i18n.h"
#include "fw/platform.h"
#include "gfx/bitmap.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "tools/render.h"
#include "tools/script.h"

namespace {

std::vector<std::string> RenderNames() {
    std::vector<std::string> names;
    for (const app::CatalogueEntry& e : app::Catalogue()) names.push_back(e.renderName);
    return names;
}

// A demonstration as it stands when its run ends by itself, or after a few steps that bring
// other texts on screen.
struct Scenario {
    std::string name;
    std::string demo;
    std::string events;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> all;
    for (const std::string& demo : RenderNames()) all.push_back({demo, demo, ""});
    all.push_back({"binomial_stopped", "binomial", "400 key esc\n"});
    all.push_back({"central_limit_stopped", "central-limit", "300 key esc\n"});
    all.push_back({"complete_means_stopped", "complete-means", "300 key esc\n"});
    all.push_back({"regression_answer", "regression", "100 click 200 300\n200 click 800 250\n300 key esc\n"});
    all.push_back({"correlation_interchanged", "correlation", "100 key 3\n"});
    all.push_back({"central_spinner_spun", "central-spinner", "100 key space\n900 key space\n"});
    // With the aids a click asks for a prediction first: off the axis the first prompt
    // stays, one click on it brings the second, two the result under the run.
    all.push_back({"binomial_predicting", "binomial", "100 click 5 5\n"});
    all.push_back({"binomial_predicting_spread", "binomial", "100 click 300 300\n"});
    all.push_back({"binomial_predicted", "binomial", "100 click 300 300\n200 click 350 300\n"});
    all.push_back({"central_limit_predicted", "central-limit", "100 click 300 300\n200 click 350 300\n"});
    all.push_back({"complete_means_predicted", "complete-means", "100 click 300 300\n200 click 350 300\n"});
    return all;
}

tools::RenderResult RenderIn(const Scenario& s, gfx::Size page, const std::string& language, bool aids) {
    tools::RenderRequest r;
    r.demo = s.demo;
    // The drills draw nothing before their first question is answered: take the practice.
    if (s.demo == "anova" || s.demo == "anova2") r.answers = {fw::IDYES};
    std::string error;
    EXPECT_TRUE(tools::ParseEvents(s.events, &r.events, &error)) << error;
    r.page = page;
    r.time = 1700000000;
    r.language = language;
    r.aids = aids;
    return tools::Render(r);
}

struct Box {
    gfx::Rect rect;
    std::string text;
};

// The texts an English picture shows at the end: a text drawn where another began (a count
// redrawn, an erasure) takes its place. A translation draws the same texts one for one, so
// the same ones are shown in it.
std::set<size_t> ShownTexts(const std::vector<gfx::TextRecord>& english) {
    std::map<std::pair<int, int>, size_t> at;
    for (size_t i = 0; i < english.size(); ++i) at[{english[i].x, english[i].y}] = i;
    std::set<size_t> shown;
    for (const auto& [origin, i] : at)
        if (english[i].text.find_first_not_of(' ') != std::string::npos) shown.insert(i);
    return shown;
}

// The boxes the fonts give those texts; trailing blanks show nothing, so a box ends at its
// last letter.
std::map<size_t, Box> Boxes(const std::vector<gfx::TextRecord>& texts, const std::set<size_t>& shown, gfx::Size page) {
    gfx::Bitmap bitmap(1, 1);
    gfx::Surface dc(bitmap, page);
    std::map<size_t, Box> boxes;
    for (size_t i : shown) {
        const gfx::TextRecord& t = texts[i];
        dc.SelectFont(gfx::Font::Create(t.font));
        const std::string visible = t.text.substr(0, t.text.find_last_not_of(' ') + 1);
        const gfx::Size extent = dc.GetTextExtent(visible);
        boxes[i] = Box{gfx::Rect{t.x, t.y, t.x + extent.cx, t.y + extent.cy}, t.text};
    }
    return boxes;
}

bool Overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const gfx::Rect& r, gfx::Size page) {
    return r.left >= 0 && r.top >= 0 && r.right <= page.cx && r.bottom <= page.cy;
}

struct PageCase {
    const char* name;
    gfx::Size size;
};
const PageCase kPages[] = {{"640x442", {640, 442}}, {"1024x700", {1024, 700}}};
void PrintTo(const PageCase& p, std::ostream* os) { *os << p.name; }

class TextsFit : public ::testing::TestWithParam<std::tuple<Scenario, PageCase, std::string, bool>> {};

// The same run draws the same texts in every language, one for one: what English keeps inside
// the page and apart, the translation must too.
TEST_P(TextsFit, AsTheEnglishDo) {
    const auto& [scenario, page, language, aids] = GetParam();
    const tools::RenderResult en = RenderIn(scenario, page.size, "en", aids);
    const tools::RenderResult tr = RenderIn(scenario, page.size, language, aids);
    ASSERT_EQ(en.texts.size(), tr.texts.size()) << "the run drew other texts in " << language;
    const std::set<size_t> shown = ShownTexts(en.texts);
    ASSERT_FALSE(shown.empty()) << "the picture shows no text";
    const std::map<size_t, Box> enShown = Boxes(en.texts, shown, page.size);
    const std::map<size_t, Box> trShown = Boxes(tr.texts, shown, page.size);
    for (const auto& [i, box] : trShown) {
        const Box& english = enShown.at(i);
        if (Inside(english.rect, page.size)) {
            EXPECT_TRUE(Inside(box.rect, page.size))
                << "'" << box.text << "' (" << english.text << ") runs past the page: " << box.rect.left << ","
                << box.rect.top << " to " << box.rect.right << "," << box.rect.bottom;
        }
        for (const auto& [j, other] : trShown) {
            if (j <= i) continue;
            if (Overlap(english.rect, enShown.at(j).rect)) continue;
            EXPECT_FALSE(Overlap(box.rect, other.rect)) << "'" << box.text << "' runs over '" << other.text << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, TextsFit,
                         ::testing::Combine(::testing::ValuesIn(Scenarios()), ::testing::ValuesIn(kPages),
                                            ::testing::Values(std::string("de"), std::string("es")), ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name + "_" +
                                             std::get<2>(info.param) + (std::get<3>(info.param) ? "_aids" : "");
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// --- The analysis of variance tables -----------------------------------------------------------

// The drills print their tables in a fixed-pitch font in columns of blanks, after a run that
// the render tool cannot play: each translated line is as long as the English one, letter for
// letter, so the columns stand where they did and nothing runs further right.
// The lines as the drill draws them: the picture's texts go through the catalogue.
std::vector<std::string> Drawn(std::vector<std::string> lines) {
    for (std::string& line : lines) line = std::string(gfx::TranslatedText(line));
    return lines;
}

size_t Letters(const std::string& text) {
    return size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The population panel's title is worded by each language whole, in its own order: not
// "V-förmig Population" or "En V Población" from two words translated apart.
TEST(PopulationPanels, AreTitledAsEachLanguageWordsThem) {
    const struct {
        const char* language;
        const char* first;
        const char* second;
    } cases[] = {
        {"en", "V-shaped", "Population"}, {"de", "V-f\xC3\xB6rmige", "Population"}, {"es", "Poblaci\xC3\xB3n", "en V"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        for (const char* demo : {"central-limit", "confidence"}) {
            tools::RenderRequest r;
            r.demo = demo;
            r.time = 1000;
            r.sets = {{"m_nShape", "1"}};
            r.language = c.language;
            const tools::RenderResult out = tools::Render(r);
            std::vector<std::string> title;
            for (const auto& t : out.texts) {
                if (t.y == 0 && t.x > out.page.cx / 2) title.push_back(t.text);
                if (t.y == 17 && t.x > out.page.cx / 2) title.push_back(t.text);
            }
            ASSERT_GE(title.size(), 2u) << demo;
            EXPECT_EQ(title[0], c.first) << demo;
            EXPECT_EQ(title[1], c.second) << demo;
        }
    }
}

TEST(AnovaTables, KeepTheirColumnsInEveryLanguage) {
    const int16_t totals[demos::Cell::kCells] = {120, 100, 60, 40},
                  squares[demos::Cell::kCells] = {2200, 1500, 700, 300};
    const int16_t same[demos::Cell::kCells] = {40, 40, 40, 40}, sameSquares[demos::Cell::kCells] = {200, 200, 200, 200};
    const demos::OneWayAnova oneWays[] = {demos::ComputeOneWay(120, 60, 2200, 700),
                                          demos::ComputeOneWay(40, 40, 200, 200)};
    const demos::TwoWayAnova twoWays[] = {demos::ComputeTwoWay(totals, squares),
                                          demos::ComputeTwoWay(same, sameSquares)};
    for (bool aids : {false, true}) {
        core::UseTeachingAids(aids);
        for (const std::string language : {"de", "es"}) {
            for (const auto& a : oneWays) {
                const std::vector<std::string> english = demos::OneWayTableLines(a);
                fw::SetLanguage(language);
                const std::vector<std::string> lines = Drawn(demos::OneWayTableLines(a));
                fw::SetLanguage("en");
                ASSERT_EQ(lines.size(), english.size());
                for (size_t i = 0; i < lines.size(); ++i) {
                    EXPECT_NE(lines[i], english[i]);
                    EXPECT_LE(Letters(lines[i]), Letters(english[i]) + 3) << language << ": '" << lines[i] << "'";
                }
            }
            for (const auto& a : twoWays) {
                const std::vector<std::string> english = demos::TwoWayTableLines(a);
                fw::SetLanguage(language);
                const std::vector<std::string> lines = Drawn(demos::TwoWayTableLines(a));
                fw::SetLanguage("en");
                ASSERT_EQ(lines.size(), english.size());
                for (size_t i = 0; i < lines.size(); ++i)
                    EXPECT_LE(Letters(lines[i]), Letters(english[i]) + 3) << language << ": '" << lines[i] << "'";
            }
        }
    }
    core::UseTeachingAids(false);
}

// --- Descriptions and data ------------------------------------------------------------------

// What is announced to a screen reader and is not a text of the picture (nor two or three of
// its lines drawn one after the other, said as one).
std::vector<std::string> SaidNotDrawn(const tools::RenderResult& r) {
    std::set<std::string> drawn;
    for (size_t i = 0; i < r.texts.size(); ++i) {
        std::string line = r.texts[i].text;
        drawn.insert(line);
        for (size_t j = i + 1; j < r.texts.size() && j < i + 3; ++j) drawn.insert(line += " " + r.texts[j].text);
    }
    std::vector<std::string> said;
    for (const auto& a : r.announcements) {
        if (!drawn.count(a)) said.push_back(a);
    }
    return said;
}

// What a screen reader reads and the exported table are not translated as whole sentences
// yet: they stay English, with points, rather than mix the two languages.
TEST(GermanRuns, DescribeAndTabulateInEnglish) {
    for (const Scenario& scenario : Scenarios()) {
        const tools::RenderResult en = RenderIn(scenario, {1024, 700}, "en", true);
        const tools::RenderResult de = RenderIn(scenario, {1024, 700}, "de", true);
        EXPECT_EQ(de.description, en.description) << scenario.name;
        ASSERT_EQ(de.data.has_value(), en.data.has_value()) << scenario.name;
        if (en.data) EXPECT_EQ(fw::ToCsv(*de.data), fw::ToCsv(*en.data)) << scenario.name;
        EXPECT_EQ(SaidNotDrawn(de), SaidNotDrawn(en)) << scenario.name;
    }
}

// --- No English left ------------------------------------------------------------------------

// The catalogue's English texts that German writes the same way.
const std::set<std::string> kSameInGerman = {
    "Binomial", "Alpha",      "Regression",   "&Index",  "&Demo", "Normal", "Population", "   p = %.3f",
    "r = %.2f", "Syx = %.7f", "beta = %1.3f", "Version", "OK",    "NUM",    "Kivo",
    // German takes these words as they are.
    "Bootstrap", "BOOTSTRAP", "Median", "Test",
};

std::string Unquote(const std::string& line) {
    std::string out;
    for (size_t i = line.find('"') + 1; i + 1 < line.size(); ++i) {
        if (line[i] == '\\' && i + 2 < line.size()) {
            const char c = line[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<std::string> CatalogueMessages() {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/po/kivo.pot");
    std::vector<std::string> ids;
    std::string line, current;
    bool inId = false;
    auto flush = [&] {
        if (inId && !current.empty()) ids.push_back(current);
        current.clear();
        inId = false;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            inId = true;
            current = Unquote(line);
        } else if (inId && !line.empty() && line[0] == '"') {
            current += Unquote(line);
        } else {
            flush();
        }
    }
    flush();
    return ids;
}

// A message as a pattern: its conversions stand for anything a run puts there.
std::regex PatternOf(const std::string& msgid) {
    static const std::regex conversion(R"(%[-+ 0#]*[0-9*]*(\.[0-9*]+)?(hh|h|ll|l|L|z)?[diouxXcsfFeEgG])");
    std::string pattern;
    std::sregex_token_iterator it(msgid.begin(), msgid.end(), conversion, {-1, 0}), end;
    for (; it != end; ++it) {
        const std::string piece = *it;
        if (std::regex_match(piece, conversion)) {
            pattern += ".*";
            continue;
        }
        for (char c : piece) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
            pattern += c;
        }
    }
    return std::regex(pattern);
}

TEST(GermanPictures, KeepNoEnglishTextOfTheCatalogue) {
    const std::vector<std::string> ids = CatalogueMessages();
    // The list above is exactly the catalogue's texts that German leaves as they are.
    {
        fw::SetLanguage("de");
        std::set<std::string> same;
        for (const std::string& id : ids)
            if (std::string(fw::Tr(id.c_str())) == id) same.insert(id);
        fw::SetLanguage("en");
        EXPECT_EQ(same, kSameInGerman);
    }
    ASSERT_GT(ids.size(), 100u) << "po/kivo.pot not read";
    // A pattern needs a word of its own to be told apart from the numbers around it.
    std::vector<std::pair<std::string, std::regex>> english;
    for (const std::string& id : ids) {
        if (kSameInGerman.count(id)) continue;
        const std::string letters = std::regex_replace(id, std::regex("%[-+ 0#]*[0-9*]*(\\.[0-9*]+)?[hlLz]*[a-zA-Z]"),
                                                       "");
        if (!std::regex_search(letters, std::regex("[A-Za-z]{2}"))) continue;
        english.emplace_back(id, PatternOf(id));
    }
    // Every German text once, over every demonstration, page and aids setting.
    std::set<std::string> seen;
    for (const Scenario& scenario : Scenarios())
        for (const PageCase& page : kPages)
            for (bool aids : {false, true}) {
                const std::string& demo = scenario.name;
                const tools::RenderResult out = RenderIn(scenario, page.size, "de", aids);
                for (const gfx::TextRecord& t : out.texts) {
                    // Texts that differ in their numbers only are checked once.
                    if (!seen.insert(std::regex_replace(t.text, std::regex("[0-9]+"), "0")).second) continue;
                    for (const auto& [id, pattern] : english) {
                        // A whole drawn text, or an English message standing inside one.
                        EXPECT_FALSE(std::regex_match(t.text, pattern) ||
                                     (id.size() > 8 && t.text.find(id) != std::string::npos))
                            << demo << " " << page.name << (aids ? " with aids" : "") << " draws '" << t.text
                            << "', the English '" << id << "'";
                    }
                }
            }
    EXPECT_GT(seen.size(), 20u);
}

}  // namespace
