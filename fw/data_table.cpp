/*
 * Builds a table of text cells row by row and writes it out as CSV or tab-separated text. Numbers
 * become text as they are added, so both outputs carry the same digits. One shared joiner writes
 * the header and then the rows, and takes the separator, line end and cell escaping from its
 * caller.
 */
#include "fw/data_table.h"

#include <charconv>
#include <cmath>

namespace fw {

DataTable& DataTable::Row() {
    rows.emplace_back();
    return *this;
}

DataTable& DataTable::Add(double value) { return Add(NumberText(value)); }

DataTable& DataTable::Add(std::string text) {
    // A cell added before Row() was called opens the first row itself, since back() needs one to
    // exist.
    if (rows.empty()) rows.emplace_back();
    rows.back().push_back(std::move(text));
    return *this;
}

std::string NumberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // to_chars ignores the locale and gives the shortest round-trip form.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

std::string CsvField(const std::string& field) {
    // A plain field goes out as it is. Otherwise it is wrapped in quotes, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string TsvField(std::string field) {
    for (char& c : field) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return field;
}

template <typename Field>
std::string Join(const DataTable& table, char separator, const char* lineEnd, Field field) {
    std::string out;
    // Cells are written as they stand: a row shorter than the header is not padded.
    auto line = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out += separator;
            out += field(cells[i]);
        }
        out += lineEnd;
    };
    line(table.columns);
    for (const auto& row : table.rows) line(row);
    return out;
}

}  // namespace

std::string ToCsv(const DataTable& table) { return Join(table, ',', "\r\n", CsvField); }

std::string ToTsv(const DataTable& table) { return Join(table, '\t', "\n", TsvField); }

}  // namespace fw
