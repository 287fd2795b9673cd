#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_set.h"

// Reading the class's own numbers: typed or pasted text, and CSV or TSV files. Every reader
// either fills its data set completely or leaves it as it was and says why, naming the line.
namespace core {

inline constexpr size_t kMinDataValues = 2;  // one value has no spread
inline constexpr size_t kMaxDataValues = 100000;
// A file larger than this is refused before it is read: 100,000 rows of a wide sheet fit.
inline constexpr int64_t kMaxDataFileBytes = int64_t(64) << 20;

struct ReadOptions {
    // The decimal comma of German and Spanish is taken besides the dot.
    bool decimalComma = false;
    // The column of a table by its header; empty takes the first.
    std::string column;
    // A column of group labels, one a value; empty for none.
    std::string groupColumn;
};

// One number as a person types it: blanks around it, a dot (or with `decimalComma` a comma)
// as the decimal sign, an exponent; NaN and infinities are refused. False with the reason.
bool ParseDataNumber(std::string_view cell, bool decimalComma, double* value, std::string* why);

// Typed or pasted text: one number a line, or a column copied from a spreadsheet, whose
// first line may be its header (it becomes the name). Blank lines are skipped. `name` is
// used when there is no header.
bool ParseDataText(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                   std::string* error);

// A CSV (comma or semicolon) or TSV table with a header row: quoted fields, a UTF-8 byte
// order mark, CRLF. Empty cells of the column are missing values and skipped.
bool ParseDataTable(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                    std::string* error);

// Either of the two, by the text: a table when its first line holds a separator.
bool ParseDataAny(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                  std::string* error);

// Two columns, each value and its group, pasted from a spreadsheet (tab) or written with
// commas or semicolons. A first line whose value cell is not a number is a header: it names
// the data, and `column` and `groupColumn` may then choose the columns by it (default the
// first two). Empty value cells are missing values; a value needs its group.
bool ParseGroupedText(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                      std::string* error);

// A whole file's bytes, refused when it is not a regular file, larger than `maxBytes`, not
// text, or changed while it was read.
bool ReadTextFile(const std::string& path, int64_t maxBytes, std::string* text, std::string* error);

// A data file: its bytes read as above and parsed as a table or a list; its name is the
// column's header, or the file's name without its folder and extension.
bool ReadDataFile(const std::string& path, const ReadOptions& options, DataSet* out, std::string* error);

// The checks every reader makes of what it read: 2 to 100,000 values with a spread. Takes
// `data` into `out`, or leaves `out` as it was and says why.
bool AcceptDataSet(DataSet data, DataSet* out, std::string* error);

// The moments the demonstrations use: the mean and the standard deviation of the values as
// a finite population (divided by N), and their range.
struct DataMoments {
    double mean = 0.0, sd = 0.0, min = 0.0, max = 0.0;
};
DataMoments MomentsOf(const DataSet& data);

}  // namespace core
