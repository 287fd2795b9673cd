// Every demonstration's data, as the render tool's --csv writes it, read back and held
// against the document's fields after the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "tools/render.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// RFC 4180: CRLF line ends, quoted fields with doubled quotes (line breaks allowed inside).
Table ReadCsv(const std::string& text) {
    // The parser makes one pass with quoted as its only mode. Commas and CRs are structure outside
    // quotes and plain data inside them. A record reaches rows only at its line end, which is how
    // the check after the loop notices an unfinished last line.
    Table rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    bool quoted = false;
    while (i < text.size()) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote has to be tested before the closing quote, or the first of the pair
            // would end the field. The quoted field "a""b" yields a"b, and i moves by two so that
            // the second quote isn't read again.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                i += 2;
                continue;
            }
            if (c == '"') quoted = false;
            else field += c;
            ++i;
            continue;
        }
        // A quote opens a quoted field only as its first character. After other text it falls
        // through to the last branch and stays in the field as plain data.
        if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r') {
            // These expectations don't stop the loop. With a CR as the very last character, text[i
            // + 1] is the string's terminating null, so the next line still reads a valid element
            // and fails as well.
            EXPECT_LT(i + 1, text.size());
            EXPECT_EQ(text[i + 1], '\n') << "a line must end in CRLF";
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            // Steps over the LF; the common increment below then steps over the CR.
            ++i;
        } else {
            // The bare LF is reported but kept in the field, so the rest of the text is still
            // parsed and can report its own faults.
            EXPECT_NE(c, '\n') << "a bare LF outside quotes";
            field += c;
        }
        ++i;
    }
    EXPECT_TRUE(field.empty() && row.empty()) << "the last line has no CRLF";
    return rows;
}

// std::stod stops quietly at the first character that isn't part of a number, so the count of
// characters used is compared with the length: "1.5x" uses 3 of 4 and fails. Text with no number
// at its start, the empty string included, makes std::stod throw, which ends the test.
double Num(const std::string& s) {
    size_t used = 0;
    const double v = std::stod(s, &used);
    EXPECT_EQ(used, s.size()) << s;
    return v;
}

// One run seen three ways: the raw result, its data after a trip through CSV text, and its final
// fields as JSON. Header, Column and Named need a csv with at least one row.
struct DemoRun {
    tools::RenderResult result;
    Table csv;  // header first
    nlohmann::json state;

    const std::vector<std::string>& Header() const { return csv.front(); }
    size_t Column(const std::string& head) const {
        for (size_t i = 0; i < Header().size(); ++i) {
            if (Header()[i] == head) return i;
        }
        // The failure is recorded without leaving the test, and 0 is an index the caller can still
        // use, as ReadCsv gives each row at least one field.
        ADD_FAILURE() << "no column " << head;
        return 0;
    }
    // The rows whose first field is a number.
    std::vector<std::vector<double>> NumericRows() const {
        // Tables may mix numbered rows with named ones such as "slope". This keeps the numbered
        // rows in their order and leaves the named ones to Named.
        std::vector<std::vector<double>> out;
        for (size_t r = 1; r < csv.size(); ++r) {
            char* end = nullptr;
            std::strtod(csv[r][0].c_str(), &end);
            // The whole first field must be numeric, so strtod has to stop at the terminator. An
            // empty field also leaves end at a terminator, hence the separate test for it.
            if (csv[r][0].empty() || *end != '\0') continue;
            std::vector<double> v;
            // An empty field becomes NAN so that later columns keep their index. NAN compares
            // unequal to everything, so an expectation that reads such a cell fails instead of
            // passing on a zero.
            for (const auto& f : csv[r]) v.push_back(f.empty() ? NAN : Num(f));
            out.push_back(v);
        }
        return out;
    }
    // The row whose first field is `name`.
    const std::vector<std::string>& Named(const std::string& name) const {
        // The search starts at the header and gives the first match, so a name used twice yields
        // its upper row.
        for (const auto& row : csv) {
            if (!row.empty() && row[0] == name) return row;
        }
        // The header row stands in as the return value because the function returns a reference
        // and needs a row that outlives the call.
        ADD_FAILURE() << "no row " << name;
        return csv.front();
    }
};

// A file that can't be opened comes back as empty text with no error raised here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Renders the demonstration once and fills csv and state from that same result, so the tests can
// compare the two exactly even where the run is random.
DemoRun RunDemo(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets,
                const std::string& eventsFile = "", std::vector<int> answers = {}) {
    tools::RenderRequest r;
    r.demo = demo;
    r.time = 1000;
    r.sets = std::move(sets);
    r.answers = std::move(answers);
    if (!eventsFile.empty()) {
        std::string error;
        EXPECT_TRUE(
            tools::ParseEvents(ReadFile(std::string(KIVO_SOURCE_DIR) + "/examples/" + eventsFile), &r.events, &error))
            << error;
    }
    // The csv and state start out empty and are filled below, once there is a result to take them
    // from.
    DemoRun run{tools::Render(r), {}, {}};
    // The status is checked before the JSON is parsed, because parse throws on text that isn't
    // JSON and the renderer's own message would then be lost.
    EXPECT_NE(run.result.status, tools::RenderResult::Usage) << run.result.message;
    run.state = nlohmann::json::parse(run.result.stateJson);
    // The early return leaves csv empty but state filled. A caller that goes on to use the header
    // has to check for that first.
    if (!run.result.data) {
        ADD_FAILURE() << demo << " has no data after its run";
        return run;
    }
    // The table is turned into text and read back, so the comparisons also cover how many digits
    // the CSV keeps.
    run.csv = ReadCsv(fw::ToCsv(*run.result.data));
    EXPECT_FALSE(run.csv.empty());
    // With rows as wide as the header, an index from Column is valid in each of them.
    for (const auto& row : run.csv) EXPECT_EQ(row.size(), run.Header().size()) << demo;
    return run;
}

// --- The histograms of the four sampling demonstrations ------------------------------

struct SamplingCase {
    const char* demo;
    // Goes into the heads of the edge columns: "sample mean" gives "lower edge (sample mean)".
    const char* statistic;
    // One column of expected counts is looked up for each name here; students-t has two, the
    // others one.
    std::vector<const char*> overlays;
    double covered;  // the share of the overlay's total within the plotted range, at least
};

// The fixture holds nothing of its own; it exists to carry the parameter into the test.
class SamplingData : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(SamplingData, ColumnsAreTheHistogramAndTheOverlaysExpectTheSamples) {
    const SamplingCase& c = GetParam();
    const DemoRun run = RunDemo(c.demo, {{"m_nSamples", "3000"}, {"m_nSampleSize", "5"}, {"m_nShape", "2"}});
    // This one is fatal, since Column reads the header and there is none when the run gave no
    // data.
    ASSERT_FALSE(run.csv.empty());
    const std::string stat = c.statistic;
    const size_t lo = run.Column("lower edge (" + stat + ")"), hi = run.Column("upper edge (" + stat + ")");
    const size_t count = run.Column("count (samples)");
    const auto rows = run.NumericRows();
    const auto& bins = run.state["m_pBins"];
    // Rows and bins must match in number before they are compared by index. The next check allows
    // one more line than that, the header, so the table has no named rows.
    ASSERT_EQ(rows.size(), bins.size());
    ASSERT_EQ(rows.size() + 1, run.csv.size());
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Counts are whole numbers held in doubles, so exact equality is right here.
        EXPECT_EQ(rows[i][count], bins[i].get<double>()) << i;
        EXPECT_LT(rows[i][lo], rows[i][hi]);
        // The shared edge is written twice, as one column's upper and the next one's lower edge,
        // and both texts must read back to the same double.
        if (i > 0) EXPECT_EQ(rows[i][lo], rows[i - 1][hi]) << "columns meet";
        total += rows[i][count];
    }
    // The bins' total must equal the run's own count, so no sample may be dropped for lying
    // outside the plotted range.
    const double samples = run.state["m_fCount"].get<double>();
    EXPECT_EQ(total, samples);
    EXPECT_EQ(samples, 3000.0);
    for (const char* overlay : c.overlays) {
        const size_t e = run.Column(std::string("expected count, ") + overlay + " (samples)");
        double expected = 0;
        for (const auto& r : rows) expected += r[e];
        // For 3000 samples and a covered share of 0.99, the expected counts must add up to more
        // than 2970 and less than 3030. They needn't reach 3000, because a curve's tails run on
        // past the plotted range.
        EXPECT_GT(expected, c.covered * samples) << overlay;
        EXPECT_LT(expected, 1.01 * samples) << overlay;
    }
}

INSTANTIATE_TEST_SUITE_P(All, SamplingData,
                         ::testing::Values(SamplingCase{"central-limit", "sample mean", {"normal"}, 0.99},
                                           SamplingCase{"zentral-limit", "z score", {"standard normal"}, 0.99},
                                           SamplingCase{"students-t", "t score", {"standard normal", "t"}, 0.99},
                                           SamplingCase{"variance", "sample variance", {"chi-square"}, 0.99}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the hyphens go: "students-t" becomes "studentst".
                             std::string name = info.param.demo;
                             std::erase(name, '-');
                             return name;
                         });

TEST(CompleteMeansData, EveryPossibleMeanWithItsExactCountAndProbability) {
    const DemoRun run = RunDemo("complete-means", {{"m_nPopSize", "5"}, {"m_nSampleSize", "3"}});
    const auto rows = run.NumericRows();
    // The size check is fatal because the fixed rows 0 and 6 are read further down.
    ASSERT_EQ(rows.size(), 13u);  // sums 3 to 15
    double total = 0, probability = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        // Row k holds the sum k + 3, so the means run from 3 / 3 = 1 in row 0 to 15 / 3 = 5 in row
        // 12.
        EXPECT_DOUBLE_EQ(rows[k][0], double(k + 3) / 3.0);
        // All 125 ordered samples were counted: each mean as often as its probability says.
        EXPECT_DOUBLE_EQ(rows[k][1], rows[k][2] * 125.0) << rows[k][0];
        total += rows[k][1];
        probability += rows[k][2];
    }
    EXPECT_EQ(total, run.state["m_fCount"].get<double>());
    EXPECT_EQ(total, 125.0);
    EXPECT_DOUBLE_EQ(probability, 1.0);
    // Only 1, 1, 1 adds up to 3, so the lowest mean has one ordered sample out of 5 * 5 * 5.
    EXPECT_DOUBLE_EQ(rows[0][2], 1.0 / 125.0);
    // The ordered samples with sum 9 are 6 of 1, 3, 5, 6 of 2, 3, 4, 3 of 1, 4, 4, 3 of 2, 2, 5
    // and one of 3, 3, 3, which makes 19.
    EXPECT_DOUBLE_EQ(rows[6][2], 19.0 / 125.0);  // sum 9: the middle
}

// --- The pegboards and the spinner ---------------------------------------------------

double Choose(int n, int k) { return std::tgamma(n + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0)); }

TEST(PegboardData, BinsHoldTheBallsAndTheBinomialExpectation) {
    struct Case {
        const char* demo;
        std::pair<std::string, std::string> set;
        const char* events;
        int rows, balls;
        double left;
    };
    // The last value of a case is the chance of going left that its setting must lead to: the
    // first gives it directly as 0.3, the second picks it by the choice 1, which has to mean 0.75.
    for (const Case& c : {Case{"binomial", {"m_fProbLeft", "0.3"}, "", 8, 256, 0.3},
                          Case{"binomial-spinner", {"m_nProbChoice", "1"}, "spinners.events", 3, 8, 0.75}}) {
        SCOPED_TRACE(c.demo);
        const DemoRun run = RunDemo(c.demo, {c.set}, c.events);
        const auto rows = run.NumericRows();
        // A ball that goes right k times lands in bin k, and k runs from 0 to the number of rows,
        // hence one bin more than rows.
        ASSERT_EQ(rows.size(), size_t(c.rows + 1));
        const auto& counts = run.state["m_nCounts"];
        double total = 0, expected = 0;
        for (int k = 0; k <= c.rows; ++k) {
            EXPECT_EQ(rows[size_t(k)][0], k);
            EXPECT_EQ(rows[size_t(k)][1], counts[size_t(k)].get<double>());
            // The binomial count of balls with k turns right and the rest left. For 8 balls, 3
            // rows and left 0.75, bin 0 expects 8 * 0.75^3 = 3.375 and bin 1 expects 8 * 3 * 0.25
            // * 0.75^2 = 3.375. Choose works through the gamma function, where gamma(n + 1) is n
            // factorial.
            const double e = c.balls * Choose(c.rows, k) * std::pow(1 - c.left, k) * std::pow(c.left, c.rows - k);
            EXPECT_NEAR(rows[size_t(k)][2], e, 1e-6 * c.balls);
            total += rows[size_t(k)][1];
            expected += rows[size_t(k)][2];
        }
        EXPECT_EQ(total, c.balls);
        // The binomial probabilities add up to 1, so the expected counts must add up to the number
        // of balls.
        EXPECT_NEAR(expected, c.balls, 1e-9);
    }
}

TEST(CentralSpinnerData, EverySampleCountedWithItsMean) {
    const DemoRun run = RunDemo("central-spinner", {{"m_nSamples", "20"}, {"m_nShape", "1"}}, "spinners.events");
    const auto rows = run.NumericRows();
    const double counted = run.state["m_fCount"].get<double>();
    // Here a row is one sample, not one bin, so the number of rows is held against the run's
    // count.
    ASSERT_EQ(double(rows.size()), counted);
    ASSERT_EQ(counted, 20.0);
    double binned = 0;
    for (const auto& b : run.state["m_pBins"]) binned += b.get<double>();
    EXPECT_EQ(binned, counted);
    // Doubles are usable as keys because the means are quarters, such as 2.25, which binary
    // represents exactly; equal means therefore share one key.
    std::map<double, int> byMean;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], double(i + 1));
        for (int s = 1; s <= 4; ++s) EXPECT_TRUE(rows[i][size_t(s)] >= 1 && rows[i][size_t(s)] <= 3);
        // The sum of four small whole numbers divided by 4 is exact, so no tolerance is needed: 1,
        // 2, 3, 3 gives 2.25.
        EXPECT_EQ(rows[i][5], (rows[i][1] + rows[i][2] + rows[i][3] + rows[i][4]) / 4);
        ++byMean[rows[i][5]];
    }
    // The histogram's columns hold the means: as many columns in use as distinct means.
    int used = 0;
    // The comparison adds 1 for a bin in use and 0 for an empty one.
    for (const auto& b : run.state["m_pBins"]) used += b.get<double>() > 0;
    EXPECT_EQ(size_t(used), byMean.size());
}

// --- The scatterplots ----------------------------------------------------------------

TEST(CorrelationData, ThePairsAsTheyStandAndR) {
    const DemoRun run = RunDemo("correlation", {}, "correlation.events");
    // The header, one row per point, and the row with r.
    ASSERT_EQ(run.csv.size(), 1u + 26u + 1u);
    const auto& xs = run.state["m_x"];
    const auto& ys = run.state["m_y"];
    // Character i of the label string names point i, in the same order as m_x and m_y.
    const std::string labels = run.state["m_label"];
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < 26; ++i) {
        const auto& row = run.csv[i + 1];
        EXPECT_EQ(row[0], std::string(1, labels[i]));
        const double x = Num(row[1]), y = Num(row[2]);
        EXPECT_EQ(x, xs[i].get<double>());
        EXPECT_EQ(y, ys[i].get<double>());
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double n = 26;
    // Pearson's r from raw sums. Taking sx * sy / n and its like away centres the values, so the
    // formula holds whatever their means are.
    const double r = (sxy - sx * sy / n) / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
    EXPECT_NEAR(Num(run.Named("correlation r")[1]), r, 1e-5);
}

// The table's columns are the label, x, y, the student's line and its deviation (3 and 4), then
// the fitted line and its deviation (5 and 6). The named rows put each line's figures under that
// line's own columns.
TEST(RegressionData, BothLinesTheirDeviationsAndSums) {
    const DemoRun run = RunDemo("regression", {}, "regression.events");
    const auto& xs = run.state["m_x"];
    const auto& ys = run.state["m_y"];
    const std::string labels = run.state["m_label"];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < 5; ++i) {
        points.emplace_back(xs[i].get<double>(), ys[i].get<double>());
        sx += points.back().first, sy += points.back().second;
        sxx += points.back().first * points.back().first, sxy += points.back().first * points.back().second;
    }
    // Least squares from the fields alone. The intercept follows from the slope, since the fitted
    // line passes through the point of the two means.
    const double slope = (sxy - sx * sy / 5) / (sxx - sx * sx / 5), intercept = sy / 5 - slope * sx / 5;
    EXPECT_NEAR(Num(run.Named("slope")[5]), slope, 1e-12);
    EXPECT_NEAR(Num(run.Named("intercept")[5]), intercept, 1e-12);
    // The student's line can't be derived from the points, so its slope and intercept are taken
    // from the table and the rows are checked against them.
    const double studentSlope = Num(run.Named("slope")[3]), studentIntercept = Num(run.Named("intercept")[3]);
    double bestSum = 0, studentSum = 0;
    int found = 0;
    for (const auto& row : run.csv) {
        // An empty first field would be found at position 0, and longer text could match too, so
        // the length test on the next line is what limits this to single labels.
        const size_t k = labels.find(row[0]);
        if (row[0].size() != 1 || k == std::string::npos) continue;
        ++found;
        const double x = Num(row[1]), y = Num(row[2]);
        EXPECT_EQ(x, points[k].first);
        EXPECT_EQ(y, points[k].second);
        EXPECT_NEAR(Num(row[3]), studentIntercept + studentSlope * x, 1e-12);
        EXPECT_NEAR(Num(row[4]), y - Num(row[3]), 1e-12);
        EXPECT_NEAR(Num(row[5]), intercept + slope * x, 1e-12);
        EXPECT_NEAR(Num(row[6]), y - Num(row[5]), 1e-12);
        bestSum += Num(row[6]) * Num(row[6]);
        studentSum += Num(row[4]) * Num(row[4]);
    }
    // Without this count the loop would pass even if no row carried a point's label.
    EXPECT_EQ(found, 5);
    EXPECT_NEAR(Num(run.Named("sum of squared deviations")[6]), bestSum, 1e-12);
    EXPECT_NEAR(Num(run.Named("sum of squared deviations")[4]), studentSum, 1e-12);
    // No line fits better than least squares.
    EXPECT_LE(bestSum, studentSum);
}

// --- The Anova drills ----------------------------------------------------------------

// Sums of squares of groups of scores, from the scores alone.
struct Squares {
    // Total is the spread of the scores about the grand mean, groups the part of it due to the
    // groups' means; their difference is the spread within groups.
    double total = 0, groups = 0;
};
Squares FromScores(const std::vector<std::vector<double>>& groups) {
    // Uses the computing formulas, with sum * sum / n as the common correction. For {1, 3} and {5,
    // 7} the squares add up to 84, the correction is 16 * 16 / 4 = 64 and between is 8 + 72 = 80,
    // giving total 20 and groups 16. A group must not be empty, as 0 / 0 would make groups NaN.
    double n = 0, sum = 0, sumsq = 0, between = 0;
    for (const auto& g : groups) {
        const double t = std::accumulate(g.begin(), g.end(), 0.0);
        for (double v : g) sumsq += v * v;
        between += t * t / double(g.size());
        n += double(g.size());
        sum += t;
    }
    return {sumsq - sum * sum / n, between - sum * sum / n};
}

TEST(AnovaData, ScoresWithTheirConditionsAndTheTableFromThem) {
    const DemoRun run = RunDemo("anova", {}, "anova.events", {fw::IDNO});
    std::map<std::string, std::vector<double>> cells;
    for (const auto& row : run.csv) {
        if (row[0] == "slow" || row[0] == "fast") cells[row[0]].push_back(Num(row[2]));
    }
    // Indexing the map creates a missing condition as an empty list, so a table without it fails
    // here with size 0.
    ASSERT_EQ(cells["slow"].size(), 8u);
    ASSERT_EQ(cells["fast"].size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(cells["slow"][i], run.state["m_nSlowScores"][i].get<double>());
        EXPECT_EQ(cells["fast"][i], run.state["m_nFastScores"][i].get<double>());
    }
    const Squares sq = FromScores({cells["slow"], cells["fast"]});
    EXPECT_NEAR(Num(run.Named("Total")[3]), sq.total, 1e-3);
    EXPECT_NEAR(Num(run.Named("Between")[3]), sq.groups, 1e-3);
    EXPECT_NEAR(Num(run.Named("Within")[3]), sq.total - sq.groups, 1e-3);
    // Sixteen scores in two groups leave 16 - 2 = 14 degrees of freedom within. Between has one,
    // so its sum of squares is also its mean square, which the F below relies on.
    EXPECT_NEAR(Num(run.Named("Within")[5]), (sq.total - sq.groups) / 14, 1e-3);
    EXPECT_NEAR(Num(run.Named("Between")[6]), sq.groups / ((sq.total - sq.groups) / 14), 1e-4);
}

TEST(Anova2Data, FourCellsOfScoresAndTheTwoWayTable) {
    const DemoRun run = RunDemo("anova2", {}, "anova2.events", {fw::IDNO});
    // Both arrays and cells share one index, and the pooling below depends on this order: even is
    // slow, odd is fast, the first two are whole and the last two quarter.
    const char* names[4] = {"slow, whole", "fast, whole", "slow, quarter", "fast, quarter"};
    const char* fields[4] = {"m_nSlowWholeScores", "m_nFastWholeScores", "m_nSlowQuarterScores",
                             "m_nFastQuarterScores"};
    std::vector<std::vector<double>> cells(4);
    for (const auto& row : run.csv) {
        for (int c = 0; c < 4; ++c) {
            if (row[0] == names[c]) cells[size_t(c)].push_back(Num(row[2]));
        }
    }
    for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(cells[size_t(c)].size(), 8u) << names[c];
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(cells[size_t(c)][i], run.state[fields[c]][i].get<double>());
    }
    // Pools two cells into one group, which ignores the factor they differ in.
    auto join = [&](int a, int b) {
        std::vector<double> v = cells[size_t(a)];
        v.insert(v.end(), cells[size_t(b)].begin(), cells[size_t(b)].end());
        return v;
    };
    const Squares all = FromScores(cells);
    // Slow against fast, each pooled over whole and quarter: 16 scores a side.
    const Squares speed = FromScores({join(0, 2), join(1, 3)});
    const Squares space = FromScores({join(0, 1), join(2, 3)});
    EXPECT_NEAR(Num(run.Named("Total")[3]), all.total, 1e-2);
    EXPECT_NEAR(Num(run.Named("Speed")[3]), speed.groups, 1e-2);
    EXPECT_NEAR(Num(run.Named("Space")[3]), space.groups, 1e-2);
    EXPECT_NEAR(Num(run.Named("Error")[3]), all.total - all.groups, 1e-2);
    // What the four cells' means explain beyond the two factors taken singly. The subtraction is
    // valid because the cells are of equal size, as asserted above.
    EXPECT_NEAR(Num(run.Named("Interaction")[3]), all.groups - speed.groups - space.groups, 1e-2);
}

// --- The figures ---------------------------------------------------------------------

double UpperTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

TEST(FigureData, TheCurveAndTheShadedRegionsBoundsAndArea) {
    {
        const DemoRun run = RunDemo("alpha", {{"m_nDistribution", "0"}, {"m_nTails", "1"}});
        const auto rows = run.NumericRows();
        ASSERT_GT(rows.size(), 100u);
        EXPECT_EQ(rows.front()[0], -6.0);
        EXPECT_NEAR(rows.back()[0], 6.0, 1e-4);
        // The second column is the standard normal density, about 0.3989 at 0.
        for (const auto& r : rows) EXPECT_NEAR(r[1], std::exp(-r[0] * r[0] / 2) / std::sqrt(2 * M_PI), 1e-6);
        EXPECT_NEAR(Num(run.Named("right tail, lower bound")[1]), 1.96, 1e-6);
        // UpperTail(1.96) is about 0.025: two tails share the 5 %, and by symmetry the left one
        // has the same area.
        EXPECT_NEAR(Num(run.Named("right tail, area")[1]), UpperTail(1.96), 1e-6);
        EXPECT_NEAR(Num(run.Named("left tail, upper bound")[1]), -1.96, 1e-6);
        EXPECT_NEAR(Num(run.Named("left tail, area")[1]), UpperTail(1.96), 1e-6);
    }
    {
        const DemoRun run = RunDemo("power", {{"m_fSampleSize", "4"}});
        // A sample of 4 gives a standard error of 1 / sqrt(4) = 0.5 and puts the critical value at
        // 1.645 * 0.5 = 0.8225.
        const double se = 0.5, cv = 1.645 * se;
        const std::string green = "power against mean +1 (x above critical value)";
        EXPECT_NEAR(Num(run.Named(green + ", lower bound")[1]), cv, 1e-6);
        // Seen from the alternative mean of 1, the critical value lies at (0.8225 - 1) / 0.5 =
        // -0.355, which leaves an area of about 0.64 above it.
        EXPECT_NEAR(Num(run.Named(green + ", area")[1]), UpperTail((cv - 1) / se), 1e-6);
        const auto rows = run.NumericRows();
        ASSERT_GT(rows.size(), 100u);
        for (const auto& r : rows) {
            // The curve about mean 1 is narrower than the standard one, so its density is divided
            // by se as well; the peak is about 0.798.
            EXPECT_NEAR(r[2], std::exp(-(r[0] - 1) * (r[0] - 1) / (2 * se * se)) / (std::sqrt(2 * M_PI) * se), 1e-5);
        }
    }
}

// This calls Render directly because RunDemo reports a result without data as a failure. A
// cancelled window must give no table at all, not an empty one.
TEST(DemoData, NoneBeforeARun) {
    for (const char* demo : {"binomial", "central-limit", "complete-means", "alpha", "central-spinner"}) {
        tools::RenderRequest r;
        r.demo = demo;
        r.time = 1000;
        r.cancel = true;
        const tools::RenderResult result = tools::Render(r);
        EXPECT_FALSE(result.data.has_value()) << demo;
    }
}

}  // namespace
