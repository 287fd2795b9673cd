// The names proposed for a window's picture, data and print, and the printed heading: one
// rule for all (the render name, then the settings in the dialog's order), and the heading
// in the dialog's words and the language's numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/file_names.h"
#include "demos/harness.h"
#include "fw/i18n.h"

namespace {

struct NameCase {
    const char* demo;
    std::vector<std::pair<std::string, std::string>> sets;
    const char* file;      // without the extension
    const char* settings;  // the heading's second line, in English
    const char* inGerman;  // and in German
};

class ProposedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedNames, FollowTheDialog) {
    const NameCase& c = GetParam();
    testutil::Harness<> h(c.demo);
    h.platform.AddDialogAnswer({true, c.sets});
    h.platform.AddKey(1, fw::Key::Digit0);
    fw::Frame* f = h.Open();
    h.Pump();
    EXPECT_EQ(app::SuggestedFileName(*f, "png"), std::string(c.file) + ".png");
    EXPECT_EQ(app::SuggestedFileName(*f, "pdf"), std::string(c.file) + ".pdf");
    const std::vector<std::string> heading = app::PrintHeading(*f, 1766000000);
    ASSERT_EQ(heading.size(), 3u);
    EXPECT_EQ(heading[1], c.settings);
    fw::SetLanguage("de");
    const std::vector<std::string> german = app::PrintHeading(*f, 1766000000);
    fw::SetLanguage("en");
    ASSERT_EQ(german.size(), 3u);
    EXPECT_EQ(german[1], c.inGerman);
    // The file's name is the same in every language.
    EXPECT_EQ(app::SuggestedFileName(*f, "csv"), std::string(c.file) + ".csv");
}

INSTANTIATE_TEST_SUITE_P(
    Demonstrations, ProposedNames,
    ::testing::Values(
        NameCase{
            "power", {{"m_fSampleSize", "9"}}, "power-9", "Settings: Sample Size = 9", "Einstellungen: Umfang n = 9"},
        NameCase{"binomial",
                 {{"m_fProbLeft", "0.3"}},
                 "binomial-0.3",
                 "Settings: Probability of left = 0.3",
                 "Einstellungen: P(links) = 0,3"},
        NameCase{"complete-means",
                 {{"m_nPopSize", "3"}, {"m_nSampleSize", "2"}},
                 "complete-means-3-2",
                 "Settings: Population Size = 3, Sample Size = 2",
                 "Einstellungen: Grundgesamtheit N = 3, Umfang n = 2"},
        NameCase{"alpha",
                 {{"m_nDistribution", "1"}, {"m_nTails", "1"}},
                 "alpha-1-1",
                 "Settings: Distribution = Student's, Tails = Two-tailed",
                 "Einstellungen: Verteilung = Student-t, Seiten = Zweiseitig"},
        NameCase{"central-limit",
                 {{"m_nSamples", "1000"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}},
                 "central-limit-1000-2-4",
                 "Settings: Number of Samples = 1000, Population = Triangular, Sample Size = 4",
                 "Einstellungen: Stichproben = 1000, Population = Dreieck, Umfang n = 4"}),
    [](const auto& info) {
        std::string n = info.param.demo;
        std::erase(n, '-');
        return n;
    });

}  // namespace
