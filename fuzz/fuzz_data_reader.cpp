// Any typed text, table or lesson file: a data set read is complete (2 to 100,000 finite
// values with a spread, a group label a value or none), a refusal leaves the set as it was
// and says why, and a lesson read writes back to a lesson that reads the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/data_reader.h"
#include "core/lesson_file.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void CheckRead(bool ok, const core::DataSet& data, const std::string& error) {
    if (!ok) {
        Check(!error.empty(), "a refusal without a reason");
        Check(data.name == "kept" && data.values.size() == 2, "a refusal changed the data set");
        return;
    }
    Check(data.values.size() >= core::kMinDataValues && data.values.size() <= core::kMaxDataValues,
          "a count out of bounds");
    bool spread = false;
    for (double v : data.values) {
        Check(std::isfinite(v), "a value that is not finite");
        spread = spread || v != data.values.front();
    }
    Check(spread, "values without a spread");
    Check(data.groups.empty() || data.groups.size() == data.values.size(), "groups not one a value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the options, the rest is the text.
    const uint8_t mode = bytes[0];
    const std::string text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    core::ReadOptions options;
    options.decimalComma = (mode & 1) != 0;
    if (mode & 2) options.column = "b";
    if (mode & 4) options.groupColumn = "g";
    const core::DataSet before{"kept", {1, 2}, {}};
    for (int reader = 0; reader < 3; ++reader) {
        core::DataSet data = before;
        std::string error;
        bool ok = false;
        if (reader == 0) ok = core::ParseDataText(text, "typed", options, &data, &error);
        if (reader == 1) ok = core::ParseDataTable(text, "table", options, &data, &error);
        if (reader == 2) ok = core::ParseDataAny(text, "any", options, &data, &error);
        CheckRead(ok, data, error);
    }
    core::Lesson lesson;
    std::string error;
    const core::LessonRead read = core::ReadLesson(text, &lesson, &error);
    Check(read != core::LessonRead::Refused || !error.empty(), "a lesson refused without a reason");
    if (read == core::LessonRead::Lesson) {
        const std::string written = core::LessonText(lesson);
        core::Lesson again;
        Check(core::ReadLesson(written, &again, &error) == core::LessonRead::Lesson, "a lesson written does not read");
        Check(core::LessonText(again) == written, "a lesson written reads back otherwise");
        if (lesson.data) CheckRead(true, *lesson.data, {});
    }
    return 0;
}
