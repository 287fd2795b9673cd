// The dialogs of Alpha and Power: their entries, their radio buttons and their help.
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "demos/sampling/sampling_dlg.h"
#include "demos/testing/alph.h"
#include "demos/testing/beta.h"
#include "fw/app.h"

namespace {

// Drives the dialogs without a window: a test fills in a field or clicks a button by its control
// number, then reads whether the dialog ended, what it stored and which field has the focus. The
// dialogs are given no platform, yet their message boxes and help calls arrive in the logs of the
// fixture's platform, over which the app is built. Those logs add up within a test, so loops clear
// them before each new dialog.
class DialogTest : public ::testing::Test {
protected:
    headless::HeadlessPlatform platform{0, gfx::Size{640, 442}};
    fw::App app{platform};
};

TEST_F(DialogTest, SampleSizeEntriesAreValidatedWithTheFrameworkTexts) {
    // The bounds as the field shows numbers: 1.0 as "1.".
    const std::string range = "Please enter a number between 1 and 20.";
    const std::string notANumber = "Please enter a number.";
    // An entry that reads as a number but lies outside the bounds gets the range text, and one
    // that cannot be read gets the other. So 1e999 counts as too large, while 2,5 and nan count as
    // no number. Blanks around a number are accepted.
    const struct {
        const char* entry;
        bool accepted;
        float value;
        std::string message;
    } cases[] = {
        {"0.5", false, 0, range},      {"21", false, 0, range},       {"1e999", false, 0, range},
        {"-1", false, 0, range},       {"", false, 0, notANumber},    {"abc", false, 0, notANumber},
        {"2,5", false, 0, notANumber}, {"+", false, 0, notANumber},   {"0x10", false, 0, notANumber},
        {"nan", false, 0, notANumber}, {"inf", false, 0, notANumber}, {" 7 ", true, 7.0f, ""},
        {"2.5", true, 2.5f, ""},       {"20", true, 20.0f, ""},       {"1", true, 1.0f, ""},
        {"1.5e1", true, 15.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        platform.messageBoxLog.clear();
        // A new dialog for each case, so an earlier entry or focus cannot affect the result.
        demos::CBetaDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(1002), "1");  // the initial 1.0 as a person writes it, no bare point
        dlg.SetDlgItemText(1002, c.entry);
        dlg.Click(fw::IDOK);
        EXPECT_EQ(dlg.IsEnded(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dlg.Result(), fw::IDOK);
            EXPECT_FLOAT_EQ(dlg.m_fSampleSize, c.value);
            EXPECT_TRUE(platform.messageBoxLog.empty());
        } else {
            // The dialog stays open with the offending field selected, after one message.
            EXPECT_EQ(dlg.FocusId(), 1002);
            // Ends the test if the log is empty, since the next line reads its first entry.
            ASSERT_EQ(platform.messageBoxLog.size(), 1u);
            EXPECT_EQ(platform.messageBoxLog[0], c.message);
        }
    }
}

// Uses one dialog throughout: a refused OK must leave it usable, and the second OK must store the
// new value, not the refused one.
TEST_F(DialogTest, RefusedEntryCanBeCorrected) {
    demos::CBetaDlg dlg;
    dlg.OnInitDialog();
    dlg.SetDlgItemText(1002, "25");
    dlg.Click(fw::IDOK);
    ASSERT_FALSE(dlg.IsEnded());
    dlg.SetDlgItemText(1002, "16");
    dlg.Click(fw::IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    EXPECT_FLOAT_EQ(dlg.m_fSampleSize, 16.0f);
}

// Buttons 1003 to 1005 choose the distribution and 1011 and 1012 one or two tails. The order of
// clicks matters: two tails is chosen first, so that ChiSquare has something to reset.
TEST_F(DialogTest, ChiSquareKeepsTheTestOneTailed) {
    demos::CAlphDlg dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1003));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1011));

    dlg.Click(1012);  // Normal may be two-tailed
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1012));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(1011));

    dlg.Click(1005);  // ChiSquare resets the tails and stops them checking themselves
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1011));
    dlg.Click(1012);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(1012));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1011));

    dlg.Click(1004);  // Student's: the tails work again
    dlg.Click(1012);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1012));
    dlg.Click(fw::IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    // Both buttons are the second of their group, and the stored values count from 0.
    EXPECT_EQ(dlg.m_nDistribution, 1);
    EXPECT_EQ(dlg.m_nTails, 1);
}

TEST_F(DialogTest, HelpOpensTheDialogsTopic) {
    demos::CBetaDlg power;
    power.Help();
    demos::CAlphDlg alpha;
    alpha.Help();
    ASSERT_EQ(platform.helpLog.size(), 2u);
    // The context is 0x20000 plus a number for the dialog, 127 for Power and 123 for Alpha, logged
    // in the order of the calls.
    EXPECT_EQ(platform.helpLog[0].context, 0x20000u + 127);
    EXPECT_EQ(platform.helpLog[1].context, 0x20000u + 123);
}

TEST_F(DialogTest, HostileEntriesAreRefusedWithTheRightText) {
    const std::string intText = "Please enter an integer.", realText = "Please enter a number.";
    const std::string intRange = "Please enter an integer between 1000 and 50000.";
    const std::string realRange = "Please enter a number between 1 and 20.";
    // Far beyond what an integer or a double-digit limit can hold, yet still digits, so both
    // fields must answer with their range and not call it unreadable.
    const std::string digits300(300, '7');
    const struct {
        // A std::string because one entry has a zero byte inside, which a plain C string would cut
        // to "12", hiding the rest from the test.
        std::string entry;
        // The two differ in kind for 1e999: an exponent is no integer, but for a real field it is
        // a number out of range. "-0" reads as zero in both and falls below both lower bounds.
        std::string forInteger, forReal;  // the message for a count field and for a real field
    } cases[] = {
        {"", intText, realText},
        {"    ", intText, realText},
        {"+", intText, realText},
        {"-", intText, realText},
        {"1e999", intText, realRange},
        {"nan", intText, realText},
        {"inf", intText, realText},
        {"-0", intRange, realRange},
        {"0x10", intText, realText},
        {"1,5", intText, realText},
        {digits300, intRange, realRange},
        {"\xEF\xBC\x91\xEF\xBC\x92", intText, realText},  // full-width digits
        {"\xD9\xA1\xD9\xA2", intText, realText},          // Arabic-Indic digits
        {std::string("12\0"
                     "3",
                     4),
         intText, realText},
        {"12 3", intText, realText},
        {"--5", intText, realText},
    };
    for (const auto& c : cases) {
        // Prints unprintable bytes in escaped form, so a failing case can be recognised.
        SCOPED_TRACE(testing::PrintToString(c.entry));
        // A count: the samples field of a sampling dialog (1000 to 50000).
        platform.messageBoxLog.clear();
        demos::CSamplingDlg counts(103, 10000, 10, 1, 1, 100);
        counts.OnInitDialog();
        counts.SetDlgItemText(1002, c.entry);
        counts.Click(fw::IDOK);
        EXPECT_FALSE(counts.IsEnded());
        ASSERT_EQ(platform.messageBoxLog.size(), 1u);
        EXPECT_EQ(platform.messageBoxLog[0], c.forInteger);
        // The focus must return to the refused field, which has the number 1002 in both dialogs.
        EXPECT_EQ(counts.FocusId(), 1002);

        // A real: Power's sample size (1 to 20).
        platform.messageBoxLog.clear();
        demos::CBetaDlg real;
        real.OnInitDialog();
        real.SetDlgItemText(1002, c.entry);
        real.Click(fw::IDOK);
        EXPECT_FALSE(real.IsEnded());
        ASSERT_EQ(platform.messageBoxLog.size(), 1u);
        EXPECT_EQ(platform.messageBoxLog[0], c.forReal);
        EXPECT_EQ(real.FocusId(), 1002);
    }
}

}  // namespace
