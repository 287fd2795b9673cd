// The colours a student sees in every demonstration: the texts by the text log, and the
// drawing by the pixels of a few regions, against the colours the demonstrations are
// meant to use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "demos/render_util.h"
#include "fw/keys.h"
#include "fw/platform.h"

namespace {

// Renders a set of demonstrations without a window on screen and checks the colours that come out.
// Each row of kCases becomes one parameterised test: its settings, dialog answers and key presses
// go into a render request, and the result's text log and picture are compared with the row's
// colours. Texts are judged twice, first against a list of allowed colours, then by prefix against
// the one colour wanted. The picture is judged by a corner pixel and by searching rectangles given
// in page pixels, so those rectangles and the page size must change together.
constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192), kLight = gfx::RGB(228, 228, 228), kBlack = gfx::RGB(0, 0, 0),
                     kBlue = gfx::RGB(0, 0, 180), kRed = gfx::RGB(192, 0, 0), kGreen = gfx::RGB(0, 168, 0),
                     kPlotBlue = gfx::RGB(0, 0, 196), kPlotGreen = gfx::RGB(0, 164, 0), kLine = gfx::RGB(80, 80, 80);
const gfx::Size kPage{640, 442};

std::string Name(gfx::Color c) {
    std::ostringstream s;
    // The casts make the channels print as numbers; a byte-sized channel would go into the stream
    // as a character.
    s << "RGB(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
    return s.str();
}

// Texts starting with `prefix` are drawn in `colour` (at least one), or in the background
// colour where they are erased.
struct TextColour {
    // Matched at the very start of a text, blanks and case included: " " picks the texts that
    // begin with a blank, and an empty prefix would match them all.
    std::string prefix;
    gfx::Color colour;
};
// A region of the page (right and bottom exclusive) in which `present` occurs, and, when
// `only` is not empty, no colour outside it.
struct Region {
    const char* what;
    gfx::Rect rect;
    gfx::Color present;
    // `present` is accepted before this list is looked at, so leaving it out here does no harm.
    std::vector<gfx::Color> only;
};
// The table's rows fill these fields by position, so a field added anywhere but at the end shifts
// the values of every row.
struct ColourCase {
    std::string demo;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<int> answers;
    int keys = 0;  // space presses, 20 s apart, from 1 s on
    gfx::Color background;
    // Erased texts get no exception here: where a demonstration erases by writing in the
    // background colour, that colour must be listed too.
    std::vector<gfx::Color> textColours;  // every text is in one of these
    std::vector<TextColour> texts;
    std::vector<Region> regions;
};

// GoogleTest finds this by argument-dependent lookup and prints the demonstration's name instead
// of the raw bytes of the struct.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.demo; }

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, TextsAndDrawingUseTheDemonstrationsColours) {
    const ColourCase& c = GetParam();
    tools::RenderRequest req;
    req.demo = c.demo;
    req.page = kPage;
    req.time = 1000;
    req.sets = c.sets;
    req.answers = c.answers;
    for (int i = 0; i < c.keys; ++i) {
        tools::ScriptEvent e;
        // In milliseconds: four keys fall at 1000, 21000, 41000 and 61000.
        e.at = uint32_t(1000 + 20000 * i);
        e.key = fw::Key::Space;
        req.events.push_back(e);
    }
    const tools::RenderResult r = tools::Render(req);
    ASSERT_NE(r.status, tools::RenderResult::Usage) << r.message;
    ASSERT_EQ(r.picture.Width(), kPage.cx);
    ASSERT_EQ(r.picture.Height(), kPage.cy);
    // With an empty log the loop over the texts would pass without having checked anything.
    ASSERT_FALSE(r.texts.empty());

    for (const auto& t : r.texts) {
        EXPECT_NE(std::find(c.textColours.begin(), c.textColours.end(), t.color), c.textColours.end())
            << "\"" << t.text << "\" at (" << t.x << ", " << t.y << ") in " << Name(t.color);
    }
    for (const auto& want : c.texts) {
        int shown = 0;
        for (const auto& t : r.texts) {
            // rfind from position 0 can match at the start alone, so a prefix found further inside
            // a text does not count.
            if (t.text.rfind(want.prefix, 0) != 0) continue;
            if (t.color == want.colour) ++shown;
            else EXPECT_EQ(t.color, c.background) << "\"" << t.text << "\" in " << Name(t.color);
        }
        // Erasures do not add to the count: "Uniform" logged once in blue and once in grey passes,
        // in grey alone it fails.
        EXPECT_GT(shown, 0) << "no \"" << want.prefix << "\" in " << Name(want.colour);
    }
    // The background where nothing is drawn: a bottom-right corner pixel.
    EXPECT_EQ(testutil::At(r, kPage, kPage.cx - 3, kPage.cy - 3), c.background);
    for (const auto& reg : c.regions) {
        int present = 0;
        // A set, so that a wrong colour covering thousands of pixels is reported once for the
        // region.
        std::set<uint32_t> stray;
        for (int y = reg.rect.top; y < reg.rect.bottom; ++y) {
            for (int x = reg.rect.left; x < reg.rect.right; ++x) {
                const gfx::Color p = testutil::At(r, kPage, x, y);
                if (p == reg.present) ++present;
                else if (!reg.only.empty() && std::find(reg.only.begin(), reg.only.end(), p) == reg.only.end())
                    stray.insert(p.Packed());
            }
        }
        EXPECT_GT(present, 0) << reg.what << ": no " << Name(reg.present);
        for (uint32_t p : stray) ADD_FAILURE() << reg.what << ": " << Name(gfx::Color::FromPacked(p));
    }
}

// On a 640 x 442 page: the sampling windows' population panel is plotted in (544, 40) to
// (624, 140), their histogram in (40, 30) to (620, 372).
const gfx::Rect kPanel{545, 41, 624, 140};
// Overlaps the population panel, so in a sampling window an `only` list for this region would have
// to allow the panel's blue as well.
const gfx::Rect kHistogram{40, 30, 620, 372};
// Takes in the texts too: a colour searched for here proves something about the drawing as long as
// no text of that row may use it, and an `only` list must name the text colours, as the binomial
// board's does with red.
const gfx::Rect kWhole{0, 0, 640, 442};

// Shape 0 goes with the "Uniform" heading that SamplingCase expects; change one and the other must
// follow.
std::vector<std::pair<std::string, std::string>> Sampling() {
    return {{"m_nSamples", "1000"}, {"m_nSampleSize", "2"}, {"m_nShape", "0"}};
}

// Builds a row for the windows that share the sampling layout. `extra` regions are added after the
// two common ones, and `textColours` replaces the default list rather than adding to it, which is
// why variance repeats the three defaults before its red.
ColourCase SamplingCase(const std::string& demo, const std::string& title, std::vector<Region> extra = {},
                        std::vector<gfx::Color> textColours = {kBlue, kBlack, kGrey}) {
    ColourCase c{demo,
                 Sampling(),
                 {},
                 0,
                 kGrey,
                 std::move(textColours),
                 {{"Uniform", kBlue},
                  {"Population", kBlue},
                  {title, kBlack},
                  {"# of samples=", kBlack},
                  {"sample size=", kBlack}},
                 {{"population panel", kPanel, kBlue, {kGrey, kBlue}}, {"overlay", kHistogram, kLight, {}}}};
    for (auto& e : extra) c.regions.push_back(std::move(e));
    return c;
}

// The spinner rows need key presses to get going through their run, and the two drills get IDNO as
// their dialog answer and are the rows with a black background.
const ColourCase kCases[] = {
    SamplingCase("central-limit", "SAMPLE MEAN DISTRIBUTION"),
    SamplingCase("zentral-limit", "SAMPLE MEAN DISTRIBUTION"),
    SamplingCase("students-t", "STUDENT'S T DISTRIBUTION", {{"red t curve", kHistogram, kRed, {}}}),
    SamplingCase("variance", "SAMPLE VARIANCE DISTRIBUTION", {}, {kBlue, kBlack, kGrey, kRed}),
    {"complete-means",
     {{"m_nPopSize", "3"}, {"m_nSampleSize", "2"}},
     {},
     0,
     kGrey,
     {kBlue, kGrey},
     {{"COMPLETE MEANS DISTRIBUTION", kBlue}, {"mean = ", kBlue}},
     {{"expected counts", kWhole, kLight, {}}}},
    {"correlation",
     {},
     {},
     0,
     kGrey,
     {kPlotBlue, kBlack, kPlotGreen},
     {{"SCATTERPLOT DISTRIBUTION", kPlotBlue}, {"r = ", kPlotGreen}, {"a", kBlack}},
     {{"regression line", kWhole, kLine, {}}}},
    {"regression",
     {},
     {},
     0,
     kGrey,
     {kPlotBlue, kBlack, kPlotGreen, kGrey},
     {{"SCATTERPLOT DISTRIBUTION", kPlotBlue}, {"a", kBlack}},
     {{"mean mark", kWhole, kRed, {}}}},
    {"binomial", {}, {}, 0, kGrey, {kRed, kGrey}, {{" ", kRed}}, {{"board", kWhole, kGreen, {kGrey, kGreen, kRed}}}},
    {"binomial-spinner",
     {},
     {},
     12,
     kGrey,
     {kRed, kBlue, kGrey},
     {{" ", kRed}},
     {{"board", kWhole, kGreen, {}}, {"spinner", kWhole, kLight, {}}}},
    {"central-spinner",
     {{"m_nSamples", "2"}},
     {},
     4,
     kGrey,
     {kBlue, kGrey},
     {{"SAMPLE MEAN DISTRIBUTION", kBlue}, {"1", kBlue}},
     {{"spinner", kWhole, kLight, {}}}},
    {"anova", {}, {fw::IDNO}, 0, kBlack, {kLight, kBlack}, {{"Hit any key", kLight}}, {}},
    {"anova2", {}, {fw::IDNO}, 0, kBlack, {kLight, kBlack}, {{"Hit any key", kLight}}, {}},
    {"alpha",
     {},
     {},
     0,
     kGrey,
     {kBlack},
     {{"Normal Distribution", kBlack}, {"z = ", kBlack}},
     {{"area under the curve", kHistogram, kLight, {kGrey, kLight, kBlack}}}},
    {"power",
     {},
     {},
     0,
     kGrey,
     {kBlack},
     {{"Normal Distribution", kBlack}, {"crit. value = ", kBlack}},
     {{"null curve", kHistogram, kLight, {}},
      {"alternative curve and tail", kHistogram, kGreen, {}},
      {"mean curve and tail", kHistogram, kBlue, {}}}},
};

// GoogleTest allows letters, digits and underscores in these names, hence "central-limit" becomes
// "central_limit". Names must also be unique, so a second row for the same demonstration would
// need something more in its name.
INSTANTIATE_TEST_SUITE_P(EveryDemonstration, Colours, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.demo;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

}  // namespace
