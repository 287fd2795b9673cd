// The kept font choices against fontconfig's own: starts of a probe program under a
// configuration and font folders of the test's making, each compared with what fc-match
// says under the same environment, as the configuration and the fonts change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// One test runs an ordered table of steps over a single scratch tree that holds the fonts, the
// configuration, a home folder and the kept choices. Each step changes the tree, then the probe
// and fc-match run as separate processes and their answers are compared. The changes stay on disk
// from step to step, so a step's expected result depends on all those before it and the order
// can't be altered freely.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const fs::path kLiberation = "/usr/share/fonts/truetype/liberation";

// Runs the command through the shell and returns what it printed, without trailing newlines. Error
// output is mixed in and the exit status is not looked at, so a failing command shows up as
// unexpected text in the comparison. If the pipe can't be opened the result is empty.
std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return out;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Replaces the whole file and makes missing parent folders first. The stream is a temporary,
// closed at the end of the statement, so the text is written out before the next process starts.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The user's file is included before the extra rules, so its edits are applied first. It may be
// absent, as it is in the early steps.
std::string Config(const std::string& rules, const fs::path& root) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <dir>" +
           (root / "fonts").string() + "</dir>\n  <cachedir>" + (root / "fccache").string() +
           "</cachedir>\n"
           "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n" +
           rules + "</fontconfig>\n";
}

// Arial first, as the probe asks; the weight as fontconfig counts it.
std::string Rule(const char* family) {
    // Prepend inserts the family directly before the matched Arial, not at the head of the list.
    // With Liberation in the user's file and DejaVu in the main one, the list becomes Liberation,
    // DejaVu, Arial, so the file read first wins.
    return std::string("  <match target=\"pattern\"><test name=\"family\"><string>Arial</string></test>"
                       "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>") +
           family + "</string></edit></match>\n";
}

TEST(FontChoices, KeptOnlyWhileTheConfigurationAndFontsAreUnchanged) {
    ASSERT_TRUE(fs::exists(kDejaVu / "DejaVuSans.ttf") && fs::exists(kLiberation / "LiberationSans-Regular.ttf"))
        << "the DejaVu and Liberation fonts are needed";
    ASSERT_EQ(Output("command -v fc-match >/dev/null && echo yes"), "yes") << "fc-match (fontconfig) is needed";
    const fs::path root = kivo::testing::ScratchFolder() / "font-choices";
    fs::create_directories(root / "fonts");
    fs::create_directories(root / "home");
    // The probe and fc-match share this prefix, so both see the same configuration. With the XDG
    // variables unset, the user's configuration is looked for under the scratch HOME and not that
    // of the person running the tests.
    const std::string env = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u FONTCONFIG_PATH "
                            "-u FONTCONFIG_SYSROOT -u FC_LANG HOME='" +
                            (root / "home").string() + "' FONTCONFIG_FILE='" + (root / "conf/fonts.conf").string() +
                            "' KIVO_FONT_CHOICES='" + (root / "cache/choices").string() + "' ";
    const std::string probe = env + "'" KIVO_BINARY_DIR "/tests/kivo_font_probe'";
    // Prints just the path, with no newline, so two answers can be joined by a space and compared
    // with the probe's whole line.
    auto fcMatch = [&](int weight) {
        return Output(env + "fc-match -f '%{file}' 'Arial,Liberation Sans,sans-serif:weight=" + std::to_string(weight) +
                      ":slant=0:scalable=True'");
    };
    auto copy = [&](const fs::path& from, const std::string& to) {
        fs::copy_file(from, root / "fonts" / to, fs::copy_options::overwrite_existing);
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        bool asked;          // fontconfig asked again, rather than the kept choice used
        const char* chosen;  // for Arial: the choices change, so a stale one would show
    };
    // The lambdas only describe the changes; they run in the loop below, one before each probe.
    // The steps without a change follow a refresh, to show that the new choice was kept in its
    // turn.
    const Step steps[] = {
        {"a first start, DejaVu alone",
         [&] {
             WriteFile(root / "conf/fonts.conf", Config("", root));
             copy(kDejaVu / "DejaVuSans.ttf", "DejaVuSans.ttf");
             copy(kDejaVu / "DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf");
         },
         true, "DejaVuSans.ttf"},
        {"nothing changed", [] {}, false, "DejaVuSans.ttf"},
        {"Liberation added to the font folder",
         [&] {
             copy(kLiberation / "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
             copy(kLiberation / "LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf");
         },
         true, "LiberationSans-Regular.ttf"},
        {"nothing changed again", [] {}, false, "LiberationSans-Regular.ttf"},
        {"the configuration prefers DejaVu for Arial",
         [&] { WriteFile(root / "conf/fonts.conf", Config(Rule("DejaVu Sans"), root)); }, true, "DejaVuSans.ttf"},
        {"the user's own configuration, missing before, prefers Liberation",
         [&] {
             WriteFile(root / "home/.config/fontconfig/fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n" +
                           Rule("Liberation Sans") + "</fontconfig>\n");
         },
         true, "LiberationSans-Regular.ttf"},
        {"a font added in a new folder inside the font folder",
         [&] {
             // The expected path stays the same here, and in the later step that writes over a
             // font, so only the word "asked" shows that the change was noticed.
             fs::create_directories(root / "fonts/more");
             fs::copy_file(kDejaVu / "DejaVuSans.ttf", root / "fonts/more/DejaVuSans.ttf");
         },
         true, "LiberationSans-Regular.ttf"},
        {"a chosen font file written over with another face",
         [&] { copy(kDejaVu / "DejaVuSans.ttf", "LiberationSans-Regular.ttf"); }, true, "LiberationSans-Regular.ttf"},
        {"nothing changed at last", [] {}, false, "LiberationSans-Regular.ttf"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const std::string got = Output(probe);
        // The probe's Arial regular and bold are fontconfig's weights 80 and 200.
        const std::string want = fcMatch(80) + " " + fcMatch(200) + (s.asked ? " asked" : " kept");
        EXPECT_EQ(got, want);
        // Agreement with fc-match alone would also hold if a step had no effect on the choice, so
        // the path is checked against a fixed name too. It is cut at the first space, which needs
        // a scratch path without spaces.
        EXPECT_EQ(got.substr(0, got.find(' ')), (root / "fonts" / s.chosen).string());
    }
}

}  // namespace
