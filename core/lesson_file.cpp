/*
 * Writes a lesson as JSON and reads it back, checking each field before it is used. ReadLesson
 * first decides whether the text is a lesson at all, then checks the version, then takes the
 * fields in turn, handing data to ReadData and the shape to ParseShape. Only the parse itself runs
 * inside a try, so a type check has to come before every get, which throws on a value of the wrong
 * type.
 */
#include "core/lesson_file.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data_reader.h"
#include "fw/data_table.h"
#include "fw/format.h"

namespace core {

using nlohmann::json;

std::string LessonText(const Lesson& lesson) {
    // Ordered as written, so that a lesson reads top down: what it is, then its settings.
    nlohmann::ordered_json j;
    j["kivo-lesson"] = kLessonFormat;
    j["demonstration"] = lesson.demonstration;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    for (const auto& [name, value] : lesson.settings) settings[name] = value;
    j["settings"] = settings;
    // Absent parts are left out rather than written as null, which ReadLesson would refuse: it
    // tests only whether the key is there, then expects an object or a list.
    if (lesson.data) {
        nlohmann::ordered_json d;
        d["name"] = lesson.data->name;
        d["values"] = lesson.data->values;
        if (!lesson.data->groups.empty()) d["groups"] = lesson.data->groups;
        j["data"] = d;
    }
    if (lesson.shape) j["shape"] = lesson.shape->heights;
    return j.dump(1) + "\n";
}

namespace {

// Returns false so that a check can set its message and leave in one statement.
bool Refuse(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

bool ReadData(const json& d, DataSet* out, std::string* error) {
    if (!d.is_object() || !d.contains("values") || !d["values"].is_array())
        return Refuse(error, fw::Format("Its data have no list of values."));
    DataSet data;
    if (d.contains("name")) {
        if (!d["name"].is_string()) return Refuse(error, fw::Format("Its data's name is not text."));
        data.name = d["name"].get<std::string>();
    }
    const json& values = d["values"];
    // Checked before the loop, so an oversized list is refused without being copied.
    if (values.size() > kMaxDataValues) {
        return Refuse(error, fw::Format("There are more than %ld values.", long(kMaxDataValues)));
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // The order matters: is_number guards the get<double> after it.
        if (!values[i].is_number() || !std::isfinite(values[i].get<double>())) {
            return Refuse(error, fw::Format("Value %ld of its data is not a finite number.", long(i + 1)));
        }
        data.values.push_back(values[i].get<double>());
    }
    if (d.contains("groups")) {
        const json& groups = d["groups"];
        // Labels pair with values by position, so the counts must match: three values with two
        // labels are refused.
        if (!groups.is_array() || groups.size() != values.size())
            return Refuse(error, fw::Format("Its data need one group label a value."));
        for (const json& g : groups) {
            if (!g.is_string()) return Refuse(error, fw::Format("Its data need one group label a value."));
            data.groups.push_back(g.get<std::string>());
        }
    }
    // The same checks as typed numbers: at least two, and a spread.
    return AcceptDataSet(std::move(data), out, error);
}

}  // namespace

LessonRead ReadLesson(std::string_view text, Lesson* out, std::string* error) {
    size_t first = text.find_first_not_of(" \t\r\n");
    // A byte order mark is not white space, so the search would stop on it; it starts again after
    // those three bytes. The parser skips the mark by itself.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") first = text.find_first_not_of(" \t\r\n", 3);
    if (first == std::string_view::npos || text[first] != '{') return LessonRead::NotALesson;
    json j;
    try {
        // parse_error derives from json::exception, so its handler has to come first. Text that
        // opens with a brace but does not parse is Refused, even though its marker key was never
        // looked for.
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // Cut short: the parser ran out of text before the lesson was complete.
        if (e.byte >= text.size()) {
            *error = fw::Format("The lesson is cut short: the file is incomplete.");
        } else {
            *error = fw::Format("The lesson is not valid JSON (at byte %ld).", long(e.byte));
        }
        return LessonRead::Refused;
    } catch (const json::exception&) {
        // A number beyond a double's range, and the like.
        *error = fw::Format("The lesson holds a number too large to read.");
        return LessonRead::Refused;
    }
    // Valid JSON without the marker key is some other document: it is turned away with no message
    // set.
    if (!j.is_object() || !j.contains("kivo-lesson")) return LessonRead::NotALesson;
    const json& version = j["kivo-lesson"];
    if (!version.is_number_integer() || version.get<int64_t>() < 1) {
        *error = fw::Format("The lesson's format version is not a whole number from 1.");
        return LessonRead::Refused;
    }
    // Tested before the other fields, so that a newer lesson is reported as newer and not as
    // having a bad field.
    if (version.get<int64_t>() > kLessonFormat) {
        *error = fw::Format("The lesson was saved by a newer Kivo (format %ld); this Kivo reads format %d. "
                            "Open it with a newer Kivo.",
                            long(version.get<int64_t>()), kLessonFormat);
        return LessonRead::Refused;
    }
    // Filled here and moved to *out only at the end, so a refusal leaves the caller's lesson as it
    // was.
    Lesson lesson;
    if (!j.contains("demonstration") || !j["demonstration"].is_string()) {
        *error = fw::Format("The lesson names no demonstration.");
        return LessonRead::Refused;
    }
    lesson.demonstration = j["demonstration"].get<std::string>();
    if (j.contains("settings")) {
        const json& s = j["settings"];
        if (!s.is_object()) {
            *error = fw::Format("The lesson's settings are not a list of names and numbers.");
            return LessonRead::Refused;
        }
        // json keeps an object's keys sorted, so the settings arrive in name order whatever the
        // file's order: m_nSampleSize comes before m_nSamples, as a capital S sorts before a small
        // one. Names are not checked here.
        for (const auto& [name, value] : s.items()) {
            // The test is on how the number is written: 10 passes, 10.0 is refused.
            if (!value.is_number_integer()) {
                *error = fw::Format("The lesson's setting %s is not a whole number.", fw::Printable(name, 40).c_str());
                return LessonRead::Refused;
            }
            lesson.settings.emplace_back(name, value.get<int64_t>());
        }
    }
    if (j.contains("data")) {
        DataSet data;
        if (!ReadData(j["data"], &data, error)) return LessonRead::Refused;
        lesson.data = std::move(data);
    }
    if (j.contains("shape")) {
        const json& s = j["shape"];
        std::string heights;
        bool numbers = s.is_array();
        if (numbers) {
            // The list is turned back into the text form, [0, 1, 3] into "0,1,3", so that
            // ParseShape applies the same limits on count and height as it does to any other shape
            // text.
            for (const json& h : s) {
                if (!h.is_number()) numbers = false;
                else heights += (heights.empty() ? "" : ",") + fw::NumberText(h.get<double>());
            }
        }
        DrawnShape shape;
        if (!numbers) {
            *error = fw::Format("The lesson's shape is not a list of heights.");
            return LessonRead::Refused;
        }
        if (!ParseShape(heights, &shape, error)) return LessonRead::Refused;
        lesson.shape = std::move(shape);
    }
    *out = std::move(lesson);
    return LessonRead::Lesson;
}

}  // namespace core
