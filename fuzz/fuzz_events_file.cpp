// Any events file: it is taken whole, every event within its ranges, or refused with a
// message that names a line and shows no control character; nothing else happens.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/script.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tools::ScriptEvent> events;
    std::string error;
    using Kind = tools::ScriptEvent::Kind;
    if (tools::ParseEvents(text, &events, &error)) {
        Check(error.empty(), "taken with a message");
        for (const auto& e : events) {
            Check(e.at <= 0x7FFFFFFFu, "a time out of range");
            if (e.kind == Kind::Click || e.kind == Kind::RightClick) {
                Check(e.pt.x >= -32767 && e.pt.x <= 32767 && e.pt.y >= -32767 && e.pt.y <= 32767, "a click off range");
            }
            if (e.kind == Kind::Command) Check(e.command >= 0 && e.command <= 65535, "a command out of range");
            if (e.kind == Kind::Key) Check(e.key != fw::Key::None, "a key without a name");
            for (const auto& [member, value] : e.members) Check(!member.empty(), "a dialog field without a name");
        }
    } else {
        Check(error.rfind("events line ", 0) == 0, "a refusal that names no line");
        for (char c : error) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control character shown");
    }
    return 0;
}
