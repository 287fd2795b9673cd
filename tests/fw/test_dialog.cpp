/*
 * Drives a small dialog on the headless platform, without a user: a test fills controls by id,
 * clicks a button, then looks at the dialog's state, its members and the platform's logs. Values
 * go from members to controls in OnInitDialog and come back on OK, so a test sets members before
 * the first and reads them after the second. Help requests are followed to the topic number they
 * end in. The number parsers behind the fields are also tested directly, with no dialog.
 */
#include <gtest/gtest.h>

// The framework's dialogs: data exchange, validation and its messages, help. The
// demonstrations' own dialogs are tested with their demonstrations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "resources/ids.h"

namespace {

// A dialog of the framework's own: a count (1000 to 50000), a real (1 to 20) and a
// radio group of two.
constexpr int kTestDialog = 4321, kCount = 11, kReal = 12, kFirstRadio = 13, kSecondRadio = 14;

// Only the first radio button carries kGroup, so the second joins its group. The exchange names
// the group by the first button's id and holds the choice as an index from 0: kFirstRadio is 0,
// kSecondRadio is 1.
fw::DialogTemplate TestTemplate() {
    using fw::ControlKind;
    using fw::ControlTemplate;
    return fw::DialogTemplate{
        kTestDialog,
        "Test",
        0,
        0,
        100,
        60,
        "MS Sans Serif",
        8,
        {
            ControlTemplate{ControlKind::Edit, kCount, 5, 5, 40, 13, "", fw::kTabStop},
            ControlTemplate{ControlKind::Edit, kReal, 5, 20, 40, 13, "", fw::kTabStop},
            ControlTemplate{ControlKind::RadioButton, kFirstRadio, 50, 5, 40, 10, "One", fw::kAuto | fw::kGroup},
            ControlTemplate{ControlKind::RadioButton, kSecondRadio, 50, 20, 40, 10, "Two", fw::kAuto},
            ControlTemplate{ControlKind::DefPushButton, fw::IDOK, 5, 40, 30, 14, "OK", 0},
            ControlTemplate{ControlKind::PushButton, fw::IDCANCEL, 50, 40, 30, 14, "Cancel", 0},
        }};
}

class CTestDlg : public fw::Dialog {
public:
    CTestDlg() : fw::Dialog(TestTemplate()) {}
    // One routine serves both directions, filling the controls and reading them back. Each range
    // check directly follows the exchange of its own field, and the count comes before the real,
    // so when both entries are bad the count is the one refused.
    void DoDataExchange(fw::DataExchange& dx) override {
        fw::DDX_Text(dx, kCount, m_nCount, "m_nCount");
        fw::DDV_MinMaxInt(dx, m_nCount, 1000, 50000);
        fw::DDX_Text(dx, kReal, m_fReal, "m_fReal");
        fw::DDV_MinMaxFloat(dx, m_fReal, 1.0, 20.0);
        fw::DDX_Radio(dx, kFirstRadio, m_nChoice, "m_nChoice");
    }

    // The starting values lie within the ranges checked above, so a test that changes one field
    // can still press OK on the rest.
    int32_t m_nCount = 10000;
    float m_fReal = 1.0f;
    int16_t m_nChoice = 0;
};

class DialogTest : public ::testing::Test {
protected:
    // Declared before the app, which is built on it, and so destroyed after it.
    headless::HeadlessPlatform platform{0, gfx::Size{640, 442}};
    fw::App app{platform};
};

TEST_F(DialogTest, InitialValuesGoIntoTheControls) {
    CTestDlg dlg;
    dlg.m_nChoice = 1;
    // Copies the members into the controls, so the choice has to be set before this call.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItemText(kCount), "10000");
    EXPECT_EQ(dlg.GetDlgItemText(kReal), "1");  // a real as the field shows it, no bare point
    EXPECT_FALSE(dlg.IsDlgButtonChecked(kFirstRadio));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(kSecondRadio));
}

TEST_F(DialogTest, EachFieldIsValidatedInTurnWithTheFrameworkTexts) {
    const std::string intText = "Please enter an integer.", realText = "Please enter a number.";
    const std::string intRange = "Please enter an integer between 1000 and 50000.";
    const std::string realRange = "Please enter a number between 1 and 20.";
    // The last two columns are compared only for accepted rows; in refused rows their zeros mean
    // nothing. The rows sit on both sides of the limits: 1000 and 50000 pass while 999 and 50001
    // do not, and blanks around a number are allowed.
    const struct {
        const char* count;
        const char* real;
        int refusedField;  // 0: accepted
        std::string message;
        int32_t count_;
        float real_;
    } cases[] = {
        {"2000", "2.5", 0, "", 2000, 2.5f},
        {" 50000 ", "20", 0, "", 50000, 20.0f},
        {"1000", "1e0", 0, "", 1000, 1.0f},
        {"999", "2", kCount, intRange, 0, 0},
        {"50001", "2", kCount, intRange, 0, 0},
        {"1.5", "2", kCount, intText, 0, 0},
        {"", "2", kCount, intText, 0, 0},
        {"abc", "abc", kCount, intText, 0, 0},  // the first field refused is the one named
        {"2000", "0.99", kReal, realRange, 0, 0},
        {"2000", "21", kReal, realRange, 0, 0},
        {"2000", "x", kReal, realText, 0, 0},
        {"2000", "", kReal, realText, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.real);
        // The platform outlives each row's dialog, so without this the messages of earlier rows
        // would be counted too.
        platform.messageBoxLog.clear();
        CTestDlg dlg;
        dlg.OnInitDialog();
        dlg.SetDlgItemText(kCount, c.count);
        dlg.SetDlgItemText(kReal, c.real);
        dlg.Click(fw::IDOK);
        if (c.refusedField == 0) {
            ASSERT_TRUE(dlg.IsEnded());
            EXPECT_EQ(dlg.Result(), fw::IDOK);
            EXPECT_EQ(dlg.m_nCount, c.count_);
            EXPECT_FLOAT_EQ(dlg.m_fReal, c.real_);
            EXPECT_TRUE(platform.messageBoxLog.empty());
        } else {
            // Open still, the offending field selected, after one message.
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(dlg.FocusId(), c.refusedField);
            ASSERT_EQ(platform.messageBoxLog.size(), 1u);
            EXPECT_EQ(platform.messageBoxLog[0], c.message);
        }
    }
}

TEST_F(DialogTest, ARefusedEntryCorrectedIsTakenAndCancelTakesNothing) {
    CTestDlg dlg;
    dlg.OnInitDialog();
    // Above the maximum of 20, so OK is refused and the same dialog stays open for the correction.
    dlg.SetDlgItemText(kReal, "25");
    dlg.Click(fw::IDOK);
    ASSERT_FALSE(dlg.IsEnded());
    dlg.SetDlgItemText(kReal, "16");
    dlg.Click(kSecondRadio);
    dlg.Click(fw::IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    EXPECT_FLOAT_EQ(dlg.m_fReal, 16.0f);
    EXPECT_EQ(dlg.m_nChoice, 1);

    CTestDlg cancelled;
    cancelled.OnInitDialog();
    // A valid count, so the unchanged 10000 below comes from Cancel skipping the read back, not
    // from a refusal.
    cancelled.SetDlgItemText(kCount, "3000");
    cancelled.Click(fw::IDCANCEL);
    ASSERT_TRUE(cancelled.IsEnded());
    EXPECT_EQ(cancelled.Result(), fw::IDCANCEL);
    EXPECT_EQ(cancelled.m_nCount, 10000);
}

TEST_F(DialogTest, HelpOpensTheTopicOfTheResourceNumber) {
    CTestDlg dlg;
    dlg.Help();
    ASSERT_EQ(platform.helpLog.size(), 1u);
    EXPECT_EQ(platform.helpLog[0].context, resources::HelpContextOf(kTestDialog));
    // The number spelled out: 4321 is 0x10E1, which gives 0x210E1.
    EXPECT_EQ(platform.helpLog[0].context, 0x20000u + 4321u);
}

// Help that neither a dialog nor a window answers goes to the topic the program gave the
// framework for its main window; before it gives one, to none.
TEST_F(DialogTest, HelpNothingNearerAnswersGoesToTheMainTopicGiven) {
    // Returning false means the dialog has not answered, so the request passes on to the main
    // topic.
    class Declining : public CTestDlg {
        bool OnHelp() override { return false; }
    };
    Declining dlg;
    // No main topic is set yet, so this request is logged with context 0.
    dlg.Help();
    app.SetMainHelpTopic(0x20abcu);
    dlg.Help();
    // The same topic is reached when the request comes from the main window with no dialog
    // involved.
    app.RequestHelp(fw::kMainWindow);
    ASSERT_EQ(platform.helpLog.size(), 3u);
    EXPECT_EQ(platform.helpLog[0].context, 0u);
    EXPECT_EQ(platform.helpLog[1].context, 0x20abcu);
    EXPECT_EQ(platform.helpLog[2].context, 0x20abcu);
}

// The caller passes the range, here that of a 16-bit integer. A well-formed integer outside it is
// Overflow, while text that is no integer is NotANumber, so the two can be told apart.
TEST(ParseTest, IntegersOutsideTheirTypeOverflow) {
    // Too long even for 64 bits, yet it must still count as Overflow. Length alone does not
    // decide: the 27 characters of zeros ending in 12 are accepted. The string is named because
    // the table keeps only a pointer into it.
    const std::string manyDigits(300, '9');
    const struct {
        const char* text;
        fw::ParseResult result;
        int64_t value;
    } cases[] = {
        {"10", fw::ParseResult::Ok, 10},
        {" -32768 ", fw::ParseResult::Ok, -32768},
        {"32767", fw::ParseResult::Ok, 32767},
        {"32768", fw::ParseResult::Overflow, 0},
        {"-32769", fw::ParseResult::Overflow, 0},
        {manyDigits.c_str(), fw::ParseResult::Overflow, 0},
        {"1.0", fw::ParseResult::NotANumber, 0},
        {"", fw::ParseResult::NotANumber, 0},
        {"-", fw::ParseResult::NotANumber, 0},
        {"1 2", fw::ParseResult::NotANumber, 0},
        {"000000000000000000000000012", fw::ParseResult::Ok, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t v = 0;
        EXPECT_EQ(fw::ParseInteger(c.text, -32768, 32767, &v), c.result);
        if (c.result == fw::ParseResult::Ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// The render tool and the page answer a dialog by its fields' public names, which are the
// literals beside the exchange, not the members' identifiers.
TEST_F(DialogTest, FieldsAnswerToTheirPublicNamesNotToTheMembers) {
    class CNamedDlg : public fw::Dialog {
    public:
        CNamedDlg() : fw::Dialog(TestTemplate()) {}
        void DoDataExchange(fw::DataExchange& dx) override {
            fw::DDX_Text(dx, kCount, samples_, "m_nSamples");
            fw::DDX_Radio(dx, kFirstRadio, shape_, "m_nShape");
        }
        // Named unlike the literals passed to the exchange, so a lookup by the wrong one of the
        // two would show.
        int32_t samples_ = 0;
        int16_t shape_ = 0;
    };
    CNamedDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.MemberNames(), (std::vector<std::string>{"m_nSamples", "m_nShape"}));
    EXPECT_FALSE(dlg.SetMember("samples_", "7"));
    EXPECT_FALSE(dlg.SetMember("shape_", "1"));
    std::string why;
    // The group has two buttons, so index 2 is one past the last; the message gives the range
    // under the public name.
    EXPECT_FALSE(dlg.SetMember("m_nShape", "2", &why));
    EXPECT_EQ(why, "m_nShape must be 0 to 1");
    ASSERT_TRUE(dlg.SetMember("m_nSamples", "2500"));
    ASSERT_TRUE(dlg.SetMember("m_nShape", "1"));
    // OK runs the exchange, after which the members hold the values set by name.
    dlg.Click(fw::IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.samples_, 2500);
    EXPECT_EQ(dlg.shape_, 1);
}

TEST(ParseTest, EmbeddedNulIsNotANumber) {
    double v = 0;
    // The length is given because a view built from the bare pointer would stop at the NUL and
    // hold just "2", a valid number. The literal is split because "\05" would be read as a single
    // octal escape.
    EXPECT_EQ(fw::ParseReal(std::string_view("2\0"
                                             "5",
                                             3),
                            &v),
              fw::ParseResult::NotANumber);
    // Too small for a double: this is taken as zero, not reported as an error.
    EXPECT_EQ(fw::ParseReal("1e-999", &v), fw::ParseResult::Ok);
    EXPECT_EQ(v, 0.0);
}

}  // namespace
