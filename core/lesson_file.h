#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data_set.h"
#include "core/drawn_shape.h"

// A lesson: a demonstration's settings and the class's data, kept in a document file so that
// it opens ready to run on every machine. The file is JSON (README, "Lesson files"):
//
//   {"kivo-lesson": 1, "demonstration": "central-limit",
//    "settings": {"m_nSamples": 10000, "m_nSampleSize": 10, "m_nShape": 4},
//    "data": {"name": "height", "values": [172, 181.5], "groups": ["f", "m"]},
//    "shape": [0, 1, 3, ...]}
//
// "data", "groups" and "shape" may be left out. A reader takes only the format versions it
// knows; a newer one is refused with a message that says so.
namespace core {

inline constexpr int kLessonFormat = 1;
// A lesson of 100,000 values is about 2 MB; anything much larger is no lesson.
inline constexpr int64_t kMaxLessonBytes = int64_t(32) << 20;

struct Lesson {
    std::string demonstration;  // the render name: "central-limit"
    // The settings dialog's fields by their public names, in the order written.
    std::vector<std::pair<std::string, int64_t>> settings;
    std::optional<DataSet> data;
    std::optional<DrawnShape> shape;
};

std::string LessonText(const Lesson& lesson);

enum class LessonRead { Lesson, NotALesson, Refused };
// Reads a document file's content. An empty file, or one that does not begin as JSON does,
// is NotALesson: it opens as documents always have, with nothing read. A lesson that is cut
// short, from a newer version, or wrong in any field is Refused with the reason.
LessonRead ReadLesson(std::string_view text, Lesson* out, std::string* error);

}  // namespace core
