#pragma once
#include <string>
#include <vector>

namespace fw {

// What a demonstration window holds as numbers, as a teacher would put it in a
// spreadsheet: named columns (with their units) and one row per item.
struct DataTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // A new row, to be filled with Add.
    DataTable& Row();
    DataTable& Add(double value);
    DataTable& Add(std::string text);
    DataTable& Add(const char* text) { return Add(std::string(text)); }
    DataTable& Add(int value) { return Add(double(value)); }
};

// The shortest text that reads back as the same double, with a dot whatever the locale;
// infinities and NaN as "inf", "-inf" and "nan".
std::string NumberText(double value);

// RFC 4180: comma-separated, CRLF line ends, fields with a comma, quote or line break
// quoted, quotes doubled. The header row first.
std::string ToCsv(const DataTable& table);
// Tab-separated for the clipboard: tabs and line breaks inside fields become spaces.
std::string ToTsv(const DataTable& table);

}  // namespace fw
