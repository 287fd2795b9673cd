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

}  // namespace
