#pragma once
#include <optional>
#include <string>

#include "app/catalogue.h"
#include "core/lesson_file.h"
#include "fw/app.h"
#include "fw/document.h"

// Lessons in the windows: what a window keeps when it is saved, and the settings a lesson
// gives a new window in place of its dialog.
namespace app {

// Whether a demonstration keeps a lesson: those whose dialog takes the class's numbers (the
// sampling demonstrations, Bootstrap and the Randomization Test).
bool KeepsLessons(const CatalogueEntry& entry);

// The lesson a window keeps: its demonstration, settings and data once its dialog has been
// answered; none for a window that keeps none (its file is then written empty, as before).
std::optional<core::Lesson> LessonOf(const fw::Frame& frame, const CatalogueEntry& entry);

// A lesson's settings, checked by the demonstration's own dialog as if typed into it: the
// step that gives them to a new window of `kind`, or none with the dialog's reason.
fw::Document::Settings LessonSettings(const core::Lesson& lesson, const CatalogueEntry& entry,
                                      const fw::DocTemplate* kind, std::string* error);

// A lesson's data as the demonstration's dialog shows it: one value a line, or for the
// Randomization Test each value and its group.
std::string LessonDataText(const CatalogueEntry& entry, const core::DataSet& data);

}  // namespace app
