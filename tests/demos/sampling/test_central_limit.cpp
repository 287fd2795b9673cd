#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/plot_view.h"
#include "core/random.h"
#include "demos/harness.h"
#include "demos/render_util.h"
#include "demos/sampling/cent.h"
#include "fw/format.h"
#include "fw/keys.h"

namespace {

using testutil::FindText;
using testutil::KeyEvent;

tools::ScriptEvent Close(uint32_t at) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Command;
    e.command = 57602;  // "&Close"
    return e;
}

tools::RenderResult RunDemo(std::vector<std::pair<std::string, std::string>> sets,
                            std::vector<tools::ScriptEvent> events, int64_t time = 1000) {
    tools::RenderRequest r;
    r.demo = "central-limit";
    r.time = time;
    r.sets = std::move(sets);
    r.events = std::move(events);
    return tools::Render(r);
}

std::vector<std::string> Formulas(const tools::RenderResult& r) {
    // The formulas drawn in black on the display line H - 30 (their erasures are grey).
    std::vector<std::string> out;
    for (const auto& t : r.texts) {
        if (t.y == 700 - 30 && t.color == gfx::RGB(0, 0, 0)) out.push_back(t.text);
    }
    return out;
}

TEST(CentralLimit, FullSpeedRunCountsEverySampleAndLabelsItsAxes) {
    auto r = RunDemo({{"m_nSamples", "10000"}, {"m_nSampleSize", "10"}, {"m_nShape", "1"}}, {KeyEvent(1, "0")});
    ASSERT_EQ(r.status, tools::RenderResult::Written) << r.message;
    auto state = nlohmann::json::parse(r.stateJson);
    EXPECT_EQ(state["m_bDone"], 1);
    EXPECT_EQ(state["m_fCount"], 10000.0);
    int64_t total = 0;
    for (const auto& c : state["m_pBins"]) total += c.get<int64_t>();
    EXPECT_EQ(total, 10000);

    // Texts and places on the 1024 x 700 page: HT = 30, HB = 630, HR = 1008, D = 944.
    const struct {
        const char* text;
        int x, y;
    } expected[] = {
        {"SAMPLE MEAN DISTRIBUTION", 0, 0},
        {"40", 0, 25},
        {"# of samples=10000", 16, 70},
        {"sample size=10", 16, 110},
        {"20", 0, 325},
        {"  0", 0, 625},
        // s = sqrt(12.5 / 10) = 1.118: -3.35, -2.24, -1.12, 0, ...
        {"-3.4", 32, 642},
        {"-2.24", 185, 642},
        {"-1.12", 343, 642},
        {" 0.00", 500, 642},
        {" 1.12", 657, 642},
        {" 2.24", 815, 642},
        {" 3.4", 976, 642},
        {"V-shaped", 844 + 8, 0},
        {"Population", 844, 17},
    };
    for (const auto& e : expected) {
        const gfx::TextRecord* t = FindText(r, e.text);
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->x, e.x) << e.text;
        EXPECT_EQ(t->y, e.y) << e.text;
    }
    // Only the first formula was shown, before the 0 took effect.
    EXPECT_EQ(Formulas(r).size(), 1u);
    // The overlay's light grey dots lie over the histogram's area.
    int light = 0;
    for (int x = 40; x < 1004; ++x) {
        for (int y = 30; y < 630; ++y) light += r.picture.At(x, y) == gfx::RGB(228, 228, 228);
    }
    EXPECT_GT(light, 600);
}

TEST(CentralLimit, FormulaTextsHaveTheirExactSpacing) {
    // n < 11: each value with its sign, then ") / n = mean".
    auto small = RunDemo({{"m_nSampleSize", "3"}}, {Close(2000)});
    ASSERT_EQ(Formulas(small).size(), 1u);
    const std::string f = Formulas(small)[0];
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(f, m, std::regex(R"(\(([+-]\d\.\d\d)([+-]\d\.\d\d)([+-]\d\.\d\d)\) / 3 = ([ -]\d\.\d\d))")))
        << f;
    const double mean = (std::stod(m[1]) + std::stod(m[2]) + std::stod(m[3])) / 3;
    EXPECT_NEAR(std::stod(m[4]), mean, 0.011);
    // Both forms are the printf formats with halves away from zero.
    EXPECT_EQ(fw::Format("(%+5.2f%+5.2f%+5.2f) / %1hd = %5.2f", 1.25, -0.40, 3.02, short(3), 1.29),
              "(+1.25-0.40+3.02) / 3 =  1.29");

    // n >= 11: only the mean.
    auto large = RunDemo({{"m_nSampleSize", "11"}}, {Close(2000)});
    ASSERT_EQ(Formulas(large).size(), 1u);
    EXPECT_TRUE(std::regex_match(Formulas(large)[0], std::regex(R"(mean = [ -]\d\.\d\d)"))) << Formulas(large)[0];
}

TEST(CentralLimit, DigitKeysSetTheFormulaPace) {
    const struct {
        const char* key;
        uint32_t closeAt;
        size_t formulas;
    } cases[] = {
        {"5", 9999, 4},     // 2500 ms each: at 0, 2500, 5000, 7500
        {"9", 12000, 3},    // the first stays its 2500 ms, then 8100 ms: 0, 2500, 10600
        {"kp9", 12000, 3},  // the keypad's digits count the same
        {"1", 2699, 3},     // 0, 2500, 2600
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto r = RunDemo({}, {KeyEvent(1, c.key), Close(c.closeAt)});
        EXPECT_EQ(Formulas(r).size(), c.formulas);
        // A closed window ends its run: the document is not done.
        EXPECT_EQ(nlohmann::json::parse(r.stateJson)["m_bDone"], 0);
    }
}

TEST(CentralLimit, StepModeWaitsForKeys) {
    // Num Lock or Space released: from the next formula on, each waits for a key press; Num
    // Lock and Space keep stepping (a laptop has no Num Lock), another key goes back to the
    // timed display.
    for (const char* step : {"numlock", "space"}) {
        SCOPED_TRACE(step);
        auto r = RunDemo({}, {KeyEvent(1, step), KeyEvent(60000, step), KeyEvent(90000, "enter"), Close(92000)});
        // 0 (timed), 2500 (waits to 60000), 60000 (waits to 90000), 90000 (timed to 92500).
        EXPECT_EQ(Formulas(r).size(), 4u);
    }
}

TEST(CentralLimit, EscStopsTheHistogramAndTheCountIsRedrawn) {
    testutil::Harness<testutil::EscPlatform> h("central-limit");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddKey(1, fw::Key::Digit0);
    h.platform.escAfter = 400;
    fw::Frame* f = h.Open();
    h.Run();
    auto& doc = static_cast<demos::CCentDoc&>(f->GetDocument());
    ASSERT_EQ(doc.m_bDone, 1);
    ASSERT_GT(doc.m_fCount, 0.0f);
    ASSERT_LT(doc.m_fCount, 10000.0f);
    const std::string counted = "# of samples=" + std::to_string(int(doc.m_fCount));
    // "# of samples=10000" erased in grey at (16, 70) and the count drawn there in black.
    auto at = [&](const std::string& text, gfx::Color colour) {
        return std::count_if(h.texts.begin(), h.texts.end(), [&](const gfx::TextRecord& t) {
            return t.text == text && t.color == colour && t.x == 16 && t.y == 70;
        });
    };
    EXPECT_EQ(at("# of samples=10000", gfx::RGB(192, 192, 192)), 1);
    EXPECT_EQ(at(counted, gfx::RGB(0, 0, 0)), 1);
}

TEST(CentralLimit, HelpAbandonsTheRunAndTheNextPaintStartsAfresh) {
    testutil::Harness<> h("central-limit");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddKey(100, fw::Key::F1);
    fw::Frame* f = h.Open();
    auto& doc = static_cast<demos::CCentDoc&>(f->GetDocument());
    size_t formulasBefore = 0;
    h.platform.AddCall(4000, [&] {
        // The run ended after its first formula (drawn, then erased).
        formulasBefore = h.TextsLike("(").size();
        EXPECT_EQ(h.platform.helpLog.size(), 1u);
        EXPECT_EQ(doc.m_bDone, 0);
        EXPECT_EQ(doc.m_pBins, nullptr);
        // Uncovering the window runs again from the start, this time to the end.
        f->GetView().Invalidate(false);
    });
    h.platform.AddKey(4001, fw::Key::Digit0);
    h.Run();
    EXPECT_EQ(formulasBefore, 2u);
    ASSERT_EQ(h.platform.helpLog.size(), 1u);
    EXPECT_EQ(h.platform.helpLog[0].context, 0x20004u);
    EXPECT_EQ(h.TextsLike("SAMPLE MEAN").size(), 2u);
    EXPECT_EQ(doc.m_bDone, 1);
    EXPECT_EQ(doc.m_fCount, 10000.0f);
}

TEST(CentralLimit, RepaintOfAFinishedRunRedrawsWithoutSampling) {
    testutil::Harness<> h("central-limit");
    h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
    h.platform.AddKey(1, fw::Key::Digit0);
    fw::Frame* f = h.Open();
    h.Run();
    ASSERT_EQ(static_cast<demos::CCentDoc&>(f->GetDocument()).m_bDone, 1);
    const gfx::Bitmap first = f->GetView().Bitmap();
    const uint32_t seed = core::RandomState();
    // Erased to white and painted again, from the stored histogram.
    f->GetView().Invalidate(true);
    ASSERT_TRUE(f->GetView().IsInvalid());
    f->GetView().UpdateWindow();
    EXPECT_FALSE(f->GetView().IsInvalid());
    // Only a run draws values, from a generator of its own: a finished window's paint
    // leaves the program's generator alone.
    EXPECT_EQ(core::RandomState(), seed);
    EXPECT_TRUE(f->GetView().Bitmap() == first);
}

TEST(CentralLimit, CountAxisMaximum) {
    const struct {
        int32_t samples, max;
    } cases[] = {{1000, 10}, {3999, 39}, {4000, 20}, {9999, 49}, {10000, 40}, {50000, 200}};
    for (const auto& c : cases) EXPECT_EQ(demos::CountAxisMax(c.samples, 4, 2, 4000), c.max) << c.samples;
}

TEST(CentralLimit, DialogRefusesCountsAndSizesOutOfRange) {
    headless::HeadlessPlatform platform(0, {640, 442});
    fw::App app(platform);
    const struct {
        const char *samples, *size, *message;
    } cases[] = {
        {"999", "10", "Please enter an integer between 1000 and 50000."},
        {"50001", "10", "Please enter an integer between 1000 and 50000."},
        {"10000", "0", "Please enter an integer between 1 and 100."},
        {"10000", "101", "Please enter an integer between 1 and 100."},
        {"10000", "2.5", "Please enter an integer."},
        {"99999999999", "10", "Please enter an integer between 1000 and 50000."},
        {"50000", "100", nullptr},
        {" 1000 ", "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.samples) + " / " + c.size);
        platform.messageBoxLog.clear();
        demos::CCentDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(1002), "10000");
        EXPECT_EQ(dlg.GetDlgItemText(1001), "10");
        EXPECT_TRUE(dlg.IsDlgButtonChecked(1004));  // V-shaped
        dlg.SetDlgItemText(1002, c.samples);
        dlg.SetDlgItemText(1001, c.size);
        dlg.Click(fw::IDOK);
        if (c.message == nullptr) {
            EXPECT_TRUE(dlg.IsEnded());
        } else {
            EXPECT_FALSE(dlg.IsEnded());
            ASSERT_EQ(platform.messageBoxLog.size(), 1u);
            EXPECT_EQ(platform.messageBoxLog[0], c.message);
            EXPECT_EQ(dlg.FocusId(), std::string(c.message).find("1000") != std::string::npos ? 1002 : 1001);
        }
    }
}

// The histogram agrees with the overlay's own expected counts.
TEST(CentralLimit, HistogramFitsTheExpectedCountsForEveryShape) {
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        auto r = RunDemo({{"m_nSamples", "50000"}, {"m_nShape", std::to_string(shape)}}, {KeyEvent(1, "0")}, 4242);
        ASSERT_EQ(r.status, tools::RenderResult::Written);
        auto state = nlohmann::json::parse(r.stateJson);
        const double mu = state["m_fPopMean"], s = state["m_fSdMean"], twoVarN = state["m_dTwoVarN"];
        const float count = state["m_fCount"];
        ASSERT_EQ(count, 50000.0f);
        std::vector<int64_t> bins = state["m_pBins"];
        const int m = int(bins.size()) - 1;  // 944 columns past the first
        const float xmin = float(mu - 3 * s), xmax = float(mu + 3 * s);
        const float binW = (xmax - xmin) / float(m), hw = binW * 0.5f;
        auto phi = [&](float x) {
            const double d = x - mu;
            return float(std::exp(-d * d / twoVarN) / (std::sqrt(6.283185307179586) * s));
        };
        int groups = 0;
        const double chi2 = testutil::ChiSquare(
            bins,
            [&](int i) {
                const float x = xmin + float(i) * binW;
                return count * core::Integrate(x - hw, x + hw, 0.2f * hw, phi);
            },
            16, &groups);
        // A loose level: the normal curve only approximates the means of 10 values (the
        // Triangular population's skew shows at 50000 samples). A wrong centre or spread
        // gives thousands.
        EXPECT_LT(chi2, 5.0 * groups) << "groups " << groups;
    }
}

}  // namespace

namespace {

TEST(CentralLimit, ASecondWindowRunsBesideTheFirst) {
    testutil::Harness<> h("central-limit");
    h.platform.AddDialogAnswer({true, {}});
    h.platform.AddDialogAnswer({true, {{"m_nSamples", "2000"}}});
    fw::Frame* first = h.Open();
    fw::Frame* second = h.Open();
    int dialogsDuringFirstRun = -1;
    h.platform.AddCall(1000, [&] { dialogsDuringFirstRun = h.platform.dialogsShown; });
    // Each window's own speed key: 0 runs the rest at full speed.
    for (fw::Frame* f : {first, second}) {
        fw::Msg key;
        key.type = fw::MsgType::KeyUp;
        key.window = f->Id();
        key.key = fw::Key::Digit0;
        h.platform.AddEvent(f == first ? 30000 : 1001, key);
    }
    h.Run();
    // Both dialogs opened at once; both windows ran.
    EXPECT_EQ(dialogsDuringFirstRun, 2);
    auto& a = static_cast<demos::CCentDoc&>(first->GetDocument());
    auto& b = static_cast<demos::CCentDoc&>(second->GetDocument());
    EXPECT_EQ(a.m_bDone, 1);
    EXPECT_EQ(a.m_fCount, 10000.0f);
    EXPECT_EQ(b.m_bDone, 1);
    EXPECT_EQ(b.m_fCount, 2000.0f);
    EXPECT_EQ(h.platform.dialogsShown, 2);
}

}  // namespace
