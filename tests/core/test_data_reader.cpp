/*
 * Checks how text becomes a DataSet, first from strings through the Parse functions, then from
 * real files through ReadDataFile and the plainer ReadTextFile. A call either fills the data and
 * returns true, or returns false with a message, and the tests look for a piece of that message.
 * Several also hold earlier data to see that a refusal keeps it. The last test takes a hand-made
 * list through MomentsOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_reader.h"
#include "core/data_reader_detail.h"
#include "scratch_folder.h"

namespace {

using namespace core;

// One row of the table below. An empty error marks a row that must read, and then values and name
// are compared; otherwise error is looked for inside the message.
struct TextCase {
    const char* what;
    std::string text;
    bool decimalComma;
    std::string column;
    std::vector<double> values;  // expected, when it reads
    std::string name;            // expected name
    std::string error;           // a part of the expected message, when it is refused
};

// Typed, pasted and table text: what reads, and what is refused with which words.
TEST(DataReader, TextAndTablesReadOrSayWhy) {
    const std::vector<TextCase> cases = {
        {"one a line", "1\n2.5\n-3\n", false, "", {1, 2.5, -3}, "typed", ""},
        {"header skipped", "Height\n172\n181.5\n", false, "", {172, 181.5}, "Height", ""},
        {"CRLF, blanks, BOM", "\xEF\xBB\xBF  4 \r\n\r\n 5\r\n+6e1\r\n", false, "", {4, 5, 60}, "typed", ""},
        {"decimal comma in de",
         "Gr\xC3\xB6\xC3\x9F"
         "e\n1,5\n2,25\n3\n",
         true,
         "",
         {1.5, 2.25, 3},
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         ""},
        {"dot in de too", "1.5\n2\n", true, "", {1.5, 2}, "typed", ""},
        {"decimal comma in en", "1\n2,5\n", false, "", {}, "", "Line 2: \"2,5\" has a decimal comma"},
        {"not a number", "x\n1\n2\nabc\n", false, "", {}, "", "Line 4: \"abc\" is not a number"},
        {"NaN", "1\nNaN\n2\n", false, "", {}, "", "Line 2: \"NaN\" is not a finite number"},
        {"infinity", "1\n2\n-inf\n", false, "", {}, "", "Line 3: \"-inf\" is not a finite number"},
        {"too large", "1\n1e400\n", false, "", {}, "", "Line 2: \"1e400\" is too large"},
        {"tiny is zero", "1e-400\n1\n", false, "", {0, 1}, "typed", ""},
        {"thousands separator", "1\n1.234,5\n", true, "", {}, "", "Line 2: \"1.234,5\" is not a number"},
        {"empty", "\n  \n", false, "", {}, "", "There are no numbers"},
        {"header only", "Height\n", false, "", {}, "", "There are no numbers"},
        {"single value", "Height\n7\n", false, "", {}, "", "One value has no spread"},
        {"no spread", "3\n3\n3\n", false, "", {}, "", "no spread"},
        {"two columns pasted", "1\t2\n3\t4\n", false, "", {}, "", "Line 1 holds more than one cell"},
        // Tables.
        {"CSV by header", "id,height,sex\n1,172,f\n2,181.5,m\n", false, "height", {172, 181.5}, "height", ""},
        {"CSV first column", "a,b\n1,2\n3,4\n", false, "", {1, 3}, "a", ""},
        {"header in another case", "ID,Height\n1,7\n2,8\n", false, "height", {7, 8}, "Height", ""},
        {"quoted fields",
         "\"name, full\",\"v\"\n\"Ann \"\"A\"\"\",\"1.5\"\n\"Bo\nB\",2\n",
         false,
         "v",
         {1.5, 2},
         "v",
         ""},
        {"TSV with CRLF and BOM", "\xEF\xBB\xBFx\ty\r\n1\t10\r\n2\t20\r\n", false, "y", {10, 20}, "y", ""},
        {"semicolons with decimal comma", "Wert;Gruppe\n1,5;a\n2,5;b\n", true, "Wert", {1.5, 2.5}, "Wert", ""},
        {"quoted decimal comma", "v,w\n\"1,5\",1\n\"2,5\",2\n", true, "v", {1.5, 2.5}, "v", ""},
        {"empty cells skipped", "a,b\n1,\n,5\n2,6\n", false, "a", {1, 2}, "a", ""},
        {"missing column",
         "a,b\n1,2\n3,4\n",
         false,
         "height",
         {},
         "",
         "There is no column \"height\"; the columns are \"a\", \"b\""},
        {"empty column", "a,b\n1,\n3,\n", false, "b", {}, "", "Column \"b\" has no numbers"},
        {"bad cell names its line", "a,b\n1,2\n\"x\ny\",3\n4,z\n", false, "b", {}, "", "Line 5: \"z\" is not a number"},
        {"unclosed quote", "a,b\n1,\"2\n3,4\n", false, "b", {}, "", "Line 2: a quoted field is not closed"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects these values or this name, so a refusal that had already written part of
        // its result would show.
        DataSet before{"kept", {9, 8}, {}};
        DataSet data = before;
        std::string error;
        ReadOptions options;
        options.decimalComma = c.decimalComma;
        options.column = c.column;
        // "typed" is the fallback name for text without a header: "1\n2.5\n-3\n" comes back as
        // "typed", "Height\n172\n181.5\n" as "Height". A table's name is the header's own
        // spelling, even when the column was asked for in another case.
        const bool ok = ParseDataAny(c.text, "typed", options, &data, &error);
        if (c.error.empty()) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(data.values, c.values);
            EXPECT_EQ(data.name, c.name);
            EXPECT_TRUE(data.groups.empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refusal leaves what was there.
            EXPECT_EQ(data.values, before.values);
            EXPECT_EQ(data.name, before.name);
        }
    }
}

// Four rows give three values. The row "B," has an empty score and is dropped together with its
// group; otherwise the groups would run A, B, B, C and no longer line up with 1, 3, 4.
TEST(DataReader, GroupsComeOnePerValue) {
    ReadOptions options;
    options.column = "score";
    options.groupColumn = "group";
    DataSet data;
    std::string error;
    ASSERT_TRUE(ParseDataTable("group,score\nA,1\nB,\nB,3\n\"C\",4\n", "", options, &data, &error)) << error;
    EXPECT_EQ(data.values, (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(data.groups, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(DataReader, CountLimits) {
    std::string most, over;
    // Equal values would be refused for having no spread, so the numbers cycle through 0 to 96.
    for (size_t i = 0; i < kMaxDataValues; ++i) most += std::to_string(i % 97) + "\n";
    over = most + "5\n";
    DataSet data;
    std::string error;
    ASSERT_TRUE(ParseDataText(most, "n", {}, &data, &error)) << error;
    EXPECT_EQ(data.values.size(), kMaxDataValues);
    DataSet kept = data;
    // One value too many refuses the whole text; it is not cut down to the limit.
    EXPECT_FALSE(ParseDataText(over, "n", {}, &data, &error));
    EXPECT_NE(error.find("more than 100000 values"), std::string::npos) << error;
    EXPECT_EQ(data.values.size(), kept.values.size());
    EXPECT_FALSE(ParseDataTable("v\n" + over, "n", {}, &data, &error));
    EXPECT_NE(error.find("more than 100000 values"), std::string::npos) << error;
}

TEST(DataReader, FilesAreRefusedWithTheirReason) {
    const std::string dir = (kivo::testing::ScratchFolder() / "data-reader").string();
    std::filesystem::create_directories(dir);
    // The stream is a temporary that ends with its statement, so the file is closed before the
    // path is returned. Binary mode keeps line ends as given.
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const std::string good = write("heights.csv", "id;cm\n1;172\n2;181\n");
    const std::string list = write("weights.txt", "70\n80.5\n");
    // The length 7 is needed: built from the bare literal, the string would end at the NUL and
    // leave plain text.
    const std::string binary = write("picture.csv", std::string("v\n1\n\0\x01\x02", 7));
    const std::string utf16 = write("wide.csv", std::string("\xFF\xFEv\0", 4));
    const std::string big = dir + "/big.csv";
    {
        std::ofstream f(big, std::ios::binary);
        f << "v\n1\n2\n";
    }
    // The block above has closed the stream, so this resizes a finished file to one byte over the
    // limit without writing that much by hand.
    std::filesystem::resize_file(big, uintmax_t(kMaxDataFileBytes) + 1);

    struct Case {
        std::string path, column, error;
    } cases[] = {
        {dir + "/none.csv", "", "does not exist"},    {dir, "", "is not a file"},
        {binary, "", "is not a text file"},           {utf16, "", "is UTF-16 text"},
        {big, "", "files of at most 64 MB are read"}, {good, "height", "There is no column \"height\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DataSet data{"kept", {1, 2}, {}};
        std::string error;
        ReadOptions options;
        options.column = c.column;
        EXPECT_FALSE(ReadDataFile(c.path, options, &data, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(data.name, "kept");
    }
    DataSet data;
    std::string error;
    ReadOptions options;
    options.column = "cm";
    ASSERT_TRUE(ReadDataFile(good, options, &data, &error)) << error;
    EXPECT_EQ(data.values, (std::vector<double>{172, 181}));
    EXPECT_EQ(data.name, "cm");
    ASSERT_TRUE(ReadDataFile(list, {}, &data, &error)) << error;
    EXPECT_EQ(data.name, "weights");  // no header: the file's name
}

// The callback appends to the file while ReadTextFileWatched is still reading it, so the bytes
// gathered may no longer match the file. The reader must refuse then, and read the same path
// normally once it is left alone.
TEST(DataReader, AFileChangedWhileReadIsRefused) {
    const std::string path = (kivo::testing::ScratchFolder() / "growing.txt").string();
    std::string text;
    // The text is 20 + 270 + 3600 + 45000 + 120000 = 168890 bytes, for numbers of one to five
    // digits with their line ends.
    for (int i = 0; i < 30000; ++i) text += std::to_string(i) + "\n";  // more than one chunk
    std::ofstream(path, std::ios::binary) << text;
    std::string read, error;
    const bool ok = detail::ReadTextFileWatched(path, kMaxDataFileBytes, &read, &error,
                                                [&] { std::ofstream(path, std::ios::app) << "99\n"; });
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("changed while it was read"), std::string::npos) << error;
    ASSERT_TRUE(ReadTextFile(path, kMaxDataFileBytes, &read, &error)) << error;
    // The exact match also shows that the callback ran once, as a second run would have added
    // another "99\n".
    EXPECT_EQ(read, text + "99\n");
}

TEST(DataReader, MomentsOfAFinitePopulation) {
    // The mean is 40 / 8 = 5. The squared distances add up to 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32,
    // and 32 / 8 = 4 gives sd 2; dividing by 7 would give about 2.14.
    const DataSet data{"d", {2, 4, 4, 4, 5, 5, 7, 9}, {}};
    const DataMoments m = MomentsOf(data);
    EXPECT_DOUBLE_EQ(m.mean, 5.0);
    EXPECT_DOUBLE_EQ(m.sd, 2.0);  // divided by N, not N - 1
    EXPECT_DOUBLE_EQ(m.min, 2.0);
    EXPECT_DOUBLE_EQ(m.max, 9.0);
}

}  // namespace
