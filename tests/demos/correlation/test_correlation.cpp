// The Correlation window: generation, interchanges by key and by dialog, markers, the
// least-squares line and r, checked against values derived here from the definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "demos/correlation/corr.h"
#include "resources/ids.h"
#include "fw/dialog.h"
#include "fw/format.h"
#include "scatter_fixture.h"

namespace {

using namespace corrtest;

// The number of pairs, one for each letter a to z. The 13 in ReferenceSet (half of it) and the
// 1260 and 32760 in Reference::Index (1260 x 26 = 32760) depend on it and must change with it.
constexpr int kN = 26;

// --- Expected data, derived from the description of the document --------------------------

std::vector<double> ReferenceSet(Lcg& g, double* sd) {
    // A rejected set is drawn again from where the generator stands, not from the seed. A retry
    // therefore shifts every later draw, including those used for interchanges.
    for (;;) {
        std::vector<double> v(kN);
        double sum = 0, sumsq = 0;
        for (int i = 0; i < kN; ++i) {
            // The first 13 draws land in 0 to 4.5 and the other 13 in -4.5 to 0, so the mean stays
            // fairly near 0 before centring.
            v[i] = g.Uniform() * (i < 13 ? 4.5 : -4.5);
            sum += v[i];
            sumsq += v[i] * v[i];
        }
        // Mean and deviation come from the raw draws, before the shift below. Subtracting a
        // constant does not alter the deviation, which divides by 26 and not by 25.
        const double mean = sum / kN;
        *sd = std::sqrt(sumsq / kN - mean * mean);
        for (double& e : v) e -= mean;
        std::sort(v.begin(), v.end());
        // Centring can push a value out of the plot span: a top draw of 4.4 with a mean of -0.7
        // becomes 5.1, and the set is dropped. After sorting, the two ends are enough to check the
        // whole range. A zero deviation is refused too.
        if (v.front() < -5.0 || v.back() > 5.0 || *sd == 0.0) continue;
        return v;
    }
}

// A model of the document built from the seed time alone. It holds the fresh pairs and then
// follows the interchanges as a permutation of positions, so the tests can predict which y value
// and letter stand at each index.
struct Reference {
    std::vector<double> x, y;
    double sdX = 0, sdY = 0;
    std::vector<int> perm;  // perm[i]: the sorted position of the y value now at i
    Lcg g;

    // The order matters: x takes its draws first, y goes on in the same sequence, and g is then
    // left ready for the first interchange. The permutation starts as the identity.
    explicit Reference(int64_t t) : g(t) {
        x = ReferenceSet(g, &sdX);
        y = ReferenceSet(g, &sdY);
        perm.resize(kN);
        std::iota(perm.begin(), perm.end(), 0);
    }
    // Turns one draw into an index from 0 to 25 with equal chances. Draws run from 0 to 32767;
    // those from 32760 up are thrown away, since 32760 / 1260 would give 26. The largest kept
    // draw, 32759, gives 25.
    int Index() {
        int v;
        do v = g.Next();
        while (v >= 32760);
        return v / 1260;
    }
    // Swaps k pairs of places, going on in the generator's sequence from the previous call, so
    // several calls model several key presses. With k = 0 nothing is drawn or moved.
    void Interchange(int k) {
        while (k-- > 0) {
            int i, j;
            // When both indexes agree, both are drawn again, i before j. Keeping i and redrawing
            // only j would use up a different number of draws and put all later swaps out of step.
            do {
                i = Index();
                j = Index();
            } while (i == j);
            std::swap(perm[i], perm[j]);
        }
    }
};

std::string Letters() {
    std::string s;
    for (int i = 0; i < kN; ++i) s += char('a' + i);
    return s;
}

std::vector<double> Sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

// The 26 markers of each paint (black one-character texts), paint by paint.
std::vector<std::vector<gfx::TextRecord>> MarkersByPaint(const std::vector<gfx::TextRecord>& texts) {
    std::vector<std::vector<gfx::TextRecord>> out;
    for (const auto& t : texts) {
        if (t.text == "SCATTERPLOT DISTRIBUTION") out.emplace_back();
        else if (t.color == kBlack && t.text.size() == 1 && !out.empty()) out.back().push_back(t);
    }
    return out;
}

// Checks the document against the reference after its interchanges: the y values are the
// fresh ones permuted exactly so, each letter still with its own y value.
void ExpectPermuted(const nlohmann::json& state, const nlohmann::json& fresh, const Reference& ref) {
    const std::vector<double> y = Reals(state["m_y"]), y0 = Reals(fresh["m_y"]);
    const std::string label = state["m_label"];
    EXPECT_EQ(Reals(state["m_x"]), Reals(fresh["m_x"]));
    EXPECT_EQ(Sorted(y), Sorted(y0));
    std::string letters = label;
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, Letters());
    // The same numbers added in another order can differ in the last digits, so the mean needs a
    // tolerance where the values themselves are compared exactly.
    EXPECT_NEAR(Mean(y), Mean(y0), 1e-6);
    for (int i = 0; i < kN; ++i) {
        // For example, if the only swap was of places 2 and 7, perm[2] is 7: y[2] must be the
        // fresh y[7], and the label there must be 'h'.
        EXPECT_EQ(y[i], y0[ref.perm[i]]) << i;
        EXPECT_EQ(label[i], char('a' + ref.perm[i])) << i;
    }
}

// --- A new window ---------------------------------------------------------------------------

struct NewWindowCase {
    int64_t time;
    gfx::Size page;
    std::optional<gfx::Size> window;
};

class CorrelationNewWindow : public ::testing::TestWithParam<NewWindowCase> {};

// Compares the stored pairs with the reference, then the drawn markers and the r text with the
// stored pairs.
TEST_P(CorrelationNewWindow, HoldsSortedCentredPairsDrawnAsRisingLettersWithRNearOne) {
    const NewWindowCase& c = GetParam();
    Scenario run{"correlation", c.page, c.window, c.time};
    auto r = run.Go();
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    const auto state = State(r);
    const Reference ref(c.time);

    const std::vector<double> x = Reals(state["m_x"]), y = Reals(state["m_y"]);
    ASSERT_EQ(x.size(), size_t(kN));
    for (int i = 0; i < kN; ++i) {
        // The document holds floats and the reference doubles, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(x[i], ref.x[i], 1e-5) << i;
        EXPECT_NEAR(y[i], ref.y[i], 1e-5) << i;
    }
    EXPECT_NEAR(state["m_sdX"].get<double>(), ref.sdX, 1e-5);
    EXPECT_NEAR(state["m_sdY"].get<double>(), ref.sdY, 1e-5);
    EXPECT_EQ(state["m_label"], Letters());
    EXPECT_EQ(state["m_nMarkerMode"], 1);
    EXPECT_EQ(state["m_nPendingPairs"], 0);

    // Only one window is drawn at scale 1; the others keep the layout but scale the font.
    const Geometry g = Geometry::FromTexts(r.texts, c.page);
    auto markers = MarkersByPaint(r.texts);
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_EQ(markers[0].size(), size_t(kN));
    for (int i = 0; i < kN; ++i) {
        const gfx::TextRecord& t = markers[0][i];
        EXPECT_EQ(t.text, std::string(1, char('a' + i)));
        // Rising from lower left to upper right, each at its pair's place less one plot
        // unit in x and y; rounding, then truncation, put it 0.5 to 2.5 pixels short.
        EXPECT_NEAR(t.x, g.PageX(x[i]) - 1.5, 1.0) << t.text;
        // The text position is the top of the character; adding half its height gives the middle,
        // which is what sits on the point.
        EXPECT_NEAR(t.y + g.h / 2, g.PageY(y[i]) - 1.5, 1.0) << t.text;
        if (i > 0) {
            EXPECT_GE(t.x, markers[0][i - 1].x);
            EXPECT_LE(t.y, markers[0][i - 1].y);
        }
    }
    const auto rText = Starting(r.texts, "r = ");
    ASSERT_EQ(rText.size(), 1u);
    const double rho = Pearson(x, y);
    // Both sets are sorted, so the smallest x goes with the smallest y and so on up, which makes
    // the correlation strongly positive.
    EXPECT_GT(rho, 0.9);
    // The tolerance leaves room for a value shown to two decimals, off by up to 0.005, and a
    // little more.
    EXPECT_NEAR(ValueOf(rText[0].text), rho, 0.0051);
    EXPECT_EQ(rText[0].color, gfx::RGB(0, 164, 0));
    EXPECT_EQ(rText[0].x, (c.page.cx - 1) / 2 - 3 * g.unit);
    EXPECT_EQ(rText[0].y, 3 * g.h / 4);
}

// Only the remainder of the time by 256 affects the seed. These times leave 232, 0, 127, 65 and
// 179, so each case gets different data, and time 0 covers a seed of 0. The last two cases use a
// window smaller and a window larger than the page.
INSTANTIATE_TEST_SUITE_P(Cases, CorrelationNewWindow,
                         ::testing::Values(NewWindowCase{1000, {1024, 700}, std::nullopt},
                                           NewWindowCase{0, {1024, 700}, std::nullopt},
                                           NewWindowCase{86399, {640, 442}, std::nullopt},
                                           NewWindowCase{123457, {1024, 700}, gfx::Size{400, 280}},
                                           NewWindowCase{5555, {640, 442}, gfx::Size{1600, 1100}}));

// --- Interchanges ---------------------------------------------------------------------------

TEST(Correlation, DigitKeysInterchangeThatManyPairsAndOnlyMoveR) {
    const Scenario plain{"correlation"};
    const auto fresh = State(plain.Go());
    const struct {
        std::vector<std::string> keys;
        std::vector<int> pairs;  // interchanges each key asks for
    } cases[] = {
        {{"1"}, {1}},    {{"5"}, {5}},
        {{"kp5"}, {5}},  {{"0"}, {10}},
        {{"kp0"}, {10}}, {{"9", "kp1", "0", "0", "0", "0", "0", "0", "0", "0"}, {9, 1, 10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.front() + " and " + std::to_string(c.keys.size() - 1) + " more");
        Scenario run{"correlation"};
        for (size_t i = 0; i < c.keys.size(); ++i) run.events.push_back(NamedKey(uint32_t(100 * (i + 1)), c.keys[i]));
        auto r = run.Go();
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        const auto state = State(r);
        EXPECT_EQ(state["m_nPendingPairs"], 0);

        // One repaint a key, each showing r of the pairs as they then stood.
        Reference ref(1000);
        const std::vector<double> x = Reals(fresh["m_x"]), y0 = Reals(fresh["m_y"]);
        const auto rTexts = Starting(r.texts, "r = ");
        // The first r text belongs to the opening paint, so the text for key k is at k + 1.
        ASSERT_EQ(rTexts.size(), c.keys.size() + 1);
        bool negative = false;
        for (size_t k = 0; k < c.pairs.size(); ++k) {
            ref.Interchange(c.pairs[k]);
            std::vector<double> y(kN);
            for (int i = 0; i < kN; ++i) y[i] = y0[ref.perm[i]];
            const double rho = Pearson(x, y);
            negative = negative || rho < 0;
            EXPECT_NEAR(ValueOf(rTexts[k + 1].text), rho, 0.0051) << "after key " << k;
        }
        ExpectPermuted(state, fresh, ref);
        // Only the ten-key case is long enough to ask for this: its 90 interchanges break up the
        // sorted order, so r should wander to both sides of 0.
        if (c.keys.size() > 5) {
            EXPECT_TRUE(negative) << "r never turned negative";
        }
    }
}

TEST(Correlation, OtherKeysChangeNothingAndRepaintNothing) {
    const auto fresh = Scenario{"correlation"}.Go();
    Scenario run{"correlation"};
    using enum fw::Key;
    const fw::Key keys[] = {A,       Z,        F2,     F11,       F12,           Left,           Up,    Right, Down,
                            Home,    PageDown, Insert, NumpadAdd, NumpadDecimal, NumpadSubtract, Space, Enter, Escape,
                            NumLock, Clear};
    uint32_t at = 100;
    for (fw::Key key : keys) run.events.push_back(KeyEvent(at += 100, key));
    auto r = run.Go();
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    // Comparing the whole state text catches a change in any field it reports, not just in the
    // pairs.
    EXPECT_EQ(r.stateJson, fresh.stateJson);
    EXPECT_EQ(Starting(r.texts, "r = ").size(), 1u);
}

// The dialog's count must have the same effect as a digit key: the reference makes that many
// interchanges and the document has to match it.
TEST(Correlation, RightClickAsksHowManyPairs) {
    const auto fresh = State(Scenario{"correlation"}.Go());
    const struct {
        const char* name;
        bool cancel;
        std::vector<std::pair<std::string, std::string>> sets;
        int pairs;  // 0: Cancel
    } cases[] = {
        {"cancel", true, {}, 0},
        {"default entry", false, {}, 1},
        {"three", false, {{"m_nPairs", "3"}}, 3},
        {"ten", false, {{"m_nPairs", "10"}}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario run{"correlation"};
        run.cancel = c.cancel;
        run.sets = c.sets;
        run.events = {ClickEvent(100, 500, 300, true)};
        auto r = run.Go();
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        EXPECT_EQ(r.dialogsShown, 1);
        // Cancel causes no repaint; OK one.
        EXPECT_EQ(Starting(r.texts, "r = ").size(), c.pairs == 0 ? 1u : 2u);
        Reference ref(1000);
        // For Cancel this makes 0 interchanges, so the check below then demands an unchanged
        // document.
        ref.Interchange(c.pairs);
        ExpectPermuted(State(r), fresh, ref);
    }
}

// A number outside 1 to 10 and text that is not an integer give different messages. 99999 does not
// fit in 16 bits but must still be reported as out of range, and blanks around a number are
// accepted.
TEST(Correlation, PairsDialogAcceptsOneToTenOnly) {
    testutil::Harness<> h("correlation");
    const std::string range = "Please enter an integer between 1 and 10.";
    const struct {
        const char* entry;
        const char* error;  // nullptr: accepted
        int16_t value;
    } cases[] = {
        {"1", nullptr, 1},           {"10", nullptr, 10},          {" 7 ", nullptr, 7},
        {"0", range.c_str(), 0},     {"11", range.c_str(), 0},     {"-3", range.c_str(), 0},
        {"99999", range.c_str(), 0}, {"2.5", fw::kMsgParseInt, 0}, {"two", fw::kMsgParseInt, 0},
        {"", fw::kMsgParseInt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("entry '") + c.entry + "'");
        demos::CPairsDlg dlg;
        EXPECT_EQ(dlg.Template().caption, "How many pairs?");
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(resources::IDC_PAIRS_EDIT), "1");
        ASSERT_TRUE(dlg.SetMember("m_nPairs", c.entry));
        dlg.Click(fw::IDOK);
        if (c.error == nullptr) {
            EXPECT_TRUE(dlg.IsEnded());
            EXPECT_EQ(dlg.m_nPairs, c.value);
        } else {
            // A refused entry must keep the dialog open with the focus back on the field, so the
            // user can correct it.
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(dlg.LastError(), c.error);
            EXPECT_EQ(dlg.FocusId(), resources::IDC_PAIRS_EDIT);
        }
    }
    demos::CPairsDlg dlg;
    dlg.Help();
    ASSERT_FALSE(h.platform.helpLog.empty());
    EXPECT_EQ(h.platform.helpLog.back().context, 0x20000u + 102u);
}

// --- Markers, edges and the line --------------------------------------------------------------

TEST(Correlation, CirclesAndLettersChangeOnlyTheMarkers) {
    testutil::Harness<> h("correlation");
    fw::Frame* f = h.Open();
    const fw::WindowId id = f->Id();
    h.Pump();
    auto checks = [&] {
        return std::pair{h.app.UpdateCommand(resources::ID_OPTIONS_CIRCLES, id).checked,
                         h.app.UpdateCommand(resources::ID_OPTIONS_LETTERS, id).checked};
    };
    EXPECT_EQ(checks(), std::pair(false, true));
    EXPECT_TRUE(h.app.UpdateCommand(resources::ID_OPTIONS_CIRCLES, id).enabled);

    // Letters while letters, circles twice, letters: two repaints.
    const struct {
        int command;
        bool circles;
        // The total number of paints so far, the opening one included, because the recorded texts
        // are not cleared between steps.
        size_t paints;
    } steps[] = {{resources::ID_OPTIONS_LETTERS, false, 1},
                 {resources::ID_OPTIONS_CIRCLES, true, 2},
                 {resources::ID_OPTIONS_CIRCLES, true, 2},
                 {resources::ID_OPTIONS_LETTERS, false, 3}};
    for (const auto& s : steps) {
        h.app.ExecuteCommand(s.command, id);
        h.Pump();
        EXPECT_EQ(checks(), std::pair(s.circles, !s.circles)) << s.command;
        EXPECT_EQ(MarkersByPaint(h.texts).size(), s.paints) << s.command;
    }
    const auto paints = MarkersByPaint(h.texts);
    ASSERT_EQ(paints.size(), 3u);
    for (int i = 0; i < kN; ++i) {
        EXPECT_EQ(paints[1][i].text, "o");
        EXPECT_EQ(paints[2][i].text, paints[0][i].text);
        // Paint 1 has circles and paint 2 letters again; both must sit exactly where the first
        // letters were.
        for (int p : {1, 2}) {
            EXPECT_EQ(paints[p][i].x, paints[0][i].x);
            EXPECT_EQ(paints[p][i].y, paints[0][i].y);
        }
    }
    const auto rTexts = Starting(h.texts, "r = ");
    ASSERT_EQ(rTexts.size(), 3u);
    EXPECT_EQ(rTexts[1].text, rTexts[0].text);
    EXPECT_EQ(rTexts[2].text, rTexts[0].text);
}

// Writes coordinates straight into the document to reach exact limits: both -5 and 5 belong to the
// plot, while 0.001 beyond either is left out.
TEST(Correlation, PointsOnTheEdgeAreDrawnAndPointsBeyondAreNot) {
    testutil::Harness<> h("correlation");
    fw::Frame* f = h.Open();
    h.Pump();
    auto& doc = static_cast<demos::CCorrDoc&>(f->GetDocument());
    doc.m_x[0] = -5.0f, doc.m_y[0] = -5.0f;  // "a" on the lower left corner
    doc.m_x[1] = -5.001f;                    // "b" beyond the left edge
    doc.m_y[24] = 5.001f;                    // "y" beyond the top
    doc.m_x[25] = 5.0f, doc.m_y[25] = 5.0f;  // "z" on the upper right corner
    // Nothing tells the view about the direct edits, so the repaint is requested by hand. The
    // texts are cleared so that only this paint is examined.
    f->GetView().Invalidate();
    h.texts.clear();
    h.Pump();
    const auto paints = MarkersByPaint(h.texts);
    ASSERT_EQ(paints.size(), 1u);
    std::string drawn;
    for (const auto& t : paints[0]) drawn += t.text;
    // Only b and y are missing: b fails on its x and y on its y value, so one coordinate out of
    // range is enough to drop a marker.
    EXPECT_EQ(drawn, "acdefghijklmnopqrstuvwxz");
    // On the edge, one plot unit in: -1 maps onto the inner rectangle's left side.
    const Geometry g = Geometry::FromTexts(h.texts, {1024, 700});
    ASSERT_FALSE(paints[0].empty());
    EXPECT_EQ(paints[0].front().x, g.x0);
    EXPECT_NEAR(paints[0].back().x, g.x1, 2);
    EXPECT_NEAR(paints[0].back().y + g.h / 2, g.y0, 2);
}

struct LineCase {
    const char* name;
    int tens;                // "0" keys pressed first
    std::optional<float> s;  // in place of the generated pairs: y = s x
    gfx::Size page;
};

class CorrelationLine : public ::testing::TestWithParam<LineCase> {};

// Finds the grey pixels in the picture and measures them against a line fitted here to the
// document's own pairs, then checks where the line stops.
TEST_P(CorrelationLine, IsTheLeastSquaresLineBetweenItsEnds) {
    const LineCase& c = GetParam();
    testutil::Harness<> h("correlation", c.page);
    fw::Frame* f = h.Open();
    h.Pump();
    auto& doc = static_cast<demos::CCorrDoc&>(f->GetDocument());
    for (int k = 0; k < c.tens; ++k) PostKey(h.app, f->Id(), fw::Key::Digit0);
    if (c.s) {
        const float s = *c.s;
        for (int i = 0; i < kN; ++i) {
            // The x values run evenly from -2.25 to 2.25 around 0. Even at slope 1.8 the y values
            // reach only 4.05, so no point leaves the plot.
            doc.m_x[i] = float(i - 12.5) * 0.18f;
            doc.m_y[i] = s * doc.m_x[i];
        }
        double sxx = 0;
        for (float v : doc.m_x) sxx += double(v) * v;
        // The mean is 0, so no mean term is needed; the result is 1.35.
        doc.m_sdX = float(std::sqrt(sxx / kN));
        // A deviation cannot be negative, so the falling case needs the absolute slope. Both
        // deviations are replaced to agree with the new pairs.
        doc.m_sdY = std::abs(s) * doc.m_sdX;
    }
    f->GetView().Invalidate();
    h.texts.clear();
    // The posted keys are handled here too, so the pairs must be copied only afterwards. The keys
    // and the request above are expected to end in a single paint.
    h.Pump();

    const std::vector<double> x(doc.m_x, doc.m_x + kN), y(doc.m_y, doc.m_y + kN);
    const auto [b, a] = LeastSquares(x, y);
    const Geometry g = Geometry::FromTexts(h.texts, c.page);
    const GreyLine line = FindGreyLine(f->GetView().Bitmap(), g);
    // WorstDistance returns 0 when no pixels were found, so without this minimum (256 pixels on
    // the wide page) a missing line would pass the next check.
    ASSERT_GT(line.pixels.size(), size_t(c.page.cx / 4));
    EXPECT_LE(WorstDistance(line, g, b, a), 2.0);
    // A line steeper than 1 meets the limit of 4.9 in y first: at slope 1.8 that is near x = 2.72.
    // Otherwise it runs to 4.9 in x. Page y grows downwards, so the smallest y is the upper end.
    // At slope 1 through the origin both limits are met together.
    if (b > 1.0) {
        EXPECT_NEAR(line.minY, g.PageY(4.9), 2.0);
        EXPECT_NEAR(line.maxY, g.PageY(-4.9), 2.0);
    } else {
        EXPECT_NEAR(line.minX, g.PageX(-4.9), 2.0);
        EXPECT_NEAR(line.maxX, g.PageX(4.9), 2.0);
    }
    const auto rTexts = Starting(h.texts, "r = ");
    ASSERT_EQ(rTexts.size(), 1u);
    EXPECT_NEAR(ValueOf(rTexts[0].text), Pearson(x, y), 0.0051);
}

// The "shuffled" case presses "0" four times, 40 interchanges. The fixed slopes lie above, at and
// below 1, with one negative, to reach both kinds of line end. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorrelationLine,
    ::testing::Values(LineCase{"generated", 0, std::nullopt, {1024, 700}},
                      LineCase{"shuffled", 4, std::nullopt, {1024, 700}}, LineCase{"steep", 0, 1.8f, {1024, 700}},
                      LineCase{"gentle", 0, 0.6f, {1024, 700}}, LineCase{"diagonal", 0, 1.0f, {640, 442}},
                      LineCase{"falling", 0, -0.6f, {640, 442}}, LineCase{"steep_small", 0, 1.8f, {640, 442}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
