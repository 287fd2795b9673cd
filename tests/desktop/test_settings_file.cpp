// Kivo's own settings file beside KIVO.INI: read like the profile (no blocking, a size limit,
// defaults on trouble), written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/profile.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Removes what an earlier run left before making the folder again; the tests below list their
// folders and would count old files.
fs::path Fresh(const std::string& name) {
    const fs::path p = kivo::testing::ScratchFolder() / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsFile, LivesBesideTheProfile) {
    // Only the last part of the path is exchanged. A bare file name stays bare, with no folder put
    // before it.
    EXPECT_EQ(app::SettingsPath("/home/t/.config/kivo/KIVO.INI"), "/home/t/.config/kivo/kivo-settings.ini");
    EXPECT_EQ(app::SettingsPath("KIVO.INI"), "kivo-settings.ini");
}

TEST(SettingsFile, ParsesWhatItWritesAndWhatAPersonMightType) {
    // All eight combinations go out as text and back, so a switch that is dropped, or stored under
    // another's key, shows up as a difference.
    for (bool contrast : {false, true}) {
        for (bool aids : {false, true}) {
            for (bool fixed : {false, true}) {
                app::Settings s;
                s.highContrast = contrast;
                s.teachingAids = aids;
                s.fixedScale = fixed;
                EXPECT_EQ(app::ParseSettings(app::SettingsText(s)), s);
            }
        }
    }
    // From here on, hand-written text: a key sets its own switch and leaves the others at their
    // defaults, and counts only under [View].
    EXPECT_TRUE(app::ParseSettings("[View]\nTeachingAids=1\n").teachingAids);
    EXPECT_FALSE(app::ParseSettings("[View]\nTeachingAids=1\n").highContrast);
    EXPECT_FALSE(app::ParseSettings("[Other]\nTeachingAids=1\n").teachingAids);
    EXPECT_TRUE(app::ParseSettings("[View]\nFixedScale=1\n").fixedScale);
    EXPECT_FALSE(app::ParseSettings("[View]\nFixedScale=1\n").teachingAids);
    EXPECT_FALSE(app::ParseSettings("[View]\nTeachingAids=1\n").fixedScale);
    // Section and key are found in any letter case, with spaces around the key and value and with
    // CR LF line ends.
    EXPECT_TRUE(app::ParseSettings("[view]\r\n  highcontrast = 1 \r\n").highContrast);
    EXPECT_FALSE(app::ParseSettings("[View]\nHighContrast=0\n").highContrast);
    EXPECT_FALSE(app::ParseSettings("[Other]\nHighContrast=1\n").highContrast);
    // A word is not taken for a 1: the switch stays off.
    EXPECT_FALSE(app::ParseSettings("[View]\nHighContrast=yes\n").highContrast);
    EXPECT_FALSE(app::ParseSettings("").highContrast);
}

TEST(SettingsFile, WritingReplacesTheOldFileWholeAndLeavesNothingBehind) {
    const fs::path dir = Fresh("settings-write") / "made" / "kivo";
    const std::string path = (dir / "kivo-settings.ini").string();
    app::Settings on;
    on.highContrast = true;
    std::string problem;
    ASSERT_TRUE(app::WriteSettings(path, on, &problem)) << problem;  // the folders made too
    EXPECT_EQ(Slurp(path), app::SettingsText(on));
    ASSERT_TRUE(app::WriteSettings(path, app::Settings{}, &problem)) << problem;
    EXPECT_EQ(app::ReadSettings(path), app::Settings{});
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kivo-settings.ini"});
}

TEST(SettingsFile, WhatCannotBeWrittenIsReportedAndLeavesNoTemporaryFile) {
    const fs::path dir = Fresh("settings-unwritable");
    // A folder where the file should be (the rename fails), and a file where the folder
    // should be (the temporary file cannot be made): root cannot write either.
    fs::create_directories(dir / "kivo-settings.ini");
    std::ofstream(dir / "plain") << "x";
    for (const fs::path& path : {dir / "kivo-settings.ini", dir / "plain" / "kivo-settings.ini"}) {
        // A fresh string for each path, so that the second failure cannot pass with the first
        // one's message.
        std::string problem;
        EXPECT_FALSE(app::WriteSettings(path.string(), app::Settings{true}, &problem)) << path;
        EXPECT_FALSE(problem.empty());
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kivo-settings.ini", "plain"}));
    // The listing above does not look inside the folder that stands in the file's place; this
    // shows that nothing was written into it.
    EXPECT_TRUE(fs::is_empty(dir / "kivo-settings.ini"));
}

TEST(SettingsFile, AReadOnlyFileIsKeptAndALinkStaysALink) {
    const fs::path dir = Fresh("settings-kept");
    const std::string before = app::SettingsText(app::Settings{});
    // Read-only by its mode: refused, even for a user whom permissions do not stop.
    const fs::path ro = dir / "ro" / "kivo-settings.ini";
    fs::create_directories(ro.parent_path());
    std::ofstream(ro) << before;
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string problem;
    EXPECT_FALSE(app::WriteSettings(ro.string(), app::Settings{true}, &problem));
    EXPECT_EQ(problem, ro.string() + ": it is read-only");
    EXPECT_EQ(Slurp(ro), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(ro.parent_path()), fs::directory_iterator()), 1);
    // Through a link: the file it names changes, the link stays.
    const fs::path real = dir / "real.ini", link = dir / "link" / "kivo-settings.ini";
    std::ofstream(real) << before;
    fs::create_directories(link.parent_path());
    fs::create_symlink(real, link);
    app::Settings on;
    on.teachingAids = true;
    ASSERT_TRUE(app::WriteSettings(link.string(), on, &problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real), app::SettingsText(on));
}

TEST(SettingsFile, ReadingNeverBlocksNorTakesTooMuch) {
    const fs::path dir = Fresh("settings-read");
    std::string problem;
    // Missing: the defaults, no complaint.
    EXPECT_EQ(app::ReadSettings((dir / "none.ini").string(), &problem), app::Settings{});
    // A missing file is the ordinary case before anything is saved, so it must not leave a
    // message.
    EXPECT_TRUE(problem.empty());
    // A named pipe with no writer would block an ordinary open.
    const fs::path fifo = dir / "fifo.ini";
    // Mode 0600 lets the owner read the pipe, so it is refused for its kind and not for its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(app::ReadSettings(fifo.string(), &problem), app::Settings{});
    EXPECT_EQ(problem, "not a regular file");
    // Too large: not ours, even with the setting at its head.
    const fs::path big = dir / "big.ini";
    {
        // The two lines at the head take 22 bytes, so the file is 22 bytes over the limit. The
        // inner block closes the stream, which flushes it before the read.
        std::ofstream out(big, std::ios::binary);
        out << "[View]\nHighContrast=1\n" << std::string(app::kMaxProfileBytes, ';');
    }
    // The string still holds the pipe's message; without clearing it, the check below could be
    // looking at old text.
    problem.clear();
    // False here means that the head was not parsed from a shortened read: a file over the limit
    // gives nothing but defaults.
    EXPECT_FALSE(app::ReadSettings(big.string(), &problem).highContrast);
    EXPECT_NE(problem.find("larger than"), std::string::npos);
}

}  // namespace

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

// A lab's defaults under /etc/xdg (or $XDG_CONFIG_DIRS, the first folder the most
// important), the user's own file over them key by key, and each value's source.
TEST(SettingsFile, TheUsersChoicesOverTheLabsDefaults) {
    const fs::path root = Fresh("layers");
    const std::string first = (root / "first/kivo/kivo-settings.ini").string();
    const std::string second = (root / "second/kivo/kivo-settings.ini").string();
    const std::string user = (root / "home/kivo/kivo-settings.ini").string();
    Write(first, "[View]\nHighContrast=1\n");
    Write(second, "[View]\nHighContrast=0\nLanguage=de\nFixedScale=1\n");
    Write(user, "[View]\nFixedScale=0\n");
    app::SettingsOrigin from;
    std::vector<std::string> problems;
    const app::Settings s = app::ReadLayeredSettings(user, {first, second}, &from, &problems);
    EXPECT_TRUE(s.highContrast);
    EXPECT_EQ(from.highContrast, first);
    EXPECT_EQ(s.language, "de");
    EXPECT_EQ(from.language, second);
    EXPECT_FALSE(s.fixedScale);
    EXPECT_EQ(from.fixedScale, user);
    EXPECT_FALSE(s.teachingAids);
    EXPECT_EQ(from.teachingAids, "");
    EXPECT_TRUE(problems.empty());
    const std::string report = app::SettingsReport(s, from);
    EXPECT_NE(report.find("HighContrast=1\t" + first + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("TeachingAids=0\t(default)\n"), std::string::npos) << report;
}

TEST(SettingsFile, ABrokenLabFileOrValueIsPassedOverWithAMessage) {
    const fs::path root = Fresh("broken");
    const std::string folder = (root / "etc/kivo/kivo-settings.ini").string();
    fs::create_directories(folder);  // a folder where the file should be
    const std::string french = (root / "fr/kivo/kivo-settings.ini").string();
    Write(french, "[View]\nLanguage=fr\nTeachingAids=1\n");
    std::vector<std::string> problems;
    const app::Settings s = app::ReadLayeredSettings("", {folder, french}, nullptr, &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(french), std::string::npos);
    EXPECT_NE(problems[0].find("Language=fr"), std::string::npos);
    EXPECT_NE(problems[1].find(folder), std::string::npos);
    EXPECT_EQ(s.language, "");    // English or the environment's, never "fr"
    EXPECT_TRUE(s.teachingAids);  // the rest of that file still counts
}

TEST(SettingsFile, TheLabsFoldersComeFromTheEnvironment) {
    const char* old = std::getenv("XDG_CONFIG_DIRS");
    const std::string kept = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_DIRS", "/site/xdg:relative/xdg::/etc/xdg", 1);
    EXPECT_EQ(app::SystemSettingsPaths(),
              (std::vector<std::string>{"/site/xdg/kivo/kivo-settings.ini", "/etc/xdg/kivo/kivo-settings.ini"}));
    ::unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(app::SystemSettingsPaths(), std::vector<std::string>{"/etc/xdg/kivo/kivo-settings.ini"});
    if (old != nullptr) ::setenv("XDG_CONFIG_DIRS", kept.c_str(), 1);
}

// Two Kivos with one settings file: each changes only the key it changed, so neither loses
// the other's choice, and a key the user never touched still follows the lab.
TEST(SettingsFile, AChangeKeepsWhatAnotherKivoWroteSince) {
    const std::string path = (Fresh("two") / "kivo/kivo-settings.ini").string();
    app::SettingsLayer aids;
    aids.teachingAids = true;
    app::SettingsLayer contrast;
    contrast.highContrast = true;
    std::string problem;
    ASSERT_TRUE(app::ChangeSettings(path, aids, &problem)) << problem;      // A
    ASSERT_TRUE(app::ChangeSettings(path, contrast, &problem)) << problem;  // B, started earlier
    const app::SettingsLayer now = app::ParseSettingsLayer(Slurp(path));
    EXPECT_EQ(now.teachingAids, std::optional<bool>(true));
    EXPECT_EQ(now.highContrast, std::optional<bool>(true));
    EXPECT_FALSE(now.fixedScale.has_value());
    EXPECT_FALSE(now.language.has_value());
}
