// Regression's points: each y is drawn in a fixed band, so r always lies between about 0.2
// and 0.6, as its help page says, whatever the seed.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tools/render.h"

namespace {

TEST(RegressionBand, RStaysBetweenAbout0_2And0_6AtEverySeed) {
    static const std::regex r(R"(; r = (-?\d\.\d{3});)");
    double lo = 1.0, hi = -1.0;
    // Every classic seed, and a few modern ones.
    for (int64_t t = 0; t < 256 + 8; ++t) {
        tools::RenderRequest req;
        req.demo = "regression";
        req.time = t;
        req.texts = false;
        if (t >= 256) req.generator = core::Generator::Modern;
        tools::ScriptEvent esc;
        esc.at = 1000;
        esc.kind = tools::ScriptEvent::Kind::Key;
        esc.key = fw::Key::Escape;
        req.events = {esc};
        const tools::RenderResult result = tools::Render(req);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(result.description, m, r)) << result.description;
        lo = std::min(lo, std::stod(m[1]));
        hi = std::max(hi, std::stod(m[1]));
    }
    EXPECT_GE(lo, 0.2);
    EXPECT_LE(hi, 0.65);
    EXPECT_LT(lo, 0.3);
    EXPECT_GT(hi, 0.5);
    // And the help says so, in every language.
    for (const char* page : {"20080.html", "de/20080.html", "es/20080.html"}) {
        std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/resources/help/" + page);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(text.str().find("0.2 and 0.6") != std::string::npos ||
                    text.str().find("0,2 und 0,6") != std::string::npos ||
                    text.str().find("0,2 y 0,6") != std::string::npos)
            << page;
    }
}

}  // namespace
