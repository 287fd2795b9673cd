// Every demonstration at pages and windows from one pixel to 16384: each run ends (or waits
// for input) with a picture of the window's size, drawing what fits. Tiny plots once spun
// for ever on a zero integration step or a line clipped from off the page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/catalogue.h"
#include "tools/render.h"

namespace {

struct PageCase {
    const char* name;
    gfx::Size page;
    std::optional<gfx::Size> window;
    bool cancel;  // big windows stay cheap with the dialog cancelled
};

const PageCase kPages[] = {
    {"1x1", {1, 1}, {}, false},
    {"1x2", {1, 2}, {}, false},
    {"2x2", {2, 2}, {}, false},
    {"13x13", {13, 13}, {}, false},
    {"26x26", {26, 26}, {}, false},
    {"40x700", {40, 700}, {}, false},
    {"59x700", {59, 700}, {}, false},
    {"60x700", {60, 700}, {}, false},
    {"700x1", {700, 1}, {}, false},
    {"1x700", {1, 700}, {}, false},
    {"Page16384InWindow64", {16384, 16384}, gfx::Size{64, 64}, false},
    {"Page1x1InWindow16384x2", {1, 1}, gfx::Size{16384, 2}, false},
    {"Page26InWindow2x16384", {26, 26}, gfx::Size{2, 16384}, false},
    {"Page16384x1", {16384, 1}, {}, true},
    {"Page1x16384", {1, 16384}, {}, true},
};

std::vector<std::string> RenderNames() {
    std::vector<std::string> names;
    for (const app::CatalogueEntry& e : app::Catalogue()) names.push_back(e.renderName);
    return names;
}

class PageSizes : public ::testing::TestWithParam<std::tuple<std::string, PageCase>> {};

TEST_P(PageSizes, RunEndsWithAPictureOfTheWindow) {
    const auto& [demo, c] = GetParam();
    tools::RenderRequest r;
    r.demo = demo;
    r.page = c.page;
    r.window = c.window;
    r.cancel = c.cancel;
    r.time = 1000;
    const tools::RenderResult out = tools::Render(r);
    EXPECT_TRUE(out.status == tools::RenderResult::Written || out.status == tools::RenderResult::Waiting)
        << out.status << ": " << out.message;
    const gfx::Size window = c.window.value_or(c.page);
    EXPECT_EQ(out.picture.Width(), window.cx);
    EXPECT_EQ(out.picture.Height(), window.cy);
}

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, PageSizes,
                         ::testing::Combine(::testing::ValuesIn(RenderNames()), ::testing::ValuesIn(kPages)),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// Text scales with the page as the figures do: a window smaller or larger than the page (a
// tiled window, a window on a HiDPI screen) draws the page's texts in the page's font and
// places, rather than a larger font that overlapped the figures of a smaller window.
class TextScale : public ::testing::TestWithParam<std::string> {};

TEST_P(TextScale, TextsAtAnyWindowSizeAreThePagesTexts) {
    auto render = [&](std::optional<gfx::Size> window) {
        tools::RenderRequest r;
        r.demo = GetParam();
        r.window = window;
        r.time = 1000;
        return tools::Render(r);
    };
    // A text centred by its drawn width moves by a few pixels (glyphs round at each size).
    auto key = [](const tools::RenderResult& out) {
        std::vector<std::tuple<std::string, int, int>> texts;
        for (const gfx::TextRecord& t : out.texts) texts.emplace_back(t.text, t.y, t.font.height);
        return texts;
    };
    const tools::RenderResult page = render(std::nullopt);
    ASSERT_FALSE(page.texts.empty());
    for (gfx::Size window : {gfx::Size{507, 290}, gfx::Size{320, 221}, gfx::Size{2048, 1400}}) {
        SCOPED_TRACE(std::to_string(window.cx) + "x" + std::to_string(window.cy));
        const tools::RenderResult got = render(window);
        ASSERT_EQ(key(got), key(page));
        for (size_t i = 0; i < got.texts.size(); ++i) EXPECT_NEAR(got.texts[i].x, page.texts[i].x, 10) << i;
    }
}

// The drills draw nothing before a key is pressed.
std::vector<std::string> NamesWithText() {
    std::vector<std::string> names = RenderNames();
    std::erase_if(names, [](const std::string& n) { return n.rfind("anova", 0) == 0; });
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryDemonstration, TextScale, ::testing::ValuesIn(NamesWithText()), [](const auto& info) {
    std::string n = info.param;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

}  // namespace
