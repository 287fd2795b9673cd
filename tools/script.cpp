/*
 * Turns an events script into ScriptEvent records and queues them on the headless platform.
 * ReadEventsFile loads the text within a size limit, ParseEvents checks it line by line with
 * ParseKeyName for the keys, and QueueScript hands the events over in time order together with the
 * command line's own answers. The reader and the parser stop at the first fault, return false and
 * put the reason in the caller's error string.
 */
#include "tools/script.h"

#include "fw/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cstdlib>
#include <sstream>


namespace tools {

namespace {

// The whole string has to be the number: from_chars takes no leading space or plus sign, and
// stopping short of the end fails, so "12" passes while "+12", "12ms" and an empty string do not.
bool ParseInt(const std::string& s, long long* out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool ReadEventsFile(const std::string& path, std::string* text, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = "cannot read the events file " + Printable(path) + ": " + why;
        return false;
    };
    // Without O_NONBLOCK, opening a pipe with no writer would wait for one for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    // Zeroed so that st_mode stays 0 when fstat itself fails, which is how the message below tells
    // that case from a file of the wrong type.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Kept before close, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return fail("it is a directory");
        return fail(st.st_mode != 0 ? "it is not a regular file" : std::strerror(err));
    }
    if (uint64_t(st.st_size) > kMaxEventsBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(kMaxEventsBytes >> 20) + " MB");
    }
    // Cleared only after the checks above, so a file refused by them leaves the caller's text as
    // it was; a read that fails later leaves the part read so far.
    text->clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        // It may grow while it is read.
        if (text->size() + size_t(n) > kMaxEventsBytes) {
            ::close(fd);
            return fail("larger than " + std::to_string(kMaxEventsBytes >> 20) + " MB");
        }
        text->append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

std::string Printable(std::string_view text) { return fw::Printable(text, 120); }

// Single letters match in either case and give the same key, without Shift; the other names are
// matched exactly. A null mods is allowed for callers that do not need the modifiers. An unknown
// name returns false and leaves key untouched.
bool ParseKeyName(const std::string& name, fw::Key* key, unsigned* mods) {
    unsigned ignored = 0;
    if (mods == nullptr) mods = &ignored;
    // "shift+NAME": the key with Shift held.
    if (name.rfind("shift+", 0) == 0) {
        // The inner call sets mods to 0 first, so Shift is added after it returns; set earlier, it
        // would be lost.
        if (!ParseKeyName(name.substr(6), key, mods)) return false;
        *mods |= fw::kModShift;
        return true;
    }
    *mods = 0;
    // The ctype functions need a value in the unsigned char range, and a plain char may be
    // negative.
    const unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    if (name.size() == 1 && std::isdigit(first)) {
        *key = fw::KeyAfter(fw::Key::Digit0, first - '0');
        return true;
    }
    if (name.size() == 3 && name.rfind("kp", 0) == 0 && name[2] >= '0' && name[2] <= '9') {
        *key = fw::KeyAfter(fw::Key::Numpad0, name[2] - '0');
        return true;
    }
    if (name.size() == 1 && std::isalpha(first)) {
        *key = fw::KeyAfter(fw::Key::A, std::toupper(first) - 'A');
        return true;
    }
    static const std::pair<const char*, fw::Key> named[] = {
        {"left", fw::Key::Left},   {"right", fw::Key::Right},     {"up", fw::Key::Up},   {"down", fw::Key::Down},
        {"esc", fw::Key::Escape},  {"f1", fw::Key::F1},           {"f10", fw::Key::F10}, {"space", fw::Key::Space},
        {"enter", fw::Key::Enter}, {"numlock", fw::Key::NumLock},
    };
    for (const auto& [n, k] : named) {
        if (name == n) {
            *key = k;
            return true;
        }
    }
    return false;
}

// Reads lines of the form TIME ACTION ARGUMENTS, such as "1500 click 200 300". Events are appended
// to out, so after an error it still holds those from the lines before.
bool ParseEvents(const std::string& text, std::vector<ScriptEvent>* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        *error = "events line " + std::to_string(lineNo) + ": " + what + ": " + Printable(line);
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++lineNo;
        std::istringstream words(line);
        std::string atText, action;
        if (!(words >> atText) || atText[0] == '#') continue;
        long long at = 0;
        // The upper bound, 2147483647, keeps the cast to uint32_t below exact.
        if (!ParseInt(atText, &at) || at < 0 || at > 0x7FFFFFFF) return fail("bad time");
        if (!(words >> action)) return fail("no action");
        ScriptEvent ev;
        ev.at = uint32_t(at);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (action == "key") {
            ev.kind = ScriptEvent::Kind::Key;
            if (args.size() != 1 || !ParseKeyName(args[0], &ev.key, &ev.mods)) return fail("unknown key");
        } else if (action == "click" || action == "rclick") {
            ev.kind = action == "click" ? ScriptEvent::Kind::Click : ScriptEvent::Kind::RightClick;
            long long x = 0, y = 0;
            if (args.size() != 2 || !ParseInt(args[0], &x) || !ParseInt(args[1], &y) || std::llabs(x) > 32767 ||
                std::llabs(y) > 32767) {
                return fail("a click needs X Y");
            }
            ev.pt = gfx::Point{int(x), int(y)};
        } else if (action == "command") {
            ev.kind = ScriptEvent::Kind::Command;
            long long id = 0;
            if (args.size() != 1 || !ParseInt(args[0], &id) || id < 0 || id > 65535) return fail("bad command");
            ev.command = int(id);
        } else if (action == "dialog") {
            if (args.empty() || (args[0] != "ok" && args[0] != "cancel")) return fail("dialog ok|cancel");
            ev.kind = args[0] == "ok" ? ScriptEvent::Kind::DialogOk : ScriptEvent::Kind::DialogCancel;
            for (size_t i = 1; i < args.size(); ++i) {
                // Split at the first equals sign: "a=b=c" gives member a and value b=c, "a=" gives
                // an empty value, and "=5" is refused for want of a name.
                size_t eq = args[i].find('=');
                if (eq == std::string::npos || eq == 0) return fail("dialog fields are MEMBER=VALUE");
                ev.members.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
            }
        } else {
            return fail("unknown action");
        }
        out->push_back(std::move(ev));
    }
    return true;
}

// The command line's dialog answer is queued first, and the answers among the events follow it in
// time order. Their times only order them and are not passed on.
void QueueScript(headless::HeadlessPlatform& platform, const headless::HeadlessPlatform::DialogAnswer& firstDialog,
                 const std::vector<int>& boxAnswers, const std::vector<ScriptEvent>& events) {
    using Answer = headless::HeadlessPlatform::DialogAnswer;
    platform.AddDialogAnswer(firstDialog);
    for (int a : boxAnswers) platform.AddMessageBoxAnswer(a);
    // Ordered once here: the platform keeps its script in time order as it comes.
    std::vector<const ScriptEvent*> ordered;
    ordered.reserve(events.size());
    for (const auto& ev : events) ordered.push_back(&ev);
    // Stable, so events of the same time are queued in the order written: a key and then a click,
    // both at 100, stay that way round.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ScriptEvent* a, const ScriptEvent* b) { return a->at < b->at; });
    for (const ScriptEvent* e : ordered) {
        const ScriptEvent& ev = *e;
        fw::Msg m;
        m.window = headless::HeadlessPlatform::kActiveWindow;
        switch (ev.kind) {
            case ScriptEvent::Kind::Key: platform.AddKey(ev.at, ev.key, ev.mods); continue;
            case ScriptEvent::Kind::DialogOk:
            case ScriptEvent::Kind::DialogCancel:
                // Dialogs are answered in the order they open, whenever that is.
                platform.AddDialogAnswer(Answer{ev.kind == ScriptEvent::Kind::DialogOk, ev.members});
                continue;
            case ScriptEvent::Kind::Click:
            case ScriptEvent::Kind::RightClick: {
                const bool left = ev.kind == ScriptEvent::Kind::Click;
                // One click becomes a press and a release at the same time and point, and the
                // press has to be queued first.
                m.type = left ? fw::MsgType::LButtonDown : fw::MsgType::RButtonDown;
                m.pt = ev.pt;
                platform.AddEvent(ev.at, m);
                m.type = left ? fw::MsgType::LButtonUp : fw::MsgType::RButtonUp;
                platform.AddEvent(ev.at, m);
                continue;
            }
            case ScriptEvent::Kind::Command:
                m.type = fw::MsgType::Command;
                m.wParam = ev.command;
                platform.AddEvent(ev.at, m);
                continue;
        }
    }
}

}  // namespace tools
