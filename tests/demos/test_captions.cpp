// The teaching aids' captions: one line under each demonstration's title, on the page and
// clear of every other text drawn, at both page sizes.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/catalogue.h"
#include "core/aids.h"
#include "core/captions.h"
#include "fw/platform.h"
#include "gfx/bitmap.h"
#include "tools/render.h"
#include "tools/script.h"

namespace {

struct Case {
    std::string demo;
    std::vector<std::pair<std::string, std::string>> sets;
    std::string events;                 // a file of examples/, for the drills
    std::vector<std::string> mentions;  // words the caption must carry: its settings
};

std::string ReadExample(const std::string& name) {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/examples/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

tools::RenderResult RenderCase(const Case& c, gfx::Size page, bool aids,
                               std::optional<gfx::Size> window = std::nullopt) {
    tools::RenderRequest req;
    req.demo = c.demo;
    req.page = page;
    req.window = window;
    req.time = 1000;
    req.sets = c.sets;
    req.aids = aids;
    if (!c.events.empty()) {
        std::string error;
        EXPECT_TRUE(tools::ParseEvents(ReadExample(c.events), &req.events, &error)) << error;
        req.answers = {fw::IDNO};
    }
    tools::RenderResult r = tools::Render(req);
    core::UseTeachingAids(false);
    return r;
}

// A text's box on the page, measured in its own font on a surface the size of the picture: a
// scaled page lays its glyphs out at the picture's size, which can be wider.
gfx::Rect Box(gfx::Surface& dc, const gfx::TextRecord& t) {
    dc.SelectFont(gfx::Font::Create(t.font));
    const gfx::Size e = dc.GetTextExtent(t.text);
    return gfx::Rect{t.x, t.y, t.x + std::max(e.cx, dc.GetDrawnTextWidth(t.text)), t.y + e.cy};
}

bool Overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Every demonstration as it starts, the drills played through to their tables.
    for (const auto& e : app::Catalogue()) {
        Case c{e.renderName, {}, {}, {}};
        if (e.renderName == "anova" || e.renderName == "anova2") c.events = e.renderName + ".events";
        cases.push_back(c);
    }
    // The longest settings: the longest population names, three-digit sample sizes.
    for (const std::string demo : {"central-limit", "zentral-limit", "students-t", "variance"}) {
        const std::string most = demo == "variance" ? "50" : "100";
        cases.push_back(
            {demo, {{"m_nSamples", "1000"}, {"m_nSampleSize", most}, {"m_nShape", "2"}}, {}, {most, "triangular"}});
        cases.push_back(
            {demo, {{"m_nSamples", "1000"}, {"m_nSampleSize", "2"}, {"m_nShape", "1"}}, {}, {" 2 ", "V-shaped"}});
    }
    cases.push_back({"complete-means", {{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}}, {}, {" 3 ", "1 to 5"}});
    cases.push_back({"alpha", {{"m_nDistribution", "1"}, {"m_nTails", "1"}}, {}, {"tails", "Student's t (df = 3)", "4.1 %"}});
    cases.push_back({"alpha", {{"m_nDistribution", "2"}, {"m_nTails", "0"}}, {}, {"tail ", "chi-square (df = 4)", "3.3 %"}});
    cases.push_back({"power", {{"m_fSampleSize", "12.5"}}, {}, {"the mean of a sample of 12.5"}});
    cases.push_back({"binomial", {{"m_fProbLeft", "0.75"}}, {}, {"0.75"}});
    cases.push_back({"binomial-spinner", {{"m_nProbChoice", "1"}}, {}, {"3/4"}});
    cases.push_back({"central-spinner", {{"m_nShape", "1"}}, {}, {"V-shaped"}});
    return cases;
}

struct Size {
    gfx::Size page;
    std::optional<gfx::Size> window;
};

TEST(Captions, EachDemonstrationHasOneLineOnThePageClearOfAllOtherText) {
    // The two page sizes, and half a 1024 x 700 window beside another (Run Again): there the
    // text is larger on the page and the classic labels run into each other, and the
    // caption, made smaller, keeps to the page.
    const Size sizes[] = {{{640, 442}, {}}, {{1024, 700}, {}}, {{1024, 700}, gfx::Size{510, 620}}};
    for (const Case& c : Cases()) {
        for (const auto& [page, window] : sizes) {
            SCOPED_TRACE(c.demo + " at " + std::to_string(page.cx) + "x" + std::to_string(page.cy) +
                         (window ? " in a window of " + std::to_string(window->cx) : std::string()));
            const tools::RenderResult aided = RenderCase(c, page, true, window);
            ASSERT_NE(aided.status, tools::RenderResult::Usage) << aided.message;
            // The caption is the one slanted text.
            std::vector<const gfx::TextRecord*> captions, others;
            for (const auto& t : aided.texts) (t.font.italic ? captions : others).push_back(&t);
            ASSERT_FALSE(captions.empty());
            for (const gfx::TextRecord* t : captions) {
                EXPECT_EQ(t->text, captions.front()->text);
                EXPECT_EQ(t->x, captions.front()->x);
                EXPECT_EQ(t->y, captions.front()->y);
            }
            const gfx::TextRecord& caption = *captions.front();
            EXPECT_EQ(caption.text.find('{'), std::string::npos) << caption.text;
            for (const std::string& word : c.mentions)
                EXPECT_NE(caption.text.find(word), std::string::npos) << caption.text;
            // Inside the view's own page (the spinners draw on a page of their own, scaled).
            const gfx::Size logical = aided.page;
            ASSERT_GT(logical.cx, 0);
            gfx::Bitmap measure(aided.picture.Width(), aided.picture.Height());
            gfx::Surface dc(measure, logical);
            const gfx::Rect box = Box(dc, caption);
            EXPECT_GE(box.left, 0) << caption.text;
            EXPECT_GE(box.top, 0) << caption.text;
            EXPECT_LE(box.right, logical.cx) << caption.text;
            EXPECT_LE(box.bottom, logical.cy) << caption.text;
            // Made smaller where the room is short: the sampling captions end before the
            // population panel's axis labels (at 3 W / 4 + 36) at every size.
            if (c.demo == "central-limit" || c.demo == "zentral-limit" || c.demo == "students-t" ||
                c.demo == "variance") {
                EXPECT_LE(box.right, 3 * logical.cx / 4 + 36) << caption.text;
            }
            if (window) continue;
            // Clear of every other text, the erased ones too (erasing would cut into it).
            for (const gfx::TextRecord* t : others) {
                EXPECT_FALSE(Overlap(box, Box(dc, *t)))
                    << caption.text << "\n  overlaps " << t->x << "," << t->y << " " << t->text;
            }
            // Without the aids there is none.
            const tools::RenderResult classic = RenderCase(c, page, false, window);
            for (const auto& t : classic.texts) EXPECT_FALSE(t.font.italic) << t.text;
        }
    }
}

// A pattern's blanks take the window's settings, each wherever it stands; no pattern, no
// caption (an empty text would be the catalogue's header once translated).
TEST(Captions, TheBlanksAreFilledWhereverTheyStand) {
    const core::CaptionFields f{7, 4, "uniform", "0.25", "red", "", "", ""};
    EXPECT_EQ(core::CaptionText("{n} of {N} from the {name} population, {n} again at {p}, {c1}", f),
              "7 of 4 from the uniform population, 7 again at 0.25, red");
    // A value that holds a blank's letters is not filled again.
    EXPECT_EQ(core::CaptionText("{p}{p}", core::CaptionWords({}, "{p}")), "{p}{p}");
    EXPECT_EQ(core::CaptionText("", f), "");
    EXPECT_EQ(core::CaptionText(nullptr, f), "");
}

}  // namespace
