// Any translation of the program's kinds of pattern, read from a German catalogue: Format
// reads from the arguments only what the program passes. A translation is used only when it
// takes the same arguments as its message, and never makes a field wider than the bound;
// otherwise the text is the English one. The first byte picks the message, the rest is its
// translation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "fw/format.h"
#include "fw/format_detail.h"
#include "fw/i18n.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

const char* const kMessages[] = {
    "# of samples=%ld", "Mean=%5.2f", "%s: %d of %u", "r = %.*f", "%*d|%-*s|", "%c%lld %zu %hhd %#x %e %g",
};
constexpr size_t kCount = sizeof kMessages / sizeof kMessages[0];

// Each message with arguments of its own types; the same call in either language.
std::string Call(size_t which) {
    switch (which) {
        case 0: return fw::Format("# of samples=%ld", 10000L);
        case 1: return fw::Format("Mean=%5.2f", -2.25);
        case 2: return fw::Format("%s: %d of %u", "Normal", -3, 40u);
        case 3: return fw::Format("r = %.*f", 3, 0.5);
        case 4: return fw::Format("%*d|%-*s|", 6, 42, 4, "ab");
        default:
            return fw::Format("%c%lld %zu %hhd %#x %e %g", 'q', -1LL << 40, size_t(7), static_cast<char>(44), 255u,
                              1e300, 5e-324);
    }
}

// A .mo file of one message.
std::string MoFile(const std::string& id, const std::string& text) {
    std::string out;
    auto word = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i) out += char((w >> (8 * i)) & 0xFF);
    };
    const uint32_t start = 28 + 16;
    for (uint32_t w : {0x950412deu, 0u, 1u, 28u, 36u, 0u, 0u}) word(w);
    word(uint32_t(id.size()));
    word(start);
    word(uint32_t(text.size()));
    word(start + uint32_t(id.size()) + 1);
    return out + id + '\0' + text + '\0';
}

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/kivo-fuzz-catalogue-XXXXXX";
        Check(mkdtemp(pattern) != nullptr, "no scratch folder");
        const std::string dir = pattern;
        Check(std::system(("mkdir -p " + dir + "/de/LC_MESSAGES").c_str()) == 0, "no catalogue folder");
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t which = data[0] % kCount;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));  // a catalogue's text ends at its NUL
    std::string english;
    {
        fw::EnglishTexts plain;
        english = Call(which);
    }
    {
        std::ofstream out(Folder() + "/de/LC_MESSAGES/kivo.mo", std::ios::binary | std::ios::trunc);
        out << MoFile(kMessages[which], text);
    }
    // The word on standard error for each dropped translation would bury the fuzzer's own.
    static const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = ::dup(2);
    ::dup2(quiet, 2);
    fw::SetCatalogueDirectory(Folder());
    fw::SetLanguage("de");
    ::dup2(saved, 2);
    ::close(saved);
    const bool same = fw::detail::ArgumentTypes(kMessages[which]) == fw::detail::ArgumentTypes(text.c_str());
    Check(std::strcmp(fw::Tr(kMessages[which]), same ? text.c_str() : kMessages[which]) == 0,
          "a translation kept or dropped against its arguments");
    const std::string shown = Call(which);
    if (!same) {
        // English words with German numbers: the decimal point alone may differ.
        Check(fw::CNumber(shown) == fw::CNumber(english), "a dropped translation is not the English text");
    } else {
        size_t conversions = 0;
        for (char c : text) conversions += c == '%';
        // Each conversion at most a bounded width or precision and the digits of a double.
        Check(shown.size() <= text.size() + conversions * (2 * 4096 + 400), "a field past its bound");
    }
    fw::SetLanguage("en");
    return 0;
}
