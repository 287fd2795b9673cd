/*
 * Carries a class's predictions between text and picture. ClassCsv writes them and ReadClassCsv
 * takes them back, telling the two kinds of file apart by the header alone. Summarise reduces them
 * to one mean centre and spread, which DrawClassPredictions marks below the students' rows and
 * ClassResult puts into words beside the run's own moments. Nothing is kept between calls.
 */
#include "core/class_predictions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/palette.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "gfx/saved_state.h"

namespace core {

namespace {

constexpr const char* kHeader = "centre,spread";

std::string Number(double v) {
    if (std::fabs(v) < 0.005) v = 0.0;
    return fw::Format("%.2f", v);
}

// Numbers in the file as the C locale writes them, whatever the program's language.
std::string Exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Accepts a field only when the whole of it is one finite number: "1.5x" stops strtod before the
// end, and "inf" and "nan" fail the finite test. *out may be written even when the result is
// false.
bool ParseNumber(std::string_view s, double* out) {
    const std::string str(s);
    // Without this an empty field would pass, as strtod stops at once and that is also the
    // string's end.
    if (str.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(str.c_str(), &end);
    return end == str.c_str() + str.size() && std::isfinite(*out);
}

// Keeps empty fields, so "1,,2" gives three and a trailing comma adds an empty last one; the
// callers' size checks rely on that. The views point into the line's own text and last no longer
// than it does.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        out.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

std::string ClassCsv(const std::vector<ClassPrediction>& predictions, bool nicknames, bool oneNumber) {
    std::string out = oneNumber ? "value" : kHeader;
    out += nicknames ? ",nickname\n" : "\n";
    // Nicknames are letters, digits and spaces (the session keeps no others), so no field
    // needs quoting.
    for (const ClassPrediction& p : predictions) {
        // Ten significant digits rather than the two decimals of Number, so that a file read back
        // gives nearly the same picture. The spread of a one-number answer is left out.
        out += oneNumber ? Exact(p.centre) : Exact(p.centre) + "," + Exact(p.spread);
        if (nicknames) out += "," + p.nickname;
        out += "\n";
    }
    return out;
}

std::optional<std::vector<ClassPrediction>> ReadClassCsv(std::string_view text, std::string* error,
                                                         bool* oneNumber) {
    std::vector<ClassPrediction> out;
    bool header = true, withNames = false, one = false;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Moves past the newline; a last line without one leaves text empty and ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        // Files saved with CR LF line ends would otherwise carry the CR into the last field, and
        // neither the header nor a number would match.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped but already counted, so an error names the line as an editor
        // shows it.
        if (line.empty()) continue;
        const std::vector<std::string_view> f = Split(line);
        if (header) {
            header = false;
            // The first field decides the kind of the whole file, and with withNames fixes the
            // number of fields a later line must have.
            one = !f.empty() && f[0] == "value";
            if (one) {
                withNames = f.size() == 2 && f[1] == "nickname";
                if (f.size() > 2 || (f.size() == 2 && !withNames)) {
                    *error = "line 1: the header is not \"value\" (with \",nickname\")";
                    return std::nullopt;
                }
                continue;
            }
            withNames = f.size() == 3 && f[2] == "nickname";
            if (f.size() < 2 || f[0] != "centre" || f[1] != "spread" || (f.size() == 3 && !withNames) || f.size() > 3) {
                *error = "line 1: the header is not \"centre,spread\" (with \",nickname\")";
                return std::nullopt;
            }
            continue;
        }
        ClassPrediction p;
        if (one) {
            if (f.size() != (withNames ? 2u : 1u) || !ParseNumber(f[0], &p.centre)) {
                *error = "line " + std::to_string(lineNo) + ": not a number";
                return std::nullopt;
            }
            if (withNames) p.nickname = std::string(f[1]);
            out.push_back(std::move(p));
            continue;
        }
        if (f.size() != (withNames ? 3u : 2u) || !ParseNumber(f[0], &p.centre) || !ParseNumber(f[1], &p.spread) ||
            p.spread < 0) {
            *error = "line " + std::to_string(lineNo) + ": not a centre and a spread of at least 0";
            return std::nullopt;
        }
        if (withNames) p.nickname = std::string(f[2]);
        out.push_back(std::move(p));
    }
    // Still waiting for a header means that there was no line with text. A header with no lines
    // after it is accepted and gives an empty list.
    if (header) {
        *error = "the file is empty";
        return std::nullopt;
    }
    // Set only on success, so a caller's flag is untouched by a file that was refused.
    if (oneNumber) *oneNumber = one;
    return out;
}

// The class's spread is the mean of the predicted spreads, not how far the centres lie apart: (0,
// 1) and (2, 3) give centre 1 and spread 2. No predictions give zeros, with n = 0 to tell.
ClassSummary Summarise(const std::vector<ClassPrediction>& predictions) {
    ClassSummary s;
    for (const ClassPrediction& p : predictions) {
        ++s.n;
        s.centre += p.centre;
        s.spread += p.spread;
    }
    if (s.n > 0) {
        s.centre /= s.n;
        s.spread /= s.n;
    }
    return s;
}

std::vector<gfx::Point> DrawClassPredictions(gfx::Surface& dc, const ClassLayout& layout,
                                             const std::vector<ClassPrediction>& predictions) {
    std::vector<gfx::Point> marks;
    if (predictions.empty()) return marks;
    const AxisScale& s = layout.prediction.scale;
    const gfx::SavedState saved(dc);
    auto clamp = [&](int x) { return std::clamp(x, s.left, s.right); };
    // Rows three pixels apart; a class larger than the band has rows takes them again.
    const int rows = std::max(1, (layout.bandBottom - layout.bandTop) / 3);
    dc.SelectPen(Palette::PenOf(layout.studentColour));
    for (size_t i = 0; i < predictions.size(); ++i) {
        const ClassPrediction& p = predictions[i];
        // In a band 30 pixels high there are 10 rows, so student 10 shares the first row with
        // student 0.
        const int y = layout.bandTop + int(i % size_t(rows)) * 3 + 1;
        const int c = clamp(s.XOf(p.centre));
        // The bar's ends are clamped one by one, so a spread reaching past the axis is cut at its
        // edge while the centre keeps its own place.
        dc.MoveTo(clamp(s.XOf(p.centre - p.spread)), y);
        dc.LineTo(clamp(s.XOf(p.centre + p.spread)) + 1, y);
        for (int dy : {-1, 0, 1}) {
            dc.MoveTo(c - 1, y + dy);
            dc.LineTo(c + 2, y + dy);
        }
        marks.push_back({c, y});
    }
    // The class's own: the single prediction's marks, wider, in the class's colour.
    const ClassSummary sum = Summarise(predictions);
    // Below the band, so that it hides no student's mark.
    PredictionLayout big = layout.prediction;
    big.markColour = layout.classColour;
    Prediction p;
    // Both flags are set, as the class's mark always has a centre and a spread, even a spread of 0
    // from one-number answers.
    p.centreSet = p.spreadSet = true;
    p.centre = sum.centre;
    p.spread = sum.spread;
    DrawPredictionMarks(dc, big, p);
    const int c = clamp(s.XOf(sum.centre));
    dc.SelectPen(Palette::PenOf(layout.classColour));
    for (int x : {c - 1, c + 2}) {
        dc.MoveTo(x, big.markBottom);
        dc.LineTo(x, big.markTop);
    }
    return marks;
}

// One sentence in three pieces, left to DrawPredictionText to lay out. The plus-minus sign is
// spelt as its two UTF-8 bytes.
std::vector<std::string> ClassResult(const ClassSummary& s, const PredictionLayout& layout, const Moments& m) {
    return {fw::Format("The class predicted %s \xC2\xB1 %s (n = %d);", Number(s.centre).c_str(),
                       Number(s.spread).c_str(), s.n),
            fw::Format("the %s", fw::Tr(layout.resultNoun.c_str())),
            fw::Format("have %s \xC2\xB1 %s.", Number(m.Mean()).c_str(), Number(m.Sd()).c_str())};
}

void DrawClassResult(gfx::Surface& dc, const ClassLayout& layout, const ClassSummary& s, const Moments& m) {
    PredictionLayout l = layout.prediction;
    // The text position is changed in a copy, so the layout's own textTop stays as the caller set
    // it.
    l.textTop = layout.resultTop;
    DrawPredictionText(dc, l, ClassResult(s, l, m), layout.textColour);
}

}  // namespace core
