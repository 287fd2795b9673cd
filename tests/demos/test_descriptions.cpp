// What each demonstration's window says its picture shows, in words, once it has finished:
// the figures in the words are checked against the document's own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/aids.h"
#include "core/population.h"
#include "fw/format.h"
#include "tools/render.h"
#include "tools/script.h"

namespace {

using nlohmann::json;

// A parse failure is recorded but doesn't end the test; the caller then goes on with whatever
// events were filled in.
std::vector<tools::ScriptEvent> ExampleEvents(const std::string& name) {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tools::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(tools::ParseEvents(text.str(), &events, &error)) << error;
    return events;
}

// Returns the raw result without checking its status, which is left to the tests. The data table
// tests have a function of the same name, and the unnamed namespaces keep the two apart.
tools::RenderResult RunDemo(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets,
                            const std::string& events = {}, std::vector<int> answers = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.time = 1000;
    r.sets = std::move(sets);
    r.answers = std::move(answers);
    if (!events.empty()) r.events = ExampleEvents(events);
    return tools::Render(r);
}

// Parses the text anew at each call, so the tests keep the returned value rather than call this
// for each field.
json State(const tools::RenderResult& r) { return json::parse(r.stateJson); }

// The numbers that follow `after` in the text, separated by spaces or commas.
std::vector<double> NumbersAfter(const std::string& text, const std::string& after, int count) {
    // The result may be shorter than count, or empty when the phrase is absent. Callers check its
    // size before they index it.
    std::vector<double> out;
    // Only the first place where the phrase occurs is used.
    size_t at = text.find(after);
    if (at == std::string::npos) return out;
    const char* p = text.c_str() + at + after.size();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        // strtod stops by itself at the first character that isn't part of the number, so "3.00
        // with" gives 3 and "0.82;" gives 0.82.
        const double v = std::strtod(p, &end);
        // Nothing was consumed: either a word follows or the text has ended. Breaking here also
        // keeps p from passing the terminator.
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
    return out;
}

std::string Joined(const json& values, const char* separator) {
    std::string out;
    // The separator goes before each value but the first, so 1, 2, 3 joined with a comma and a
    // space has none at either end.
    for (size_t i = 0; i < values.size(); ++i) out += (i ? separator : "") + std::to_string(values[i].get<int>());
    return out;
}

struct SamplingCase {
    const char* demo;
    // The plural the description uses for the statistic, straight after the number of samples.
    const char* names;
    // The sample size and the population's index. The same index goes into the run's settings and
    // into ShapeFromIndex, so the expected shape name belongs to the population sampled.
    int n, shape;
    // The mean and standard deviation the statistic's distribution has.
    double mean, sd;
};

TEST(FinishedDescription, SamplingRunsGiveTheirCountPopulationAndSpread) {
    const double uniformVar = core::PopulationVariance(core::ShapeFromIndex(0));
    const double normalVar = core::PopulationVariance(core::ShapeFromIndex(3));
    // Theory gives the spreads: a mean of n values has sd sqrt(variance / n), z scores have mean 0
    // and sd 1, and the variance of n values from a normal population has sd variance * sqrt(2 /
    // (n - 1)), with n = 5 giving 2 / 4.
    const SamplingCase cases[] = {
        {"central-limit", "sample means", 4, 0, 0.0, std::sqrt(uniformVar / 4)},
        {"zentral-limit", "z scores", 16, 2, 0.0, 1.0},
        {"variance", "sample variances", 5, 3, normalVar, normalVar * std::sqrt(2.0 / 4.0)},
    };
    for (const SamplingCase& c : cases) {
        SCOPED_TRACE(c.demo);
        const auto r = RunDemo(
            c.demo,
            {{"m_nSamples", "4000"}, {"m_nSampleSize", std::to_string(c.n)}, {"m_nShape", std::to_string(c.shape)}});
        ASSERT_EQ(r.status, tools::RenderResult::Written);
        const json s = State(r);
        // The count is taken from the run, not assumed to be 4000: a run that ended early must say
        // so in its opening words, and both forms are accepted below.
        const long counted = long(s["m_fCount"].get<double>());
        const std::string shape = fw::Lowercase(core::ShapeName(core::ShapeFromIndex(c.shape)));
        const std::string head = counted == 4000 ? "4000 " : fw::Format("Stopped after %ld of 4000 ", counted);
        // rfind with position 0 can match only at the start, so a result of 0 means the
        // description begins with this text. The tests below use the same idiom.
        EXPECT_EQ(r.description.rfind(head + c.names + fw::Format(" of %d values from the ", c.n) + shape +
                                          " population; they pile up around ",
                                      0),
                  0u)
            << r.description;
        // The figures are read out of the words and compared with the distribution's theory, since
        // random samples rule out a fixed text.
        const auto v = NumbersAfter(r.description, "pile up around", 1);
        const auto sd = NumbersAfter(r.description, "standard deviation", 1);
        ASSERT_EQ(v.size(), 1u);
        ASSERT_EQ(sd.size(), 1u);
        // The mean of 4000 samples has a standard error of c.sd / sqrt(4000), about 0.016 * c.sd,
        // so a tolerance of 0.1 * c.sd is some six times the chance variation.
        EXPECT_NEAR(v[0], c.mean, 0.1 * c.sd + 0.02);
        EXPECT_NEAR(sd[0], c.sd, 0.06 * c.sd + 0.01);
        EXPECT_NE(r.description.find("curve"), std::string::npos);
    }
}

TEST(FinishedDescription, CompleteMeansCoverEverySample) {
    // There are 5 * 5 * 5 = 125 ordered samples, and nothing is left to chance, so the whole text
    // can be fixed. The population's variance is (4 + 1 + 0 + 1 + 4) / 5 = 2, and over 3 values
    // the means' sd is sqrt(2 / 3), printed as 0.82.
    const auto r = RunDemo("complete-means", {{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}});
    // All 125 samples of 1..5 have means with mean 3 and sd sqrt(2/3).
    EXPECT_EQ(r.description,
              "All 125 samples of 3 values from the population 1 to 5; their means pile up around 3.00 with "
              "standard deviation " +
                  fw::Format("%.2f", std::sqrt(2.0 / 3.0)) + "; the normal curve is drawn over the histogram");
}

TEST(FinishedDescription, PegboardsGiveTheirBinCounts) {
    {
        const auto r = RunDemo("binomial", {{"m_fProbLeft", "0.3"}});
        const json s = State(r);
        // Where the balls land is random, so the counts are put in from the state and the rest of
        // the sentence is fixed.
        EXPECT_EQ(r.description, "A pegboard of 8 rows, each ball going left with probability 0.30: all 256 balls "
                                 "have landed; the bins from left to right hold " +
                                     Joined(s["m_nCounts"], ", "));
    }
    {
        const auto r = RunDemo("binomial-spinner", {{"m_nProbChoice", "1"}}, "spinners.events");
        const json s = State(r);
        EXPECT_EQ(r.description, "A pegboard of 3 rows, the spinner sending each ball left with probability 3/4: all "
                                 "8 balls have landed; the bins from left to right hold " +
                                     Joined(s["m_nCounts"], ", "));
        // Each ball meets the spinner once a row, and each spin is announced.
        int spins = 0;
        // Adds 1 for each announcement that begins with these words.
        for (const auto& a : r.announcements) spins += a.rfind("the spinner says ", 0) == 0;
        EXPECT_EQ(spins, 8 * 3);
    }
}

TEST(FinishedDescription, CentralSpinnerGivesItsMeans) {
    const auto r = RunDemo("central-spinner", {{"m_nSamples", "20"}, {"m_nShape", "0"}}, "spinners.events");
    EXPECT_EQ(r.description.rfind("20 means of 4 spins of the uniform spinner, around ", 0), 0u) << r.description;
    // The average rests on 20 * 4 = 80 spins. One spin has variance 2 / 3, so the average has an
    // sd of about 0.09, and the tolerance of 0.5 below is more than five times that.
    const auto v = NumbersAfter(r.description, "around", 1);
    ASSERT_EQ(v.size(), 1u);
    // The spinner's values are 1, 2 and 3 with equal chances.
    EXPECT_NEAR(v[0], 2.0, 0.5);
    // Every sample's mean line was announced as it was drawn.
    int means = 0;
    for (const auto& a : r.announcements) means += a.rfind("mean = ", 0) == 0;
    EXPECT_EQ(means, 20);
}

// With the aids the description says what they add to the picture, as the picture prints it;
// without them, none of it.
TEST(FinishedDescription, WithTheAidsSaysWhatTheyAdd) {
    const struct {
        const char* demo;
        std::vector<std::pair<std::string, std::string>> sets;
        const char* events;
        std::vector<std::string> printed;  // texts of the aided picture the description repeats
        std::string words;                 // a note it adds in words
    } cases[] = {
        {"power", {{"m_fSampleSize", "9"}}, "", {"power = ", "beta = "}, "; power = "},
        {"regression", {}, "regression.events", {"std. error of estimate = "}, "; std. error of estimate = "},
        {"students-t", {{"m_nSamples", "1000"}}, "", {}, "; the t curve assumes a normal population"},
        {"variance", {{"m_nSamples", "1000"}}, "", {}, "; the curve assumes a normal population"},
        {"alpha", {{"m_nDistribution", "2"}}, "", {}, "; the figure shows 3.3 % of the 5 %"},
    };
    // Each case is rendered twice from one request, with only aids changed, so a phrase found in
    // one description and not in the other is due to the aids.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        tools::RenderRequest r;
        r.demo = c.demo;
        r.time = 1000;
        r.sets = c.sets;
        // The comparison is on the first character because events is a C string; an empty one
        // means the demonstration needs no input.
        if (*c.events != '\0') r.events = ExampleEvents(c.events);
        const tools::RenderResult classic = tools::Render(r);
        r.aids = true;
        const tools::RenderResult aided = tools::Render(r);
        // The switch isn't part of the request, so it is turned off by hand for the tests that
        // follow. This stands before the checks because the ASSERT below can leave the test early.
        core::UseTeachingAids(false);
        EXPECT_NE(aided.description.find(c.words), std::string::npos) << aided.description;
        EXPECT_EQ(classic.description.find(c.words), std::string::npos) << classic.description;
        // Cases with no printed prefixes skip this loop and are checked by their words alone.
        for (const std::string& prefix : c.printed) {
            // The last such text of the picture, word for word in the description.
            std::string last;
            // Overwriting on each match leaves the latest one, which matters when the picture
            // prints the same figure more than once.
            for (const gfx::TextRecord& t : aided.texts) {
                if (t.text.rfind(prefix, 0) == 0) last = t.text;
            }
            // An empty string is found in any text, so without this check a figure the picture
            // never printed would pass below.
            ASSERT_FALSE(last.empty()) << prefix;
            EXPECT_NE(aided.description.find(last), std::string::npos) << last << " in " << aided.description;
        }
    }
}

// A sample of one value is said as one, not "1 values".
TEST(FinishedDescription, OneValueASampleIsSaidAsOne) {
    // Each case checks both ways: the singular must be there and "1 values" must not. The second
    // has 2 samples because one value drawn from 1 to 2 can turn out in two ways.
    const struct {
        const char* demo;
        std::vector<std::pair<std::string, std::string>> sets;
        const char* words;
    } cases[] = {
        {"central-limit", {{"m_nSamples", "1000"}, {"m_nSampleSize", "1"}}, "sample means of 1 value from the "},
        {"complete-means", {{"m_nPopSize", "2"}, {"m_nSampleSize", "1"}}, "All 2 samples of 1 value from the "},
    };
    for (const auto& c : cases) {
        const tools::RenderResult r = RunDemo(c.demo, c.sets);
        EXPECT_NE(r.description.find(c.words), std::string::npos) << r.description;
        EXPECT_EQ(r.description.find("1 values"), std::string::npos) << r.description;
    }
}

// The data's sums of squares, mean squares and F are worked out in double: F is the
// ratio of the mean squares as exported, to the last digit.
TEST(FinishedData, AnovaTablesAreExportedInDouble) {
    // The demonstration's name is also the name of its events file.
    for (const char* demo : {"anova", "anova2"}) {
        SCOPED_TRACE(demo);
        const tools::RenderResult r = RunDemo(demo, {}, std::string(demo) + ".events", {fw::IDNO});
        ASSERT_TRUE(r.data.has_value());
        const auto& rows = r.data->rows;
        // The error's mean square: the row whose F is empty and whose mean square is not.
        double msError = 0.0;
        // In the seven columns, 5 is the mean square and 6 is F. The error row has the first
        // without the second, because it is the divisor of the others' F and has none itself.
        for (const auto& row : rows) {
            if (row.size() == 7 && row[6].empty() && !row[5].empty()) msError = std::stod(row[5]);
        }
        // The value is still 0 if no row fitted, and dividing by it below would be meaningless, so
        // the test ends here.
        ASSERT_GT(msError, 0.0);
        int sources = 0;
        for (const auto& row : rows) {
            if (row.size() != 7 || row[6].empty()) continue;
            ++sources;
            // The texts are compared, not the values within a tolerance. That holds only if the
            // mean squares are exported with enough digits for their quotient to give the same F
            // text again; figures rounded for display would not.
            EXPECT_EQ(row[6], fw::NumberText(std::stod(row[5]) / msError)) << row[0];
        }
        // Guards against a table in which no row has an F, where the loop would have checked
        // nothing.
        EXPECT_GT(sources, 0);
    }
}

TEST(FinishedDescription, FiguresGiveTheirCriticalValues) {
    // Two tails of 2.5 % each put the critical t for 3 degrees of freedom at 3.18, far out
    // compared with the normal curve's 1.96.
    const auto alpha = RunDemo("alpha", {{"m_nDistribution", "1"}, {"m_nTails", "1"}});
    EXPECT_EQ(alpha.description, "The Student's t (df = 3) distribution; alpha = 0.05, two-tailed: the rejection "
                                 "regions below -3.18 and above 3.18 are shaded, t = 3.18");
    // With one tail the whole 5 % lies on the right, so the bound moves in from 1.96 to 1.64 and a
    // single region is named.
    const auto normal = RunDemo("alpha", {{"m_nDistribution", "0"}, {"m_nTails", "0"}});
    EXPECT_NE(normal.description.find("one-tailed: the rejection region above 1.64 is shaded, z = 1.64"),
              std::string::npos)
        << normal.description;
    // The value is chi-square, whatever the classic picture's "chi" label.
    const auto chi = RunDemo("alpha", {{"m_nDistribution", "2"}, {"m_nTails", "0"}});
    EXPECT_NE(chi.description.find("The chi-square (df = 4) distribution"), std::string::npos) << chi.description;
    // 9.49 cuts off the upper 5 % of chi-square with 4 degrees of freedom.
    EXPECT_NE(chi.description.find("is shaded, chi-square = 9.49"), std::string::npos) << chi.description;
    const auto power = RunDemo("power", {{"m_fSampleSize", "9"}});
    // sd 1/3, critical value 1.645/3; the power is P(Z > (1 - 0.548) * 3).
    const double p = 0.5 * std::erfc(-(1.0 - 1.645f / 3.0f) * 3.0 / std::sqrt(2.0));
    EXPECT_NE(power.description.find("sd = 0.33"), std::string::npos);
    EXPECT_NE(power.description.find("crit. value = 0.55"), std::string::npos);
    // The critical value lies (1 - 0.548) * 3 = 1.355 standard errors below the mean of 1, so p is
    // about 0.91. By symmetry the same power holds against -1.
    EXPECT_NE(power.description.find("power against a mean of 1 or -1 is " + fw::Format("%.2f", p)), std::string::npos)
        << power.description;
}

TEST(FinishedDescription, CorrelationGivesRAndTheLastInterchange) {
    const auto r = RunDemo("correlation", {}, "correlation.events");
    const json s = State(r);
    double sxy = 0;
    for (int i = 0; i < 26; ++i) sxy += s["m_x"][i].get<double>() * s["m_y"][i].get<double>();
    // The products are summed without taking the means away, so this equals r only when x and y
    // are centred on 0 and their deviations are taken over 26 points.
    const double rr = sxy / (s["m_sdX"].get<double>() * s["m_sdY"].get<double>() * 26.0);
    EXPECT_EQ(
        r.description.rfind("A scatterplot of 26 points, a to z, with its fitted line; r = " + fw::Format("%.2f", rr) +
                                "; the last interchange of 5 pairs swapped the y values of ",
                            0),
        0u)
        << r.description;
    // Five pairs of distinct letters.
    const std::string pairs = r.description.substr(r.description.find("values of ") + 10);
    int ands = 0;
    // The separator has 5 characters, so the letters of a pair stand just before it and 5 places
    // after its start. In "a and k" it starts at 1, with a at 0 and k at 6.
    for (size_t at = pairs.find(" and "); at != std::string::npos; at = pairs.find(" and ", at + 1)) {
        ++ands;
        EXPECT_NE(pairs[at - 1], pairs[at + 5]);
    }
    EXPECT_EQ(ands, 5);
}

TEST(FinishedDescription, RegressionGivesTheFittedLine) {
    const auto r = RunDemo("regression", {}, "regression.events");
    const json s = State(r);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 5; ++i) {
        const double x = s["m_x"][i], y = s["m_y"][i];
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    // The line is fitted again from the state's five points, and slope and intercept must agree
    // with the words to the three decimals printed.
    const double b = (sxy - sx * sy / 5) / (sxx - sx * sx / 5);
    const double a = sy / 5 - b * sx / 5;
    EXPECT_NE(r.description.find(fw::Format("the fitted line has slope %.3f and passes %.3f at x = 0", b, a)),
              std::string::npos)
        << r.description;
    for (int i = 0; i < 5; ++i) {
        const std::string label(1, s["m_label"].get<std::string>()[i]);
        const double x = s["m_x"][i], y = s["m_y"][i];
        // x is printed as a whole number, and the cast is needed because %d must be given an int.
        // y keeps its three decimals.
        EXPECT_NE(r.description.find(label + fw::Format(" = (%d, %.3f)", int(x), y)), std::string::npos) << label;
    }
}

TEST(FinishedDescription, AnovaDrillsGiveTheirScoresAndTable) {
    {
        const auto r = RunDemo("anova", {}, "anova.events", {fw::IDNO});
        const json s = State(r);
        // The scores come from the state, so this checks their order and the slow total as well as
        // the wording.
        EXPECT_EQ(r.description.rfind("Slow scores = " + Joined(s["m_nSlowScores"], " ") +
                                          fw::Format(" Total = %d; Fast scores = ", s["m_nSlowTotal"].get<int>()) +
                                          Joined(s["m_nFastScores"], " "),
                                      0),
                  0u)
            << r.description;
        EXPECT_NE(r.description.find("; Analysis of variance: Source SS df MS F; Between "), std::string::npos);
        // Each trial's score is announced when it is shown: the last sixteen are the data.
        std::vector<int> scores;
        for (const auto& a : r.announcements) {
            int v;
            char rest[16];
            // Both parts must be read: "12 points" gives 12 and the word, while a number followed
            // by another word is passed over. The width of 15 leaves room in rest for the
            // terminator, and v is used only after a successful read.
            if (std::sscanf(a.c_str(), "%d %15s", &v, rest) == 2 && std::string(rest) == "points") scores.push_back(v);
        }
        // Fatal, because size() - 16 is unsigned and would wrap round to a huge index with fewer
        // scores.
        ASSERT_GE(scores.size(), 16u);
        for (int i = 0; i < 8; ++i) {
            // Trials alternate, slow first, so the data's slow scores sit at even offsets and the
            // fast ones at odd. With 18 announcements, i = 0 reads entries 2 and 3.
            EXPECT_EQ(scores[scores.size() - 16 + 2 * i], s["m_nSlowScores"][i].get<int>());
            EXPECT_EQ(scores[scores.size() - 16 + 2 * i + 1], s["m_nFastScores"][i].get<int>());
        }
    }
    {
        const auto r = RunDemo("anova2", {}, "anova2.events", {fw::IDNO});
        const json s = State(r);
        for (const char* cell :
             {"m_nSlowWholeScores", "m_nFastWholeScores", "m_nSlowQuarterScores", "m_nFastQuarterScores"}) {
            // The words on either side pin the list down: the cell's scores must stand there
            // complete, in order and with nothing between the last one and the total.
            EXPECT_NE(r.description.find("scores = " + Joined(s[cell], " ") + " Total"), std::string::npos) << cell;
        }
        EXPECT_NE(r.description.find("; Analysis of variance: Source SS df MS F; "), std::string::npos);
        EXPECT_NE(r.description.find("; Error "), std::string::npos);
    }
}

TEST(RunDescription, StoppedAndPromptedWindowsSaySo) {
    tools::RenderRequest r;
    r.demo = "binomial";
    r.time = 1000;
    std::string error;
    // The run is cut short by an Esc key event. The assertion is fatal because without the event
    // the run wouldn't be stopped and the text below would not apply.
    ASSERT_TRUE(tools::ParseEvents("3000 key esc\n", &r.events, &error)) << error;
    const auto stopped = tools::Render(r);
    // The number of balls that had landed isn't checked; the text is compared only as far as
    // "stopped after".
    EXPECT_EQ(stopped.description.rfind("A pegboard of 8 rows, each ball going left with probability 0.50: stopped "
                                        "after ",
                                        0),
              0u)
        << stopped.description;
    // The same request is used again, so the Esc event has to go before the cancelled case is
    // tried.
    r.events.clear();
    r.cancel = true;
    EXPECT_EQ(tools::Render(r).description.rfind("No run yet: choose Start Demo", 0), 0u);
}

TEST(RunDescription, FormulaLinesAreAnnouncedAsDrawn) {
    tools::RenderRequest r;
    r.demo = "central-limit";
    r.time = 1000;
    r.sets = {{"m_nSamples", "1000"}, {"m_nSampleSize", "2"}};
    const auto result = tools::Render(r);
    std::vector<std::string> formulas;
    for (const auto& a : result.announcements) {
        // The drawn formulas are picked out by their opening parenthesis; the announcements of the
        // start and the finish begin otherwise.
        if (a.rfind("(", 0) == 0) formulas.push_back(a);
    }
    // One formula for each of the 1000 samples, so none may be skipped or said twice.
    ASSERT_EQ(formulas.size(), 1000u);
    // The same lines were drawn, and erased, on the picture: each twice for every time it was said.
    for (const auto& f : formulas) {
        int drawn = 0;
        for (const auto& t : result.texts) drawn += t.text == f;
        // Different samples can give the same formula, so the drawings are held against how often
        // that text was said: one announced three times must be drawn six times.
        EXPECT_EQ(drawn, 2 * int(std::count(formulas.begin(), formulas.end(), f))) << f;
    }
    EXPECT_EQ(result.announcements.front().rfind("Drawing 1000 sample means of 2 values", 0), 0u);
    // The finished description is itself announced, and nothing may be said after it.
    EXPECT_EQ(result.announcements.back(), result.description);
}

}  // namespace
