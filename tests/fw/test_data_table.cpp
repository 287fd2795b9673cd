/*
 * Checks how numbers and tables become text. Numbers must read back as the same double and carry a
 * dot whatever the locale; a table goes out as CSV, which quotes awkward cells, or as TSV, which
 * flattens them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "fw/data_table.h"

namespace {

TEST(DataTable, NumbersReadBackAsTheSameDoubleWithADotInAnyLocale) {
    // A locale with a decimal comma, where the system has one.
    const char* const old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer names.
    const std::string saved = old ? old : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Includes the smallest subnormal double and a float product widened to double, which is not
    // the double 0.3.
    const double values[] = {0.1, 1.0 / 3.0, -2.5, 1e-300, 4.9e-324, 123456789.125, 0.0, 1e21, 3.0f * 0.1f};
    for (double v : values) {
        const std::string text = fw::NumberText(v);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // Read back in the C locale: strtod follows the global one.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        if (comma) std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(fw::NumberText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(fw::NumberText(std::nan("")), "nan");
}

TEST(DataTable, CsvQuotesWhatNeedsItAndTsvKeepsOneLineARow) {
    fw::DataTable t;
    t.columns = {"name", "value (units)"};
    t.Row().Add("plain").Add(1.5);
    t.Row().Add("fast, quarter").Add("say \"hi\"");
    t.Row().Add("two\nlines").Add("tab\there");
    // A comma, quote or line break gets the cell quoted, with inner quotes doubled; a tab alone
    // does not. In TSV the break and the tab each become a space.
    EXPECT_EQ(fw::ToCsv(t), "name,value (units)\r\n"
                            "plain,1.5\r\n"
                            "\"fast, quarter\",\"say \"\"hi\"\"\"\r\n"
                            "\"two\nlines\",tab\there\r\n");
    EXPECT_EQ(fw::ToTsv(t), "name\tvalue (units)\n"
                            "plain\t1.5\n"
                            "fast, quarter\tsay \"hi\"\n"
                            "two lines\ttab here\n");
}

}  // namespace
