// The Alpha and Power figures, rendered headlessly as the render tool does.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "core/aids.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/format.h"
#include "demos/render_util.h"

namespace {

using testutil::At;
using testutil::FindText;
using testutil::RenderDemo;
using testutil::Texts;
using testutil::TextsBesideCaption;

// Renders the two figures to a bitmap and a log of the texts drawn, then checks pixels, colours
// and text places against values worked out here from the plot frame and the statistics. The
// figure tests go through RenderDemo, while the aids tests render one request twice, without and
// with the teaching aids, and compare the results. The flow tests open a frame on a headless
// platform, queue dialog answers and pump the app, so that dialogs, repaints and commands happen
// in a chosen order. The aids are a switch outside the request, so the tests that turn them on
// turn them off after rendering.
constexpr gfx::Color kGrey = gfx::RGB(192, 192, 192);
constexpr gfx::Color kLight = gfx::RGB(228, 228, 228);
constexpr gfx::Color kBlack = gfx::RGB(0, 0, 0);
constexpr gfx::Color kGreen = gfx::RGB(0, 168, 0);
constexpr gfx::Color kBlue = gfx::RGB(0, 0, 180);
const gfx::Size kPage{640, 442};

// Plot frame of both figures on a 640 x 442 page: L = 40, R = 620, T = 30, B = 372.
constexpr int L = 40, R = 620, T = 30, B = 372;

// Device x of a value on the figure's axis (one column per pixel at this page width).
int Column(float value, float xmin, float xmax) {
    // One column covers 1/580 of the axis, and the added 0.5 makes the cast round to the nearest
    // column for values from xmin up. On an axis from -6 to 6, 1.96 gives 7.96 * 48.33 = 384.7, so
    // column 40 + 385 = 425, and -1.96 gives 40 + 195 = 235.
    const float dx = (xmax - xmin) / float(R - L);
    return L + int((value - xmin) * (1.0f / dx) + 0.5f);
}

// Picks texts by height alone and keeps their drawing order. Comparing with an expected list
// therefore also checks that the labels are drawn from the lowest value up, and fails if another
// text lands on that height.
std::vector<std::string> Labels(const tools::RenderResult& r) {
    // The seven horizontal labels: drawn at y = B + 12.
    std::vector<std::string> out;
    for (const auto& t : r.texts) {
        if (t.y == B + 12) out.push_back(t.text);
    }
    return out;
}

// One picture of Alpha: the choices sent to the demo, then what must appear for them. The expected
// shading is stated separately from the tails because the two can differ, as in the chi-square
// case, which asks for two tails and gets one.
struct AlphaCase {
    // Distribution 0 is the normal, 1 Student's t and 2 chi-square; tails 0 is one-tailed and 1
    // two-tailed.
    int distribution, tails;
    std::string title, critical, alphaText;
    // The critical value before rounding, which places the shading, and the ends of the axis. The
    // ends must match the axis the figure draws, or the probed columns shift. The float nearest
    // 1.645 lies just below it, which is why its label reads 1.64.
    float cv, xmin, xmax;
    bool rightTail, leftTail;
    std::vector<std::string> labels;
};

class AlphaFigure : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaFigure, DrawsItsTextsAndShadesExactlyItsTails) {
    const AlphaCase& c = GetParam();
    auto r = RenderDemo("alpha",
                        {{"m_nDistribution", std::to_string(c.distribution)}, {"m_nTails", std::to_string(c.tails)}});
    // Stops the test here, since the lookups and pixel probes below need a finished picture.
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;

    // Texts and their places.
    const gfx::TextRecord* title = FindText(r, c.title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 0);
    EXPECT_EQ(title->y, 0);
    EXPECT_EQ(title->color, kBlack);
    ASSERT_NE(FindText(r, "0.40"), nullptr);
    EXPECT_EQ(FindText(r, "0.40")->y, T - 5);
    ASSERT_NE(FindText(r, "0.20"), nullptr);
    // Halfway between the outer two labels: they stand at 25 and 367 on this frame, and this one
    // at 196.
    EXPECT_EQ(FindText(r, "0.20")->y, (B + T - 10) / 2);
    ASSERT_NE(FindText(r, "  0"), nullptr);
    EXPECT_EQ(FindText(r, "  0")->y, B - 5);
    EXPECT_EQ(Labels(r), c.labels);
    const gfx::TextRecord* crit = FindText(r, c.critical);
    ASSERT_NE(crit, nullptr);
    // In whole pixels the critical value's label starts at x = 416, y = 201, and the alpha text
    // further up at y = 134.
    EXPECT_EQ(crit->x, 2 * (640 - 16) / 3);
    EXPECT_EQ(crit->y, (B + T) / 2);
    ASSERT_NE(FindText(r, c.alphaText), nullptr);
    EXPECT_EQ(FindText(r, c.alphaText)->y, (B + T) / 3);

    // Near the base line: light inside a shaded tail, grey elsewhere under the curve.
    const int X = Column(c.cv, c.xmin, c.xmax);
    // The mirrored critical column. The chi-square axis starts at 0, so -9.49 would come out at
    // column -418, off the page; the left probe below therefore skips that distribution.
    const int X2 = Column(-c.cv, c.xmin, c.xmax);
    const int mid = (L + R) / 2;
    EXPECT_EQ(At(r, kPage, mid, B - 3), kGrey);
    // Eight columns beyond the critical line keeps the probe off the line itself, and three rows
    // above the base line keeps it under the low end of the curve. For z = 1.96 the two probes are
    // at columns 433 and 227.
    EXPECT_EQ(At(r, kPage, X + 8, B - 3), c.rightTail ? kLight : kGrey);
    if (c.distribution != 2) EXPECT_EQ(At(r, kPage, X2 - 8, B - 3), c.leftTail ? kLight : kGrey);
    // Nothing leaked: the strips above and below the plot stay grey apart from text.
    for (int x = 0; x < 640; ++x) {
        // Rows 22 and 374 lie just outside the plot, and 441 is the last row of the page. The
        // ASSERT ends the test at the first wrong pixel, so a leak does not report a failure for
        // its whole area.
        for (int y : {T - 8, B + 2, 441}) {
            gfx::Color p = At(r, kPage, x, y);
            ASSERT_TRUE(p == kGrey || p == kBlack) << x << "," << y;
        }
    }
    // The picture is crisp: no colour but the figure's own.
    std::set<uint32_t> colours(r.picture.Pixels().begin(), r.picture.Pixels().end());
    // The set cuts 282880 pixels down to their distinct values, so a stray colour is reported once
    // however large its patch. Smoothed edges would show up here as shades between the three.
    for (uint32_t p : colours) {
        EXPECT_TRUE(p == kGrey.Packed() || p == kLight.Packed() || p == kBlack.Packed()) << std::hex << p;
    }
}

// The labels are a sixth of the range apart, 12 / 6 = 2. The two ends have one decimal and the
// inner five have two, and a blank stands where a minus sign would.
const std::vector<std::string> kNormalLabels = {"-6.0", "-4.00", "-2.00", " 0.00", " 2.00", " 4.00", " 6.0"};

// Going from one tail to two splits the 5 % into 2.5 % at either end, which moves the critical
// value outwards: from 1.645 to 1.96 for the normal and from 2.353 to 3.182 for t.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaFigure,
    ::testing::Values(AlphaCase{0, 0, "Normal Distribution", "z = 1.64", "alpha = 0.05  ...  one-tailed", 1.645f, -6, 6,
                                true, false, kNormalLabels},
                      AlphaCase{0, 1, "Normal Distribution", "z = 1.96", "alpha = 0.05  ...  two-tailed", 1.96f, -6, 6,
                                true, true, kNormalLabels},
                      AlphaCase{1, 0, "Student's (df=3) Distribution", "t = 2.35", "alpha = 0.05  ...  one-tailed",
                                2.353f, -6, 6, true, false, kNormalLabels},
                      AlphaCase{1, 1, "Student's (df=3) Distribution", "t = 3.18", "alpha = 0.05  ...  two-tailed",
                                3.182f, -6, 6, true, true, kNormalLabels},
                      // ChiSquare is one-tailed whatever the tails say.
                      AlphaCase{2,
                                1,
                                "ChiSquare (df=4) Distribution",
                                "chi = 9.49",
                                "alpha = 0.05  ...  one-tailed",
                                9.49f,
                                0,
                                12,
                                true,
                                false,
                                {" 0.0", " 2.00", " 4.00", " 6.00", " 8.00", "10.00", "12.0"}}));

// What Power must print for one sample size, all following from se = 1 / sqrt(n): the axis runs to
// 9 se on both sides, the peak is 0.3989 / se and the critical value 1.645 * se. For n = 4, se is
// 0.5, which gives 4.5, 0.80 and 0.8225, printed as 0.82.
struct PowerCase {
    // Kept as text because it is passed to the demo as a field entry; the test converts it for its
    // own arithmetic. It need not be whole, as the 2.5 case shows.
    const char* n;
    std::vector<std::string> labels;
    std::string peak, sd, crit;
};

class PowerFigure : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerFigure, DrawsItsTextsAndHatchesEachTailOnly) {
    const PowerCase& c = GetParam();
    auto r = RenderDemo("power", {{"m_fSampleSize", c.n}});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    ASSERT_NE(FindText(r, "Normal Distribution"), nullptr);
    EXPECT_EQ(Labels(r), c.labels);
    ASSERT_NE(FindText(r, c.peak), nullptr);
    EXPECT_EQ(FindText(r, c.peak)->y, T - 5);
    // Gives x = 507 and y0 = 80, so the three labels stand at 80, 110 and 140.
    const int labelX = 13 * (640 - 16) / 16, y0 = (B + T) / 5;
    // The first element names the pair type, and the braces after it convert to that type, turning
    // the literal into a string.
    for (auto [text, y] : {std::pair{c.sd, y0}, {"alpha = 0.05", y0 + 30}, {c.crit, y0 + 60}}) {
        const gfx::TextRecord* t = FindText(r, text);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_EQ(t->x, labelX);
        EXPECT_EQ(t->y, y);
    }

    const float n = std::stof(c.n);
    const float se = float(1.0 / std::sqrt(double(n)));
    const float cv = 1.645f * se;
    const float xmin = -9.0f * se, xmax = 9.0f * se;
    // The axis ends and the critical values both scale with se, so it cancels out: the blue line
    // is at column 277 and the green one at 383 for each sample size tested.
    const int Xb = Column(-cv, xmin, xmax), Xg = Column(cv, xmin, xmax);
    // Blue hatching only left of the blue critical line, green only right of the green one.
    int blueLeft = 0, greenRight = 0;
    for (int y = T; y < B; ++y) {
        for (int x = 0; x < 640; ++x) {
            gfx::Color p = At(r, kPage, x, y);
            // The margin of one column leaves the critical line itself out of the count, so a
            // missing hatching cannot be hidden by the line's own pixels.
            if (p == kBlue && x < Xb - 1) ++blueLeft;
            if (p == kGreen && x > Xg + 1) ++greenRight;
        }
    }
    // A lower bound rather than an exact count, so the test does not depend on where the hatching
    // pattern happens to start.
    EXPECT_GT(blueLeft, 100);
    EXPECT_GT(greenRight, 100);
    // Outside its own tail a colour only draws its curve: one unbroken run of pixels a
    // column, where hatching would leave runs eight pixels apart.
    auto runs = [&](int x, gfx::Color colour) {
        // Going down the column, a hit that follows a miss opens a new run and further hits extend
        // it. Blue, blue, grey, blue counts as 2.
        int count = 0;
        bool in = false;
        for (int y = 0; y < 442; ++y) {
            bool hit = At(r, kPage, x, y) == colour;
            count += hit && !in;
            in = hit;
        }
        return count;
    };
    // Starts two columns beyond the blue line, and the green loop ends two short of its own,
    // because the line and the hatching beside it belong to the tail. No run at all also passes,
    // as a column may hold no pixel of that colour.
    for (int x = Xb + 2; x < 640; ++x) EXPECT_LE(runs(x, kBlue), 1) << "blue at " << x;
    for (int x = 0; x < Xg - 2; ++x) EXPECT_LE(runs(x, kGreen), 1) << "green at " << x;
    for (int x = 0; x < 640; ++x) {
        for (int y : {T - 8, B + 2, 441}) {
            gfx::Color p = At(r, kPage, x, y);
            ASSERT_TRUE(p == kGrey || p == kBlack) << x << "," << y;
        }
    }
}

// The sizes cover whole and uneven values of se. For 20, 9 / sqrt(20) = 2.012 is printed as 2.0 at
// the ends, while two thirds of it, 1.342, is printed as 1.34.
INSTANTIATE_TEST_SUITE_P(Cases, PowerFigure,
                         ::testing::Values(PowerCase{"1",
                                                     {"-9.0", "-6.00", "-3.00", " 0.00", " 3.00", " 6.00", " 9.0"},
                                                     "0.40",
                                                     "sd = 1.00",
                                                     "crit. value = 1.64"},
                                           PowerCase{"4",
                                                     {"-4.5", "-3.00", "-1.50", " 0.00", " 1.50", " 3.00", " 4.5"},
                                                     "0.80",
                                                     "sd = 0.50",
                                                     "crit. value = 0.82"},
                                           PowerCase{"16",
                                                     {"-2.3", "-1.50", "-0.75", " 0.00", " 0.75", " 1.50", " 2.3"},
                                                     "1.60",
                                                     "sd = 0.25",
                                                     "crit. value = 0.41"},
                                           PowerCase{"20",
                                                     {"-2.0", "-1.34", "-0.67", " 0.00", " 0.67", " 1.34", " 2.0"},
                                                     "1.78",
                                                     "sd = 0.22",
                                                     "crit. value = 0.37"},
                                           PowerCase{"2.5",
                                                     {"-5.7", "-3.79", "-1.90", " 0.00", " 1.90", " 3.79", " 5.7"},
                                                     "0.63",
                                                     "sd = 0.63",
                                                     "crit. value = 1.04"}));

// --- Other window sizes ----------------------------------------------------------------

struct SizeCase {
    // The size of the picture in pixels. The page stays 640 x 442, so 320 x 221 halves the figure
    // and 1280 x 884 doubles it.
    gfx::Size window;
    int fontHeight;  // of the scaled font
};

class ScaledFigure : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScaledFigure, ScalesWithoutLeaksInTheScaledFont) {
    const SizeCase& c = GetParam();
    for (const char* demo : {"alpha", "power"}) {
        SCOPED_TRACE(demo);
        // Two tails for Alpha, and Power with its two hatched tails, put shading near both ends of
        // the plot, where a leak would begin.
        auto r = std::string(demo) == "alpha"
                     ? RenderDemo("alpha", {{"m_nDistribution", "0"}, {"m_nTails", "1"}}, kPage, c.window)
                     : RenderDemo("power", {{"m_fSampleSize", "4"}}, kPage, c.window);
        ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
        EXPECT_EQ(r.picture.Width(), c.window.cx);
        EXPECT_EQ(r.picture.Height(), c.window.cy);
        const gfx::TextRecord* title = FindText(r, "Normal Distribution");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font.height, c.fontHeight);
        // The strips above and below the plot hold only grey and text.
        for (int x = 0; x < 640; ++x) {
            // Probes are given in page units, whatever the window. At 160 x 111 about four page
            // rows share one picture row, so the lower strip is read at B + 5, further from the
            // base line than in the full-size tests.
            for (int y : {T - 8, B + 5}) {
                gfx::Color p = At(r, kPage, x, y);
                ASSERT_TRUE(p == kGrey || p == kBlack) << x << "," << y;
            }
        }
        // The middle of the base line region stays unshaded.
        EXPECT_EQ(At(r, kPage, (L + R) / 2, B - 20), kGrey);
        // One list serves both demos, so Power's green and blue would pass in Alpha too. What it
        // rules out is mixed shades produced by scaling.
        std::set<uint32_t> colours(r.picture.Pixels().begin(), r.picture.Pixels().end());
        for (uint32_t p : colours) {
            EXPECT_TRUE(p == kGrey.Packed() || p == kLight.Packed() || p == kBlack.Packed() || p == kGreen.Packed() ||
                        p == kBlue.Packed())
                << std::hex << p;
        }
    }
}

// The page's font at every window size: the text scales with the figure.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledFigure,
                         ::testing::Values(SizeCase{{320, 221}, -16}, SizeCase{{1280, 884}, -16},
                                           SizeCase{{160, 111}, -16}, SizeCase{{500, 350}, -16}));

// At 60 x 40 single positions say little, so the test counts light pixels instead: at least one,
// so the tails still show, and fewer than 1200 of the 2400, so the shading has not flooded the
// picture.
TEST(ScaledFigureTest, TinyWindowKeepsThePagesFontAndStillDraws) {
    auto r = RenderDemo("alpha", {{"m_nDistribution", "1"}, {"m_nTails", "1"}}, kPage, gfx::Size{60, 40});
    ASSERT_EQ(r.status, tools::RenderResult::Written);
    const gfx::TextRecord* title = FindText(r, "Student's (df=3) Distribution");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.height, -16);
    int light = 0;
    for (uint32_t p : r.picture.Pixels()) light += p == kLight.Packed();
    EXPECT_GT(light, 0);
    EXPECT_LT(light, 60 * 40 / 2);
}

// --- The document flow -------------------------------------------------------------------

class FlowTest : public ::testing::TestWithParam<const char*> {
protected:
    // Must stay above app, which is built from it: members are initialised in the order they are
    // declared.
    headless::HeadlessPlatform platform{0, kPage};
    fw::App app{platform};
    // Held by the fixture so that the template outlives Open, as the frame made from it does.
    std::unique_ptr<fw::DocTemplate> tmpl;
    std::vector<gfx::TextRecord> texts;

    // Installs the resources before the frame is made and attaches the text log before returning.
    // Painting waits for Pump, so the log catches the first paint, and a test can still look at
    // the state before it.
    fw::Frame* Open() {
        core::InstallResources(core::FrameResources::Create(96, kPage));
        tmpl = app::MakeTemplate(*app::FindByRenderName(GetParam()));
        fw::Frame* f = app.OpenNew(*tmpl);
        f->GetView().SetTextLog(&texts);
        return f;
    }
    void Pump() { app.PumpPending(); }
    // Asks for the command's state without running it.
    bool StartDemoEnabled(fw::Frame* f) { return app.UpdateCommand(core::ID_START_DEMO, f->Id()).enabled; }
};

TEST_P(FlowTest, CancelShowsTheHintAndStartDemoLeadsToTheFigure) {
    // Queued before the frame is opened, because the dialog comes up during the first pump and
    // takes its answer from this queue.
    platform.AddDialogAnswer({false, {}});
    fw::Frame* f = Open();
    EXPECT_FALSE(StartDemoEnabled(f));  // before the first paint
    Pump();
    EXPECT_EQ(platform.dialogsShown, 1);
    EXPECT_TRUE(StartDemoEnabled(f));
    ASSERT_FALSE(texts.empty());
    // The log keeps growing over repaints, so its last entry is the most recent text drawn.
    EXPECT_EQ(texts.back().text, "Use 'Start Demo' on the Demo menu to start the demonstration.");
    EXPECT_EQ(texts.back().x, 100);
    EXPECT_EQ(texts.back().y, 100);
    EXPECT_EQ(texts.back().color, kBlack);

    // A repaint shows the hint again without asking.
    f->GetView().Invalidate(true);
    Pump();
    EXPECT_EQ(platform.dialogsShown, 1);

    // "S&tart Demo", OK: the figure, and the command is disabled for good.
    platform.AddDialogAnswer({true, {}});
    // OK with no field changes accepts the dialog's initial values, which are enough for a figure.
    app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    Pump();
    EXPECT_EQ(platform.dialogsShown, 2);
    EXPECT_FALSE(StartDemoEnabled(f));
    EXPECT_EQ(texts.back().text.find("Use 'Start"), std::string::npos);
    // Sends the command although it is disabled: the dialog count staying at 2 shows that the app
    // itself refuses it.
    app.ExecuteCommand(core::ID_START_DEMO, f->Id());
    Pump();
    EXPECT_EQ(platform.dialogsShown, 2);
}

TEST_P(FlowTest, FigureIsRedrawnIdenticallyAtEveryPaint) {
    platform.AddDialogAnswer({true, {}});
    fw::Frame* f = Open();
    Pump();
    // A copy taken before the repaint, to compare with what the view holds afterwards.
    gfx::Bitmap first = f->GetView().Bitmap();
    size_t count = texts.size();
    f->GetView().Invalidate(true);
    Pump();
    EXPECT_EQ(f->GetView().Bitmap(), first);
    // The log was not cleared, so a second paint with the same number of texts doubles it.
    EXPECT_EQ(texts.size(), 2 * count);
    EXPECT_EQ(platform.dialogsShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Demos, FlowTest, ::testing::Values("alpha", "power"));

}  // namespace

namespace {

// The chance that the mean of n values (sd 1, true mean 1) lies above the critical
// value 1.645 / sqrt(n), by Simpson's rule over the normal density.
double PowerIntegrated(double n) {
    // Works from the definition alone, independently of the demo. For n = 4, se is 0.5 and cv
    // 0.8225, which is 0.355 se below the mean of 1, so the result is about 0.639.
    const double se = 1 / std::sqrt(n), cv = 1.645 * se;
    auto density = [se](double x) { return std::exp(-(x - 1) * (x - 1) / (2 * se * se)) / (se * std::sqrt(2 * M_PI)); };
    // Twelve standard errors above the mean, where what is left of the density is far too small to
    // reach three decimals.
    const double hi = 1 + 12 * se;
    const int steps = 20000;
    const double h = (hi - cv) / steps;
    double sum = density(cv) + density(hi);
    // Simpson's weights: inner points count 4 at odd and 2 at even places, the ends 1. The rule
    // needs an even number of steps, so keep it even if it is changed.
    for (int i = 1; i < steps; ++i) sum += density(cv + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

}  // namespace

TEST(PowerAids, PrintsThePowerAndBetaOfTheSampleSizeOnlyWithAidsOn) {
    for (const char* n : {"1", "4", "9"}) {
        tools::RenderRequest req;
        req.demo = "power";
        req.page = kPage;
        req.time = 1000;
        req.sets = {{"m_fSampleSize", n}};
        const tools::RenderResult classic = tools::Render(req);
        req.aids = true;
        const tools::RenderResult aided = tools::Render(req);
        // The setting would otherwise carry over into later tests, which expect the classic
        // pictures.
        core::UseTeachingAids(false);
        const double power = PowerIntegrated(std::atof(n));
        const gfx::TextRecord* p = FindText(aided, fw::Format("power = %1.3f", power));
        const gfx::TextRecord* b = FindText(aided, fw::Format("beta = %1.3f", 1 - power));
        ASSERT_NE(p, nullptr) << n;
        ASSERT_NE(b, nullptr) << n;
        // Beta is the chance of missing the true mean, so it is printed as the complement, 0.361
        // for n = 4.
        EXPECT_EQ(b->y - p->y, 30);  // the next lines of the test's labels
        EXPECT_EQ(FindText(classic, p->text), nullptr);
        // Apart from the caption, the aids add these two texts and nothing else.
        EXPECT_EQ(TextsBesideCaption(aided).size(), classic.texts.size() + 2);
    }
}

namespace {

// The upper tails of Alpha's distributions in closed form: the normal through erfc, t with
// 3 df and chi-square with 4 df from their integrated densities.
double UpperTailClosedForm(int distribution, double x) {
    // At the end of the drawn range, t at 6 leaves about 0.0046 and chi-square at 12 leaves 7 *
    // exp(-6) = 0.0174, while the normal at 6 leaves about 1e-9. Those values decide which cases
    // have a part worth printing.
    switch (distribution) {
        case 1: {
            const double u = x / std::sqrt(3.0);
            return 0.5 - (u / (1.0 + u * u) + std::atan(u)) / std::numbers::pi;
        }
        case 2: return std::exp(-x / 2.0) * (1.0 + x / 2.0);
        default: return 0.5 * std::erfc(x / std::sqrt(2.0));
    }
}

}  // namespace

TEST(AlphaAids, PrintsTheShareOfTheRejectionRegionCutOffAtTheDrawnRange) {
    const struct {
        int distribution, tails;
        const char* critical;         // with the aids
        const char* classicCritical;  // as the classic picture has it
        double cv, end;               // the critical value drawn, the drawn range's end
        bool cutOff;                  // whether the part past the end reaches the printed digit
    } cases[] = {{0, 0, "z = 1.64", "z = 1.64", 1.645, 6.0, false},
                 {0, 1, "z = 1.96", "z = 1.96", 1.96, 6.0, false},
                 {1, 0, "t = 2.35", "t = 2.35", 2.353, 6.0, true},
                 {1, 1, "t = 3.18", "t = 3.18", 3.182, 6.0, true},
                 {2, 0, "chi-square = 9.49", "chi = 9.49", 9.49, 12.0, true}};
    for (const auto& c : cases) {
        for (gfx::Size page : {gfx::Size{640, 442}, gfx::Size{1024, 700}}) {
            tools::RenderRequest req;
            req.demo = "alpha";
            req.page = page;
            req.time = 1000;
            req.sets = {{"m_nDistribution", std::to_string(c.distribution)}, {"m_nTails", std::to_string(c.tails)}};
            const tools::RenderResult classic = tools::Render(req);
            req.aids = true;
            const tools::RenderResult aided = tools::Render(req);
            core::UseTeachingAids(false);
            // The normal and t curves are symmetric, so two tails are twice the upper one.
            const double tails = c.tails == 1 ? 2.0 : 1.0;
            const double cut = tails * UpperTailClosedForm(c.distribution, c.end);
            // The area between the critical value and the end of the axis. For chi-square, 0.0500
            // - 0.0174 = 0.0326, so the texts read 3.3 % drawn and 1.7 % cut off.
            const double drawn = tails * UpperTailClosedForm(c.distribution, c.cv) - cut;
            const std::string drawnText = fw::Format("drawn: %.1f %% of the 5 %%", 100.0 * drawn);
            const std::string cutText = fw::Format(
                c.tails == 1 ? "cut off past +-%.1f: %.1f %%" : "cut off past %.1f: %.1f %%", c.end, 100.0 * cut);
            SCOPED_TRACE(drawnText + " / " + cutText);
            if (!c.cutOff) {
                // Half of the last printed digit: below 0.05 % the share would print as 0.0 %, so
                // the aids must add no text here.
                EXPECT_LT(cut, 0.0005);
                EXPECT_EQ(TextsBesideCaption(aided), Texts(classic));
                continue;
            }
            EXPECT_EQ(TextsBesideCaption(aided).size(), classic.texts.size() + 2);
            const gfx::TextRecord* d = FindText(aided, drawnText);
            const gfx::TextRecord* k = FindText(aided, cutText);
            ASSERT_NE(d, nullptr);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(FindText(classic, drawnText), nullptr);
            // Under the critical value's label, inside the page.
            const gfx::TextRecord* crit = FindText(aided, c.critical);
            ASSERT_NE(crit, nullptr);
            // The chi-square label is worded differently with the aids on, so the two pictures are
            // searched for different texts.
            EXPECT_NE(FindText(classic, c.classicCritical), nullptr);
            // The caption says the share drawn, not the whole 5 %.
            EXPECT_NE(aided.description.find(fw::Format("the figure shows %.1f %% of the 5 %%", 100.0 * drawn)),
                      std::string::npos)
                << aided.description;
            EXPECT_EQ(d->x, crit->x);
            EXPECT_GT(d->y, crit->y);
            EXPECT_GT(k->y, d->y);
            // A scratch surface as large as the page, used to measure the label in its own font
            // and so find its right edge.
            gfx::Bitmap bitmap(page.cx, page.cy);
            gfx::Surface dc(bitmap, page);
            dc.SelectFont(gfx::Font::Create(k->font));
            EXPECT_LE(k->x + dc.GetTextExtent(k->text).cx, page.cx);
        }
    }
}
