// Student's t, Zentral Limit and Sample Variance: what each adds to the shared run.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/aids.h"
#include "core/plot_view.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/sampling/mean_moments_doc.h"
#include "demos/sampling/stut.h"
#include "demos/sampling/vari.h"
#include "demos/sampling/zent.h"
#include "fw/format.h"

namespace {

using testutil::FindText;
using testutil::KeyEvent;

// Ends a run early from the script. The tests here pass 1 to keep little more than the axes and
// their labels, and 100 to let the first formula appear as well.
tools::ScriptEvent Close(uint32_t at) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Command;
    e.command = 57602;
    return e;
}

// Renders one demonstration to the end of its script and returns the picture, the logged texts and
// the state. The page height matters to callers: Formulas looks for its row from the bottom, and
// its default H of 700 fits the default page here.
tools::RenderResult RunDemo(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets,
                            std::vector<tools::ScriptEvent> events, gfx::Size page = {1024, 700}, int64_t time = 1000) {
    tools::RenderRequest r;
    r.demo = demo;
    r.page = page;
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    return tools::Render(r);
}

// Picks the formulas out of the text log by place and colour: the row 30 pixels above the bottom,
// in black. Erasing writes the same text again in the grey of the ground, so the colour test keeps
// one entry for each formula shown. H has to be the height of the page that was rendered.
std::vector<std::string> Formulas(const tools::RenderResult& r, int H = 700) {
    std::vector<std::string> out;
    for (const auto& t : r.texts) {
        if (t.y == H - 30 && t.color == gfx::RGB(0, 0, 0)) out.push_back(t.text);
    }
    return out;
}

// The statistic and its texts, reached as the run reaches them.
template <typename View>
class Probe : public View {
public:
    using View::ClosingText;
    using View::ComputeStatistic;
    using View::LongText;
    using View::RunState;
};

// A window of `demo` whose view is a probe: its run goes as far as its first formula, so
// the view holds what the run computed for its settings.
template <typename View>
struct ProbeWindow {
    // The members are built in this order and destroyed in reverse, so the template goes before
    // the harness. The constructor's initialiser list relies on the same order.
    testutil::Harness<> h;
    std::unique_ptr<fw::DocTemplate> tmpl;
    // Not owned: it points into the frame that the app opened, and is good only while this window
    // lives.
    Probe<View>* view = nullptr;
    // The demonstration's own type, with the probe for its view.
    static std::unique_ptr<fw::DocTemplate> ProbeTemplate(const std::string& demo) {
        // A copy of the catalogue's entry, so that putting in the probe leaves the catalogue
        // itself as it was for other tests. The name has to be in the catalogue, since the result
        // is dereferenced unchecked.
        app::CatalogueEntry entry = *app::FindByRenderName(demo);
        entry.makeView = [] { return std::make_unique<Probe<View>>(); };
        return app::MakeTemplate(entry);
    }
    ProbeWindow(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets)
        : h(demo), tmpl(ProbeTemplate(demo)) {
        // The settings go in as the accepted answer to the demonstration's dialog, so they must be
        // queued before the document is opened.
        h.platform.AddDialogAnswer({true, std::move(sets)});
        fw::Frame* f = h.app.OpenNew(*tmpl);
        // The log is attached before the pending work is pumped; otherwise the first formula would
        // be drawn without being recorded and Shown would come back empty.
        f->GetView().SetTextLog(&h.texts);
        // The cast holds only because ProbeTemplate made the view a Probe<View>; with the
        // catalogue's own makeView it would be undefined behaviour.
        view = static_cast<Probe<View>*>(&f->GetView());
        h.app.PumpPending();
    }
    // The formulas the run has shown so far.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& t : h.texts) {
            // The same row and colour as in Formulas, with the height fixed at 700, so a probe
            // window must keep the harness's default page.
            if (t.y == 700 - 30 && t.color == gfx::RGB(0, 0, 0)) out.push_back(t.text);
        }
        return out;
    }
};

// --- Count axes ---------------------------------------------------------------------------

TEST(CountAxis, MaximaOfEachDemonstration) {
    // The cases stand on both sides of the points where the rule changes. For students-t, 4999
    // samples give 4999 / 100 = 49 after truncation, while 5000 give 5000 / 200 = 25, and 9999
    // still give 49. For variance, 9999 gives 90, not 99: nine whole thousands at ten each.
    const struct {
        const char* demo;
        int32_t samples;
        const char* label;  // drawn at (0, HT - 5)
    } cases[] = {
        {"students-t", 1000, "10"}, {"students-t", 4999, "49"},  {"students-t", 5000, "25"},
        {"students-t", 9999, "49"}, {"students-t", 10000, "60"}, {"students-t", 50000, "300"},
        {"variance", 1000, "10"},   {"variance", 9999, "90"},    {"variance", 10000, "100"},
        {"variance", 50000, "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.demo) + " " + std::to_string(c.samples));
        auto r = RunDemo(c.demo, {{"m_nSamples", std::to_string(c.samples)}}, {Close(1)});
        // Found by its place, not by its text, so that a wrong maximum fails with the label that
        // was really drawn.
        auto top = std::find_if(r.texts.begin(), r.texts.end(),
                                [](const gfx::TextRecord& t) { return t.x == 0 && t.y == 25; });
        ASSERT_NE(top, r.texts.end());
        EXPECT_EQ(top->text, c.label);
    }
    // Called directly, at the step itself: 3999 / 100 truncates to 39, and from 4000 on the
    // divisor doubles, so 4000 / 200 = 20.
    EXPECT_EQ(demos::CountAxisMax(3999, 4, 2, 4000), 39);  // Zentral Limit shares Central Limit's
    EXPECT_EQ(demos::CountAxisMax(4000, 4, 2, 4000), 20);
}

// --- Formulas -------------------------------------------------------------------------------

TEST(Formulas, ExactTextsForKnownValues) {
    // The values +1.25, -0.40 and +3.02: sum 3.87, sum of squares 10.8429, n = 3.
    const float sum = 1.25f - 0.40f + 3.02f;
    const float squares = 1.25f * 1.25f + 0.40f * 0.40f + 3.02f * 3.02f;
    // Each value takes five characters with its sign, and the signs do the separating:
    // "+1.25-0.40+3.02". ClosingText supplies only what follows the last value, so the
    // expectations below put the opening brackets in front themselves.
    const std::string values = fw::Format("%+5.2f%+5.2f%+5.2f", 1.25, -0.40, 3.02);

    // Student's t needs df from its axes: 2 for n = 3, set by a run of that size.
    {
        ProbeWindow<demos::CStutView> small("students-t", {{"m_nSampleSize", "3"}, {"m_nShape", "1"}});
        const auto shown = small.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(std::regex_match(
            shown[0], std::regex(R"(\(([+-]\d\.\d\d){3}\)/3 = [ -]\d\.\d\d   t score = [ -]{0,1}\d+\.\d\d)")))
            << shown[0];
        auto& t = *small.view;
        EXPECT_EQ(t.RunState().mu, 0.0f);  // the V-shaped population's mean
        // By hand: the mean is 3.87 / 3 = 1.29, the variance (10.8429 - 3.87 x 3.87 / 3) / 2 =
        // 2.925, the standard error sqrt(2.925 / 3) = 0.987, and t = 1.29 / 0.987 = 1.31.
        auto st = t.ComputeStatistic(sum, squares);
        EXPECT_EQ("(" + values + t.ClosingText(st), "(+1.25-0.40+3.02)/3 =  1.29   t score =  1.31");
        EXPECT_EQ(t.LongText(st), "          t score =  1.31");
        // All values equal: no spread, a t score that is never counted.
        EXPECT_EQ(t.ComputeStatistic(3.0f, 3.0f).value, 1000000.0f);
    }
    {
        ProbeWindow<demos::CZentView> zent("zentral-limit", {{"m_nSampleSize", "3"}, {"m_nShape", "0"}});
        const auto shown = zent.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(
            std::regex_match(shown[0], std::regex(R"(\(\(([+-]\d\.\d\d){3}\)/3 -  0\.00 \) /  1\.67 = [ -]\d\.\d\d)")))
            << shown[0];
        auto& z = *zent.view;
        EXPECT_EQ(z.RunState().mu, 0.0f);  // the Uniform population's mean
        // Here the divisor comes from the population, not from the sample: sigma = sqrt(100 / 12)
        // = 2.887 for the Uniform one, over sqrt(3) gives 1.67, and z = 1.29 / 1.667 = 0.77. The
        // squares have no part in this result.
        auto sz = z.ComputeStatistic(sum, squares);
        EXPECT_EQ("((" + values + z.ClosingText(sz), "((+1.25-0.40+3.02)/3 -  0.00 ) /  1.67 =  0.77");
        EXPECT_EQ(z.LongText(sz), "zscore =  0.77");
    }
    {
        ProbeWindow<demos::CVariView> vari("variance", {{"m_nSampleSize", "3"}});
        const auto shown = vari.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(std::regex_match(shown[0],
                                     std::regex(R"(\(([+-]\d\.\d\d){3}\)/3 = [ -]\d\.\d\d  variance = [ \d]\d\.\d\d)")))
            << shown[0];
        auto& v = *vari.view;
        // The divisor is n - 1: 5.8506 / 2 = 2.93. Dividing by n would give 1.95.
        auto sv = v.ComputeStatistic(sum, squares);
        EXPECT_EQ("(" + values + v.ClosingText(sv), "(+1.25-0.40+3.02)/3 =  1.29  variance =  2.93");
        EXPECT_EQ(v.LongText(sv), "       variance =  2.93");
    }
}

TEST(Formulas, RunsShowTheirFormatsAndTheLongestFits) {
    // Sizes 10 and 11 are the two sides of a switch: up to ten values the formula is written out
    // in full, from eleven on only the statistic is shown. The 1.12 in the zentral-limit pattern
    // is sqrt(12.5 / 10), the standard error for the V-shaped population.
    const struct {
        const char* demo;
        const char* size;
        const char* pattern;
    } cases[] = {
        {"students-t", "3", R"(\(([+-]\d\.\d\d){3}\)/3 = [ -]\d\.\d\d   t score = [ -]{0,1}\d+\.\d\d)"},
        {"students-t", "11", R"( {10}t score = [ -]{0,1}\d+\.\d\d)"},
        {"zentral-limit", "10", R"(\(\(([+-]\d\.\d\d){10}\)/10 -  0\.00 \) /  1\.12 = [ -]\d\.\d\d)"},
        {"zentral-limit", "11", R"(zscore = [ -]\d\.\d\d)"},
        {"variance", "10", R"(\(([+-]\d\.\d\d){10}\)/10 = [ -]\d\.\d\d  variance = [ \d]\d\.\d\d)"},
        {"variance", "11", R"( {7}variance = [ \d]\d\.\d\d)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.demo) + " n=" + c.size);
        // At the starting pace a formula stays for 2.5 s, so closing at 100 ms leaves exactly one
        // in the log.
        auto r = RunDemo(c.demo, {{"m_nSampleSize", c.size}}, {Close(100)});
        auto f = Formulas(r);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_TRUE(std::regex_match(f[0], std::regex(c.pattern))) << f[0];
        if (std::string(c.demo) == "zentral-limit" && std::string(c.size) == "10") {
            // The longest text: 2 opening brackets, 10 values of 5 characters, and 30 characters
            // from ")/10" to the end of the score.
            EXPECT_EQ(f[0].size(), 82u);
        }
    }
}

// --- Student's t ------------------------------------------------------------------------------

TEST(StudentsT, ScoresBeyondFiveAreShownButNotCounted) {
    // 100 ms a formula: every sample is shown, counted or not.
    // From the Normal population with n = 2 the t scores follow Cauchy's distribution.
    auto r = RunDemo("students-t", {{"m_nSamples", "10000"}, {"m_nSampleSize", "2"}, {"m_nShape", "3"}},
                     {KeyEvent(1, "1")});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    auto state = nlohmann::json::parse(r.stateJson);
    const int counted = int(double(state["m_fCount"]));
    // A run that stopped at a full column drew one value it did not count.
    const int stoppedAtTop = counted < 10000 ? 1 : 0;
    // Scores are read back from two printed decimals, so one printed as 5.00 may lie on either
    // side of the limit. Those from 4.99 to 5.01 are kept apart as borderline and widen the range
    // allowed below.
    int beyond = 0, borderline = 0;
    const auto formulas = Formulas(r);
    for (const auto& f : formulas) {
        // The offset 10 is the length of "t score = "; stod skips the padding that may follow.
        const double t = std::fabs(std::stod(f.substr(f.find("t score = ") + 10)));
        beyond += t > 5.01;
        borderline += t >= 4.99 && t <= 5.01;
    }
    // With one degree of freedom the chance of a score beyond 5 either way is 1 - 2 atan(5) / pi =
    // 0.126, or about 1260 in a full run of 10000.
    EXPECT_GT(beyond, 1000);  // df = 1: heavy tails, an eighth beyond 5
    const int uncounted = int(formulas.size()) - counted;
    // What was shown but not counted is bounded from both sides: at least the scores clearly
    // beyond 5, at most those and the borderline ones together, with one more in each bound if a
    // full column stopped the run.
    EXPECT_GE(uncounted, beyond + stoppedAtTop);
    EXPECT_LE(uncounted, beyond + borderline + stoppedAtTop);
    EXPECT_NE(FindText(r, "# of samples=" + std::to_string(counted)), nullptr);
}

// A single value has no spread, and the divisor n - 1 would be zero, so 2 is the smallest size
// accepted. Refusing means one message and a dialog that stays open.
TEST(StudentsT, DialogRefusesSampleSizeOne) {
    headless::HeadlessPlatform platform(0, {640, 442});
    fw::App app(platform);
    demos::CStutDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItemText(1001), "3");
    dlg.SetDlgItemText(1001, "1");
    dlg.Click(fw::IDOK);
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_EQ(platform.messageBoxLog.size(), 1u);
    EXPECT_EQ(platform.messageBoxLog[0], "Please enter an integer between 2 and 100.");
}

// --- Zentral Limit ----------------------------------------------------------------------------

TEST(ZentralLimit, DensityLabelsAtTheSmallPage) {
    auto r = RunDemo("zentral-limit", {}, {Close(1)}, {640, 442});
    // Yd = 40 x 580 / 60000 = 0.3867.
    ASSERT_NE(FindText(r, "0.39"), nullptr);
    // The upper label sits 5 pixels above the plot's top at 30. The lower one, half of Yd, belongs
    // to the middle of the plot: (372 + 30) / 2 - 5 = 196, with the plot's bottom at 442 - 70 =
    // 372.
    EXPECT_EQ(FindText(r, "0.39")->y, 25);
    ASSERT_NE(FindText(r, "0.19"), nullptr);
    EXPECT_EQ(FindText(r, "0.19")->y, (372 + 30 - 10) / 2);
}

// The density labels depend on the number of samples, so a run cut short must erase the labels
// made for 10000 and write new ones. The test counts each text by colour: once in grey for the
// erasure, once in black for the new value.
TEST(ZentralLimit, EscRewritesTheCountAndScalesTheDensityLabels) {
    testutil::Harness<testutil::EscPlatform> h("zentral-limit", {640, 442});
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddKey(1, fw::Key::Digit0);
    // Set before the window is opened, so that Esc arrives during the run. The two assertions on
    // the count make sure it came neither before the first sample nor after the last.
    h.platform.escAfter = 300;
    fw::Frame* f = h.Open();
    h.Run();
    auto& doc = static_cast<demos::CZentDoc&>(f->GetDocument());
    ASSERT_EQ(doc.m_bDone, 1);
    const int a = int(doc.m_fCount);
    ASSERT_GT(a, 0);
    ASSERT_LT(a, 10000);
    auto drawn = [&](const std::string& text, gfx::Color colour) {
        return std::count_if(h.texts.begin(), h.texts.end(),
                             [&](const gfx::TextRecord& t) { return t.text == text && t.color == colour; });
    };
    const gfx::Color grey = gfx::RGB(192, 192, 192), black = gfx::RGB(0, 0, 0);
    EXPECT_EQ(drawn("# of samples=10000", grey), 1);
    EXPECT_EQ(drawn("# of samples=" + std::to_string(a), black), 1);
    EXPECT_EQ(drawn("0.39", grey), 1);
    EXPECT_EQ(drawn("0.19", grey), 1);
    // A column of height 40 on 580 columns over six standard deviations means 40 x 580 / (6 x
    // 10000) = 0.3867. With only a samples the same height stands for 10000 / a times the density:
    // a = 5000 would give 0.77.
    const float Yd = float(40.0f * 580.0f / (6.0f * 10000.0f)) / float(a) * 10000.0f;
    EXPECT_EQ(drawn(fw::Format("%.2f", Yd), black), 1);
    EXPECT_EQ(drawn(fw::Format("%.2f", 0.5f * Yd), black), 1);
}

// --- Sample Variance ------------------------------------------------------------------------

TEST(Variance, AxisLabelsPerShape) {
    // The labels are sigma^2 and its double and fourfold: 100 / 12 = 8.33 for shape 0, 12.5 for
    // shape 1, 1 for shape 3. The last has one decimal, the others two, and the leading spaces are
    // part of the text.
    const struct {
        const char* shape;
        const char *sigma2, *twice, *four;
    } cases[] = {{"0", " 8.33", "16.67", "33.3"}, {"1", "12.50", "25.00", "50.0"}, {"3", " 1.00", " 2.00", " 4.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        auto r = RunDemo("variance", {{"m_nShape", c.shape}}, {Close(1)});
        // The axis runs from 0 to 4 sigma^2, so the double belongs at the middle and sigma^2 at
        // the quarter: M = (1008 - 3) / 2 = 502 and (502 + 29) / 2 = 265. The numbers hold for the
        // 1024 x 700 page only.
        const int HR = 1024 - 16, M = (HR - 3) / 2, HB = 630;
        const gfx::TextRecord* s2 = FindText(r, c.sigma2);
        ASSERT_NE(s2, nullptr);
        EXPECT_EQ(s2->color, gfx::RGB(192, 0, 0));
        EXPECT_EQ(s2->x, (M + 29) / 2);
        EXPECT_EQ(s2->y, HB + 12);
        ASSERT_NE(FindText(r, c.twice), nullptr);
        EXPECT_EQ(FindText(r, c.twice)->x, M);
        EXPECT_EQ(FindText(r, c.twice)->color, gfx::RGB(0, 0, 0));
        const gfx::TextRecord* four = FindText(r, c.four);
        ASSERT_NE(four, nullptr);
        EXPECT_EQ(four->x, HR - 32);
        EXPECT_EQ(four->y, HB + 12);
        EXPECT_EQ(four->color, gfx::RGB(0, 0, 0));
        const gfx::TextRecord* zero = FindText(r, " 0.0");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->x, 32);
        EXPECT_EQ(zero->y, HB + 12);
    }
}

TEST(Variance, SampleSizeTwoMayStopAtTheFirstColumn) {
    // With n = 2 the variance of a Normal sample follows chi-square with one degree of freedom,
    // whose density grows without bound towards 0. About 3.6 % of the samples fall below 0.002,
    // some 360 of 10000, far more than the 100 that a column can hold.
    auto r = RunDemo("variance", {{"m_nSampleSize", "2"}, {"m_nShape", "3"}}, {KeyEvent(1, "0")});
    auto state = nlohmann::json::parse(r.stateJson);
    const double count = state["m_fCount"];
    ASSERT_LT(count, 10000.0);  // the column next to 0 passed the top
    std::vector<int64_t> bins = state["m_pBins"];
    ASSERT_FALSE(bins.empty());
    const int64_t highest = *std::max_element(bins.begin(), bins.end());
    EXPECT_GE(highest, 100);  // Ymax = 100 for 10000 samples; it stopped at the top
    EXPECT_NE(FindText(r, "# of samples=" + std::to_string(int(count))), nullptr);
}

// --- Agreement with the theory ----------------------------------------------------------------

double ChiSquareOfRun(const tools::RenderResult& r, float xmin, float xmax, const std::function<float(float)>& density,
                      float count, int* groups) {
    // Compares the columns with a curve. The density need not integrate to 1: the caller passes as
    // count the factor that turns its integral into expected samples.
    auto state = nlohmann::json::parse(r.stateJson);
    std::vector<int64_t> bins = state["m_pBins"];
    // Columns stand on both ends of the axis, so there is one step fewer than there are columns.
    const int m = int(bins.size()) - 1;
    const float binW = (xmax - xmin) / float(m), hw = binW * 0.5f;
    return testutil::ChiSquare(
        bins,
        [&](int i) {
            const float x = xmin + float(i) * binW;
            // A column holds the values nearest its own x, so its expected count is taken over
            // half a column to either side.
            return count * core::Integrate(x - hw, x + hw, 0.2f * hw, density);
        },
        16, groups);
}

TEST(Theory, HistogramsFitTheirCurves) {
    // Student's t from the Normal population against the red t curve (df = 4).
    {
        auto r = RunDemo("students-t", {{"m_nSamples", "50000"}, {"m_nSampleSize", "5"}, {"m_nShape", "3"}},
                         {KeyEvent(1, "0")}, {1024, 700}, 777);
        const float count = float(nlohmann::json::parse(r.stateJson)["m_fCount"]);
        // The exponent is -(df + 1) / 2, with df = 5 - 1.
        const double df = 4, e = -2.5;
        auto g = [&](float x) { return float(std::pow(1.0 + x * x / df, e)); };
        const float hw = (10.0f / 944.0f) * 0.5f;
        // Scores beyond 5 are not counted, so the curve is scaled to the counted ones over -5 to
        // 5. It is symmetric, which is why half the count is set against the integral from 0 to 5.
        // hw serves only as the integration step; the column width comes from the bins.
        const float scaled = count * 0.5f / core::Integrate(0.0f, 5.0f, 0.2f * hw, g);
        int groups = 0;
        const double chi2 = ChiSquareOfRun(r, -5, 5, g, scaled, &groups);
        // A chi-square value has its mean near the number of groups and a standard deviation of
        // sqrt(2 x groups). Six deviations leave room for chance: 100 groups allow up to about
        // 185.
        EXPECT_LT(chi2, groups + 6 * std::sqrt(2.0 * groups)) << "t, groups " << groups;
    }
    // Zentral Limit against the standard normal, n = 30 from the V-shaped population.
    {
        auto r = RunDemo("zentral-limit", {{"m_nSamples", "50000"}, {"m_nSampleSize", "30"}}, {KeyEvent(1, "0")},
                         {1024, 700}, 778);
        const float count = float(nlohmann::json::parse(r.stateJson)["m_fCount"]);
        // Already normalised by sqrt(2 pi), so the count goes in unscaled, unlike in the blocks
        // before and after.
        auto phi = [](float x) { return float(std::exp(-0.5 * x * x) / std::sqrt(6.283185307179586)); };
        int groups = 0;
        const double chi2 = ChiSquareOfRun(r, -3, 3, phi, count, &groups);
        EXPECT_LT(chi2, groups + 6 * std::sqrt(2.0 * groups)) << "z, groups " << groups;
    }
    // Sample variances from the Normal population against the chi-square curve (df = 9).
    {
        auto r = RunDemo("variance", {{"m_nSamples", "50000"}, {"m_nShape", "3"}}, {KeyEvent(1, "0")}, {1024, 700},
                         779);
        const float count = float(nlohmann::json::parse(r.stateJson)["m_fCount"]);
        // The Normal population has sigma^2 = 1, so the axis ends at 4 and x is the variance
        // itself. The exponent is df / 2 - 1 = 3.5.
        auto f = [](float x) { return demos::ChiSquareCurve(x, 0.5 * 9 - 1, 9.0); };
        const float hw = (4.0f / 944.0f) * 0.5f;
        const float scaled = count / core::Integrate(0.0f, 4.0f, 0.2f * hw, f);
        int groups = 0;
        const double chi2 = ChiSquareOfRun(r, 0, 4, f, scaled, &groups);
        EXPECT_LT(chi2, groups + 6 * std::sqrt(2.0 * groups)) << "variance, groups " << groups;
    }
}

}  // namespace

namespace {

// With aids on, the curves' assumption is written where nothing else is drawn, whatever the
// population; off, the picture has none of it.
TEST(SamplingAids, TAndVarianceSayTheirCurvesAssumeANormalPopulation) {
    const struct {
        const char* demo;
        std::vector<std::string> lines;
    } cases[] = {{"students-t", {"The t curve assumes", "a normal population."}},
                 {"variance", {"The curve assumes a normal population."}}};
    for (const auto& c : cases) {
        for (gfx::Size page : {gfx::Size{640, 442}, gfx::Size{1024, 700}}) {
            tools::RenderRequest req;
            req.demo = c.demo;
            req.page = page;
            req.time = 1000;
            const tools::RenderResult classic = tools::Render(req);
            req.aids = true;
            const tools::RenderResult aided = tools::Render(req);
            // Put back to off, so that the next classic rendering, in this loop or in a later
            // test, is not drawn with aids.
            core::UseTeachingAids(false);
            // A run that ends on a full column says so in one line more.
            const size_t endLine = aided.description.find("a column reached the top") != std::string::npos ? 1 : 0;
            // An exact count: apart from the caption, the aids may add the expected lines and the
            // end line, and nothing more.
            EXPECT_EQ(testutil::TextsBesideCaption(aided).size(), classic.texts.size() + c.lines.size() + endLine)
                << c.demo;
            int lastY = 0;
            for (const std::string& line : c.lines) {
                const gfx::TextRecord* t = FindText(aided, line);
                ASSERT_NE(t, nullptr) << c.demo << ": " << line;
                EXPECT_EQ(FindText(classic, line), nullptr);
                // Inside the plot, below the counts, in the top half; each line under the last.
                EXPECT_GT(t->y, std::max(lastY, 30 + 80)) << c.demo;
                EXPECT_LT(t->y, page.cy - 70) << c.demo;
                EXPECT_GE(t->x, 0);
                // Reckons 8 pixels to a character: the variance's line of 38 characters needs 304,
                // which has to fit before the page's right edge.
                EXPECT_LE(t->x + 8 * int(line.size()), page.cx) << c.demo;
                lastY = t->y;
            }
        }
    }
}

}  // namespace
