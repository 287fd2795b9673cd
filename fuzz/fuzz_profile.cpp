// Any KIVO.INI: at most four recent files, none empty or with blanks at its ends, and what
// it gives, written back as a profile, reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/profile.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const app::Profile p = app::ParseProfile(text);
    Check(p.recentFiles.size() <= 4, "more than four recent files");
    for (const std::string& f : p.recentFiles) {
        Check(!f.empty(), "an empty recent file");
        Check(!Blank(f.front()) && !Blank(f.back()), "a recent file with blanks at an end");
        Check(f.find('\n') == std::string::npos, "a recent file across lines");
    }
    std::string again = "[Recent File List]\n";
    for (size_t i = 0; i < p.recentFiles.size(); ++i)
        again += "File" + std::to_string(i + 1) + "=" + p.recentFiles[i] + "\n";
    again += "[Settings]\nPreviewPages=" + std::to_string(p.previewPages) + "\n";
    const app::Profile q = app::ParseProfile(again);
    Check(q.recentFiles == p.recentFiles, "recent files differ when read back");
    Check(q.previewPages == p.previewPages, "PreviewPages differs when read back");
    return 0;
}
