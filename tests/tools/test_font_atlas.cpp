// The web page draws text from the atlas kivo-font-atlas makes of its own runs, and a glyph
// missing there is drawn as nothing. Runs with other settings, languages and the teaching aids
// must draw no glyph, at no size and in no face, that the atlas does not already hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/font_atlas.h"
#include "tools/atlas_runs.h"
#include "tools/render.h"

namespace {

struct AtlasCase {
    std::string name;
    tools::RenderRequest request;
};

// A demonstration whose words change with its settings joins with the settings that change them.
std::vector<AtlasCase> Cases() {
    std::vector<AtlasCase> cases;
    auto add = [&](const std::string& demo, std::vector<std::pair<std::string, std::string>> sets) {
        for (const char* language : {"en", "de", "es"}) {
            for (const bool aids : {false, true}) {
                AtlasCase c;
                c.request.demo = demo;
                c.request.time = 1000;
                c.request.sets = sets;
                c.request.language = language;
                c.request.aids = aids;
                // The formulas at the starting pace, then the rest at full speed to the end.
                tools::ScriptEvent fast;
                fast.at = 3000;
                fast.key = fw::Key::Digit0;
                c.request.events = {fast};
                c.name = demo;
                for (const auto& [k, v] : sets) c.name += " " + k + "=" + v;
                c.name += std::string(" ") + language + (aids ? " with the aids" : "");
                cases.push_back(std::move(c));
            }
        }
    };
    // Bootstrap: every statistic of every data set it is allowed for (the proportion is for
    // the 0s and 1s alone); the caption names the statistic and is fitted to its width.
    for (int data = 0; data < 4; ++data) {
        for (int statistic = 0; statistic < 4; ++statistic) {
            if (statistic == 3 && data != 3) continue;
            add("bootstrap", {{"m_nDataSet", std::to_string(data)},
                              {"m_nStatistic", std::to_string(statistic)},
                              {"m_nLevel", std::to_string((data + statistic) % 3)},
                              {"m_lResamples", "200"}});
        }
    }
    for (int data = 0; data < 2; ++data) {
        for (int statistic = 0; statistic < 2; ++statistic) {
            for (int tails = 0; tails < 2; ++tails) {
                add("randomization", {{"m_nDataSet", std::to_string(data)},
                                      {"m_nStatistic", std::to_string(statistic)},
                                      {"m_nTails", std::to_string(tails)},
                                      {"m_lShuffles", "200"}});
            }
        }
    }
    return cases;
}

TEST(FontAtlas, HoldsEveryGlyphOtherSettingsDraw) {
    tools::DrawAtlasRuns();
    std::string atlas = gfx::ExportFontAtlas(tools::AtlasCharacters());
    ASSERT_FALSE(atlas.empty());
    for (const AtlasCase& c : Cases()) {
        const tools::RenderResult r = tools::Render(c.request);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << c.name << ": " << r.message;
        ASSERT_TRUE(r.data.has_value()) << c.name << " did not run to its end";
        const std::string after = gfx::ExportFontAtlas(tools::AtlasCharacters());
        // The atlas only grows: a longer one holds what the page would draw as nothing.
        EXPECT_EQ(after.size(), atlas.size()) << c.name << " drew glyphs the page's atlas lacks";
        atlas = after;
    }
}

}  // namespace
