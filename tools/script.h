#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "gfx/geometry.h"

namespace tools {

// One scripted input: at `at` ms after the window was created.
struct ScriptEvent {
    enum class Kind { Key, Click, RightClick, Command, DialogOk, DialogCancel };
    uint32_t at = 0;
    Kind kind = Kind::Key;
    fw::Key key = fw::Key::None;                               // Key
    unsigned mods = 0;                                         // Key: fw::kModShift
    gfx::Point pt{};                                           // Click, RightClick: logical page coordinates
    int command = 0;                                           // Command
    std::vector<std::pair<std::string, std::string>> members;  // DialogOk
};

// Parses an events file: one event a line, "MILLISECONDS ACTION ARGS"; blank lines and
// lines starting with '#' are skipped. Returns false with a message naming the line.
bool ParseEvents(const std::string& text, std::vector<ScriptEvent>* out, std::string* error);
// Reads an events file: a regular file of at most kMaxEventsBytes, opened without waiting
// (a pipe or device is refused, not waited on). False with a message naming the file.
inline constexpr size_t kMaxEventsBytes = 64u << 20;
bool ReadEventsFile(const std::string& path, std::string* text, std::string* error);
// `text` fit to be echoed in a message: control characters as \xNN, at most 120 bytes.
std::string Printable(std::string_view text);
// Parses a key name of the events file ("0"-"9", "kp0"-"kp9", "esc", "f1", "space",
// "enter", "numlock", letters, the arrows "left", "right", "up", "down", and any of them
// as "shift+NAME"); `mods` gets Shift.
bool ParseKeyName(const std::string& name, fw::Key* key, unsigned* mods = nullptr);

// Queues a run's script on the platform before its window opens: the answer to the first
// parameter dialog, the answers to the Yes/No boxes in order, and the timed input, whose
// dialog answers follow the first one. Events at the same time keep their order.
void QueueScript(headless::HeadlessPlatform& platform, const headless::HeadlessPlatform::DialogAnswer& firstDialog,
                 const std::vector<int>& boxAnswers, const std::vector<ScriptEvent>& events);

}  // namespace tools
