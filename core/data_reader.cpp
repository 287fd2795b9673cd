/*
 * Turns typed text, pasted columns and CSV or TSV files into a checked DataSet. ParseCell judges
 * the cells for all the parsers; ParseDataText walks single lines, while ParseDataTable and
 * ParseGroupedText first cut the text into records with SplitRecords. ParseDataAny chooses between
 * list and table from the first line that is not blank, and ReadDataFile puts the file reading in
 * front of it. Each parser gathers its values in a local DataSet, and Finish moves that into `out`
 * only after the last check, so a failure leaves the caller's data alone.
 */
#include "core/data_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/data_reader_detail.h"
#include "fw/format.h"
#include "fw/i18n.h"

namespace core {

namespace {

constexpr size_t kShown = 40;  // characters of a cell or a name a message repeats

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // A non-breaking space, as spreadsheets pad numbers.
    while (s.size() >= 2 && s.substr(0, 2) == "\xC2\xA0") s.remove_prefix(2);
    while (s.size() >= 2 && s.substr(s.size() - 2) == "\xC2\xA0") s.remove_suffix(2);
    return s;
}

std::string_view WithoutBom(std::string_view text) {
    // Left in place, the mark would stick to the first cell and turn a leading number into a
    // seeming header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Only A to Z change; the bytes of accented letters pass through, so "Ä" and "ä" stay different
// when FindColumn compares headers.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// What the parse of one cell found.
enum class Cell { Number, Empty, NotNumber, NotFinite, DecimalComma, TooLarge };

// The cell is trimmed and unquoted, screened for foreign characters, converted, and only then
// judged for comma and range. `*value` is written for Cell::Number alone; with every other result
// it keeps what it held.
Cell ParseCell(std::string_view raw, bool decimalComma, double* value) {
    std::string_view s = Trim(raw);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = Trim(s.substr(1, s.size() - 2));
    if (s.empty()) return Cell::Empty;
    std::string text(s);
    const size_t comma = text.find(',');
    // A single comma without any dot is tried as the decimal sign whatever the language, so "1,5"
    // can be recognised as a number and refused later as DecimalComma rather than NotNumber.
    // "1.234,5" and "1,234,567" keep their commas and fail the character screen below.
    const bool oneComma = comma != std::string::npos && text.find(',', comma + 1) == std::string::npos &&
                          text.find('.') == std::string::npos;
    if (oneComma) text[comma] = '.';
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a leading minus but no plus, so one plus is stepped over. In "+-5" it
    // is kept, which makes the conversion fail instead of reading -5.
    if (*begin == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+') ++begin;
    // Digits, signs, a point and an exponent only (the page's from_chars is strtod, which
    // would take hexadecimal too); the words for infinities and NaN are named as such.
    if (std::string_view(begin, size_t(end - begin)).find_first_not_of("0123456789+-.eE") != std::string_view::npos) {
        std::string word = Lower(std::string_view(begin, size_t(end - begin)));
        if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.erase(0, 1);
        const bool named = word == "nan" || word == "inf" || word == "infinity";
        return named && !oneComma ? Cell::NotFinite : Cell::NotNumber;
    }
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // The conversion has to use up the whole cell: "1.5-2" stops at the minus and is no number. An
    // out-of-range result goes on, since its characters do form a number and only its size is in
    // question.
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Cell::NotNumber;
    // A decimal comma is refused where the language writes a point, with its own reason.
    if (oneComma && !decimalComma) return Cell::DecimalComma;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: too large, or so small that it is zero.
        const size_t e = text.find_first_of("eE");
        // With an exponent its sign decides: 1e-400 becomes 0, 1e400 is too large. Without one, a
        // first nonzero digit behind the point means tiny. If there is no point either, find gives
        // npos, which no position exceeds, so a very long run of digits counts as too large.
        const bool tiny = e != std::string::npos ? e + 1 < text.size() && text[e + 1] == '-'
                                                 : text.find_first_of("123456789") > text.find('.');
        if (!tiny) return Cell::TooLarge;
        v = 0.0;
    }
    if (!std::isfinite(v)) return Cell::NotFinite;
    *value = v;
    return Cell::Number;
}

// The message for a cell that is not a number, naming its line.
std::string CellError(Cell kind, size_t line, std::string_view cell) {
    const std::string shown = fw::Printable(Trim(cell), kShown);
    switch (kind) {
        case Cell::NotFinite: return fw::Format("Line %ld: \"%s\" is not a finite number.", long(line), shown.c_str());
        case Cell::DecimalComma:
            return fw::Format("Line %ld: \"%s\" has a decimal comma; write a decimal point.", long(line),
                              shown.c_str());
        case Cell::TooLarge: return fw::Format("Line %ld: \"%s\" is too large.", long(line), shown.c_str());
        // Cell::Empty can arrive here too: a pasted line holding just a pair of quotes is not
        // blank, yet its cell is empty.
        default: return fw::Format("Line %ld: \"%s\" is not a number.", long(line), shown.c_str());
    }
}

// Whether a first line reads as a header: not a number, nor a word for one.
bool LooksLikeHeader(std::string_view line, bool decimalComma) {
    double v = 0.0;
    // Only NotNumber can be a header. A first line such as "1e400", or "1,5" where a point is
    // expected, is a spoilt value and has to reach the user as an error, not vanish into the name.
    if (ParseCell(line, decimalComma, &v) != Cell::NotNumber) return false;
    const std::string s = Lower(Trim(line));
    return s != "nan" && s != "-nan" && s != "inf" && s != "-inf" && s != "infinity" && s != "-infinity";
}

// The count and the spread checked, and the data set taken only then.
bool Finish(DataSet&& data, DataSet* out, std::string* error) {
    // The checks run from the most specific case to the general one: an empty set and a single
    // value would both pass as "all equal" below and get a misleading message.
    if (data.values.empty()) {
        *error = fw::Format("There are no numbers.");
        return false;
    }
    if (data.values.size() < kMinDataValues) {
        *error = fw::Format("One value has no spread: give at least two.");
        return false;
    }
    if (std::all_of(data.values.begin(), data.values.end(), [&](double v) { return v == data.values.front(); })) {
        *error = fw::Format("All the values are equal: there is no spread.");
        return false;
    }
    *out = std::move(data);
    return true;
}

// The parsers pass the count as it would be after the next value, so value 100,001 is refused
// before it is stored and a long input stops early.
bool TooMany(size_t count, std::string* error) {
    if (count <= kMaxDataValues) return false;
    *error = fw::Format("There are more than %ld values.", long(kMaxDataValues));
    return true;
}

// The lines of a text, CRLF or LF, with their numbers from 1.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    size_t line = 1, start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (!f(line, l)) return;
        if (end == text.size()) return;
        start = end + 1;
        ++line;
    }
}

// One record of a table and the line it starts on.
struct Record {
    // Blank lines and line breaks inside quotes make this differ from the record's index, so error
    // messages must use it.
    size_t line = 0;
    // A quoted field keeps one outer pair of quotes, with doubled quotes inside already reduced to
    // one; ParseCell and HeaderText take that pair off.
    std::vector<std::string> fields;
};

// RFC 4180 records: quoted fields may hold separators, doubled quotes and line breaks.
bool SplitRecords(std::string_view text, char sep, std::vector<Record>* records, std::string* error) {
    // `i` only moves forward, and `line` counts every line feed passed, inside quotes or out.
    // Records found before an error stay in `records`, so callers use them only after true.
    size_t line = 1, i = 0;
    const size_t n = text.size();
    while (i < n) {
        Record r;
        r.line = line;
        std::string field;
        bool quotedField = false;
        for (;;) {
            // A quote opens a quoted field only when nothing but blanks stands before it in the
            // field; in 5" it is ordinary text.
            if (i < n && text[i] == '"' && Trim(field).empty()) {
                // A quoted field: up to its closing quote.
                const size_t opened = line;
                // Drops the blanks that stood before the opening quote.
                field.clear();
                ++i;
                for (;;) {
                    if (i >= n) {
                        *error = fw::Format("Line %ld: a quoted field is not closed.", long(opened));
                        return false;
                    }
                    if (text[i] == '"') {
                        // A doubled quote stands for one: "a""b" yields a"b and the field stays
                        // open.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Counted here as well, or the records after a multi-line field would be
                    // reported with too low a line number.
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
                quotedField = true;
                // Blanks after the closing quote are allowed.
                while (i < n && (text[i] == ' ' || text[i] == '\t') && text[i] != sep) ++i;
            }
            // A carriage return ends the record only before a line feed or at the end of the text;
            // elsewhere it is kept as part of the field.
            if (i >= n || text[i] == '\n' || (text[i] == '\r' && (i + 1 >= n || text[i + 1] == '\n'))) {
                // The quotes go back on so that a record holding only "" does not look blank and
                // get skipped below.
                r.fields.push_back(quotedField ? '"' + field + '"' : field);
                if (i < n && text[i] == '\r') ++i;
                if (i < n) ++i;
                ++line;
                break;
            }
            if (text[i] == sep) {
                r.fields.push_back(quotedField ? '"' + field + '"' : field);
                field.clear();
                quotedField = false;
                // The loop goes on even at the end of the text, so "7," yields two fields, the
                // second empty.
                ++i;
                continue;
            }
            if (quotedField) {
                *error = fw::Format("Line %ld: text after a quoted field's closing quote.", long(line));
                return false;
            }
            field += text[i++];
        }
        // Blank lines between records are skipped.
        if (!(r.fields.size() == 1 && Trim(r.fields[0]).empty())) records->push_back(std::move(r));
    }
    return true;
}

// A header's own text: its quotes removed.
std::string HeaderText(std::string_view field) {
    // Blanks outside the quotes go, those inside stay part of the name.
    std::string_view s = Trim(field);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// The separator a table's first line uses, or 0 for none.
char SeparatorOf(std::string_view firstLine) {
    // A doubled quote flips this twice, so it leaves the state as it was.
    bool quoted = false;
    size_t tabs = 0, semis = 0, commas = 0;
    for (char c : firstLine) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        tabs += c == '\t';
        semis += c == ';';
        commas += c == ',';
    }
    // The order settles lines with several candidates: in "1,5;2,5" the semicolon separates and
    // the commas are decimal signs.
    if (tabs > 0) return '\t';
    if (semis > 0) return ';';
    if (commas > 0) return ',';
    return 0;
}

// The first line that is not blank, or an empty view when there is none, for which SeparatorOf
// then returns 0.
std::string_view FirstLine(std::string_view text) {
    std::string_view first;
    ForEachLine(text, [&](size_t, std::string_view l) {
        if (Trim(l).empty()) return true;
        first = l;
        return false;
    });
    return first;
}

// The exact spelling is searched through all headers before case is ignored, so with columns "X"
// and "x" each can be chosen. Among equal headers the leftmost wins; -1 means no match.
int FindColumn(const std::vector<std::string>& headers, const std::string& wanted) {
    for (size_t i = 0; i < headers.size(); ++i)
        if (headers[i] == Trim(wanted)) return int(i);
    for (size_t i = 0; i < headers.size(); ++i)
        if (Lower(headers[i]) == Lower(Trim(wanted))) return int(i);
    return -1;
}

std::string ColumnList(const std::vector<std::string>& headers) {
    std::string list;
    // At most twelve names are listed, so a wide sheet does not flood the message.
    for (size_t i = 0; i < headers.size() && i < 12; ++i) {
        if (i > 0) list += ", ";
        list += "\"" + fw::Printable(headers[i], kShown) + "\"";
    }
    if (headers.size() > 12) list += ", ...";
    return list;
}

}  // namespace

bool AcceptDataSet(DataSet data, DataSet* out, std::string* error) {
    if (TooMany(data.values.size(), error)) return false;
    return Finish(std::move(data), out, error);
}

bool ParseDataNumber(std::string_view cell, bool decimalComma, double* value, std::string* why) {
    const Cell kind = ParseCell(cell, decimalComma, value);
    if (kind == Cell::Number) return true;
    if (why != nullptr) {
        *why = kind == Cell::Empty ? fw::Format("There are no numbers.") : CellError(kind, 1, cell);
    }
    return false;
}

bool ParseDataText(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                   std::string* error) {
    text = WithoutBom(text);
    DataSet data;
    data.name = name;
    // `first` marks the first line that is not blank, the only one allowed to be a header; `ok`
    // carries a failure out of the lambda.
    bool first = true, ok = true;
    ForEachLine(text, [&](size_t line, std::string_view l) {
        if (Trim(l).empty()) return true;
        const bool isFirst = first;
        first = false;
        // Tested on the trimmed line, so a tab at either end does not count as a second cell.
        if (Trim(l).find('\t') != std::string_view::npos) {
            *error = fw::Format("Line %ld holds more than one cell: copy a single column.", long(line));
            // The assignment both records the failure and returns the false that stops
            // ForEachLine.
            return ok = false;
        }
        double v = 0.0;
        const Cell kind = ParseCell(l, options.decimalComma, &v);
        if (kind == Cell::Number) {
            if (TooMany(data.values.size() + 1, error)) return ok = false;
            data.values.push_back(v);
            return true;
        }
        if (isFirst && LooksLikeHeader(l, options.decimalComma)) {
            data.name = HeaderText(l);
            return true;
        }
        *error = CellError(kind, line, l);
        return ok = false;
    });
    return ok && Finish(std::move(data), out, error);
}

bool ParseDataTable(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                    std::string* error) {
    text = WithoutBom(text);
    const char sep = SeparatorOf(FirstLine(text));
    std::vector<Record> records;
    // Without a separator a tab is passed, although the first line has none outside quotes; the
    // first record is then one field and a one-column file works too.
    if (!SplitRecords(text, sep == 0 ? '\t' : sep, &records, error)) return false;
    if (records.empty()) {
        *error = fw::Format("There are no numbers.");
        return false;
    }
    std::vector<std::string> headers;
    // The first record is always taken as the header here, even if it holds numbers; telling a
    // list from a table is ParseDataAny's part.
    for (const std::string& f : records.front().fields) headers.push_back(HeaderText(f));
    int column = 0;
    if (!options.column.empty()) {
        column = FindColumn(headers, options.column);
        if (column < 0) {
            *error = fw::Format("There is no column \"%s\"; the columns are %s.",
                                fw::Printable(options.column, kShown).c_str(), ColumnList(headers).c_str());
            return false;
        }
    }
    int groupColumn = -1;
    if (!options.groupColumn.empty()) {
        groupColumn = FindColumn(headers, options.groupColumn);
        if (groupColumn < 0) {
            *error = fw::Format("There is no column \"%s\"; the columns are %s.",
                                fw::Printable(options.groupColumn, kShown).c_str(), ColumnList(headers).c_str());
            return false;
        }
    }
    DataSet data;
    data.name = headers[size_t(column)].empty() ? name : headers[size_t(column)];
    for (size_t r = 1; r < records.size(); ++r) {
        const Record& rec = records[r];
        // A row too short to reach the column counts as a missing value, like an empty cell.
        if (size_t(column) >= rec.fields.size()) continue;
        double v = 0.0;
        const Cell kind = ParseCell(rec.fields[size_t(column)], options.decimalComma, &v);
        if (kind == Cell::Empty) continue;
        if (kind != Cell::Number) {
            *error = CellError(kind, rec.line, rec.fields[size_t(column)]);
            return false;
        }
        if (TooMany(data.values.size() + 1, error)) return false;
        data.values.push_back(v);
        if (groupColumn >= 0) {
            // A label is added for every value, empty if the row is too short, so that groups[i]
            // keeps belonging to values[i].
            data.groups.push_back(size_t(groupColumn) < rec.fields.size() ? HeaderText(rec.fields[size_t(groupColumn)])
                                                                          : std::string());
        }
    }
    // Checked ahead of Finish because the message can still name the column here.
    if (data.values.empty()) {
        *error = fw::Format("Column \"%s\" has no numbers.", fw::Printable(headers[size_t(column)], kShown).c_str());
        return false;
    }
    return Finish(std::move(data), out, error);
}

bool ParseDataAny(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                  std::string* error) {
    const std::string_view first = FirstLine(WithoutBom(text));
    // A table has a header row: a line of cells of which one at least is not a number.
    const char sep = SeparatorOf(first);
    bool table = false;
    if (sep != 0) {
        std::vector<Record> head;
        std::string ignored;
        // One split line is enough to decide, and an error in it is ignored because the chosen
        // parser meets it again and reports it. "Height,Weight" makes a table; "1,5" splits into
        // two numbers, stays a list, and is then read whole as a decimal comma.
        if (SplitRecords(first, sep, &head, &ignored) && !head.empty() && head.front().fields.size() > 1) {
            for (const std::string& f : head.front().fields) {
                double v = 0.0;
                if (ParseCell(f, options.decimalComma, &v) == Cell::NotNumber && LooksLikeHeader(f, false))
                    table = true;
            }
        }
    }
    // A column asked for by name needs a header, so that choice forces the table parser.
    if (table || !options.column.empty()) return ParseDataTable(text, name, options, out, error);
    return ParseDataText(text, name, options, out, error);
}

bool ParseGroupedText(std::string_view text, const std::string& name, const ReadOptions& options, DataSet* out,
                      std::string* error) {
    text = WithoutBom(text);
    const char sep = SeparatorOf(FirstLine(text));
    std::vector<Record> records;
    if (!SplitRecords(text, sep == 0 ? '\t' : sep, &records, error)) return false;
    if (records.empty()) {
        *error = fw::Format("There are no numbers.");
        return false;
    }
    double v = 0.0;
    const std::string& firstCell = records.front().fields.front();
    // The first cell alone decides whether the first record is a header; a numeric one makes that
    // record data.
    const bool header = ParseCell(firstCell, options.decimalComma, &v) == Cell::NotNumber &&
                        LooksLikeHeader(firstCell, options.decimalComma);
    // Without names chosen, the value is in the first column and its group in the second.
    int column = 0, groupColumn = 1;
    DataSet data;
    data.name = name;
    if (header) {
        std::vector<std::string> headers;
        for (const std::string& f : records.front().fields) headers.push_back(HeaderText(f));
        // Both choices go through the same lookup: each pair joins the wanted name to the index it
        // replaces, and an empty name leaves the default.
        for (auto [wanted, index] : {std::pair{&options.column, &column}, std::pair{&options.groupColumn, &groupColumn}}) {
            if (wanted->empty()) continue;
            *index = FindColumn(headers, *wanted);
            if (*index < 0) {
                *error = fw::Format("There is no column \"%s\"; the columns are %s.",
                                    fw::Printable(*wanted, kShown).c_str(), ColumnList(headers).c_str());
                return false;
            }
        }
        if (!headers[size_t(column)].empty()) data.name = headers[size_t(column)];
    } else if (!options.column.empty() || !options.groupColumn.empty()) {
        *error = fw::Format("Line 1 is no header: there are no columns to choose by name.");
        return false;
    }
    for (size_t r = header ? 1 : 0; r < records.size(); ++r) {
        const Record& rec = records[r];
        // Without a header the two cells are all a line holds: a third is a slip of the separator.
        if (!header && rec.fields.size() > 2) {
            *error = fw::Format("Line %ld holds more than two cells: give a value and its group.", long(rec.line));
            return false;
        }
        const std::string cell = size_t(column) < rec.fields.size() ? rec.fields[size_t(column)] : std::string();
        const Cell kind = ParseCell(cell, options.decimalComma, &v);
        // Tested before the group, so a row without a value is skipped whether or not it has a
        // label.
        if (kind == Cell::Empty) continue;
        if (kind != Cell::Number) {
            *error = CellError(kind, rec.line, cell);
            return false;
        }
        const std::string group =
            size_t(groupColumn) < rec.fields.size() ? HeaderText(rec.fields[size_t(groupColumn)]) : std::string();
        // This also catches a row too short to reach the group column.
        if (group.empty()) {
            *error = fw::Format("Line %ld: the value has no group; give a value and its group.", long(rec.line));
            return false;
        }
        if (TooMany(data.values.size() + 1, error)) return false;
        data.values.push_back(v);
        data.groups.push_back(group);
    }
    return Finish(std::move(data), out, error);
}

namespace detail {

bool ReadTextFileWatched(const std::string& path, int64_t maxBytes, std::string* text, std::string* error,
                         const std::function<void()>& afterFirstChunk) {
    namespace fs = std::filesystem;
    const std::string shown = fw::Printable(path, 60);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        *error = fw::Format("%s does not exist.", shown.c_str());
        return false;
    }
    // A folder or a pipe: a pipe would wait for a writer.
    if (!fs::is_regular_file(status)) {
        *error = fw::Format("%s is not a file.", shown.c_str());
        return false;
    }
    // Size and time are noted before the file is opened, to be compared with the state after the
    // last read.
    const uintmax_t size = fs::file_size(path, ec);
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) {
        *error = fw::Format("%s could not be read.", shown.c_str());
        return false;
    }
    // Refused before any byte is loaded; 1048576 turns bytes into the MB shown.
    if (size > uintmax_t(maxBytes)) {
        *error = fw::Format("%s is %.1f MB; files of at most %.0f MB are read.", shown.c_str(),
                            double(size) / 1048576.0, double(maxBytes) / 1048576.0);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = fw::Format("%s could not be opened.", shown.c_str());
        return false;
    }
    std::string bytes;
    char chunk[65536];
    bool first = true;
    // Read to its end, not to its size: a file growing meanwhile is noticed.
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, size_t(in.gcount()));
        if (first && afterFirstChunk) afterFirstChunk();
        first = false;
        // Stops a file that keeps growing from filling memory; the size comparison below then
        // refuses it.
        if (bytes.size() > size_t(maxBytes)) break;
    }
    if (in.bad()) {
        *error = fw::Format("%s could not be read.", shown.c_str());
        return false;
    }
    const uintmax_t sizeAfter = fs::file_size(path, ec);
    const bool sameTime = !ec && fs::last_write_time(path, ec) == written && !ec;
    // Three signs of a change are compared: the bytes received, the size now, and the write time,
    // which also shows a rewrite of equal length.
    if (bytes.size() != size || sizeAfter != size || !sameTime) {
        *error = fw::Format("%s changed while it was read; try again.", shown.c_str());
        return false;
    }
    // Must come before the search for zero bytes: UTF-16 stores plain letters with a zero byte
    // each, and the user would get the less helpful message.
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        *error = fw::Format("%s is UTF-16 text; save it as UTF-8.", shown.c_str());
        return false;
    }
    if (bytes.find('\0') != std::string::npos) {
        *error = fw::Format("%s is not a text file.", shown.c_str());
        return false;
    }
    *text = std::move(bytes);
    return true;
}

}  // namespace detail

bool ReadTextFile(const std::string& path, int64_t maxBytes, std::string* text, std::string* error) {
    return detail::ReadTextFileWatched(path, maxBytes, text, error, {});
}

bool ReadDataFile(const std::string& path, const ReadOptions& options, DataSet* out, std::string* error) {
    std::string text;
    // These messages already name the path, so only the parser's reason gets it as a prefix below.
    if (!ReadTextFile(path, kMaxDataFileBytes, &text, error)) return false;
    // For "data/heights.csv" this is "heights"; a header found by the parser replaces it.
    const std::string name = std::filesystem::path(path).stem().string();
    std::string why;
    if (!ParseDataAny(text, name, options, out, &why)) {
        *error = fw::Printable(path, 60) + ": " + why;
        return false;
    }
    return true;
}

DataMoments MomentsOf(const DataSet& data) {
    DataMoments m;
    // An empty set returns all zeros, which avoids front() on nothing and a division by zero.
    if (data.values.empty()) return m;
    double sum = 0.0;
    m.min = m.max = data.values.front();
    for (double v : data.values) {
        sum += v;
        m.min = std::min(m.min, v);
        m.max = std::max(m.max, v);
    }
    const double n = double(data.values.size());
    m.mean = sum / n;
    double ss = 0.0;
    // A second pass, since the deviations need the finished mean. For 2, 4, 6 the mean is 4, the
    // squares add up to 8, and sd is the root of 8/3, about 1.63.
    for (double v : data.values) ss += (v - m.mean) * (v - m.mean);
    m.sd = std::sqrt(ss / n);
    return m;
}

}  // namespace core
