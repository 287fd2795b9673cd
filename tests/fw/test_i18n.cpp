// The program's language: which one the environment asks for, the catalogues read from the
// build tree or a folder of .mo files, numbers with a decimal comma on screen and in the
// dialogs, and English exactly as written.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../scratch_folder.h"
#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "gfx/surface.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Sets the language for one test and puts English back.
struct Speaking {
    // The language is one setting for the whole process, so two of these must not overlap: the
    // first to end would put English back under the other. A name without a catalogue, such as
    // "fr", leaves English.
    explicit Speaking(const char* language) { fw::SetLanguage(language); }
    // Runs also when an ASSERT leaves the test early. The folder is reset with the language, or a
    // later test would go on reading this one's catalogue.
    ~Speaking() {
        fw::SetLanguage("en");
        fw::SetCatalogueDirectory("");
    }
};

// The four variables as a test wants them, the process's own put back afterwards.
class Environment {
public:
    // Only saves; a test has to set or unset all four itself. The value is copied because a later
    // setenv may invalidate what getenv returned, and nullopt keeps an unset variable apart from
    // an empty one.
    Environment() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // saved_[i] belongs to kNames[i]. A variable that was unset before is removed again, not left
    // behind as an empty one.
    ~Environment() {
        for (size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    void Set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Listed in the order in which the variables take precedence.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(Language, FollowsTheFirstVariableSet) {
    // LANGUAGE is a list parted by colons: "fr:es_MX:de" gives es, its first entry with a
    // catalogue, and a list without any passes on to the next variable. Country, encoding and
    // modifier are dropped, so de_AT@euro means de, but "dex" is not taken for de. "C" in LC_ALL
    // settles on English even though LANG asks for German.
    const struct {
        const char *language, *all, *messages, *lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "es_ES.UTF-8", "de_DE.UTF-8", "es"},
        {nullptr, "de_AT@euro", "es_ES", "fr_FR", "de"},
        {"es", "de_DE.UTF-8", nullptr, nullptr, "es"},
        {"fr:es_MX:de", nullptr, nullptr, "de_DE", "es"},  // the first entry we have
        {"fr", nullptr, nullptr, "de_DE", "de"},           // none of them: the next variable
        {"", "", "", "es_ES", "es"},                       // empty is not set
        {nullptr, "C", nullptr, "de_DE", "en"},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "dex", "en"},
    };
    Environment env;
    for (const auto& c : cases) {
        // All four are written for each row, nullptr meaning unset, so nothing from the row before
        // or from the environment of the test run gets in.
        env.Set("LANGUAGE", c.language);
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(fw::LanguageFromEnvironment(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-")
            << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Language, BuildTreeCataloguesAreFoundAndEnglishIsAsWritten) {
    EXPECT_EQ(fw::Language(), "en");
    EXPECT_STREQ(fw::Tr("Cancel"), "Cancel");
    {
        Speaking german("de_DE.UTF-8");
        EXPECT_EQ(fw::Language(), "de");
        // The path shows which catalogue was loaded; the language name alone would not.
        EXPECT_NE(fw::CatalogueFile().find("/locale/de/LC_MESSAGES/kivo.mo"), std::string::npos) << fw::CatalogueFile();
        EXPECT_STREQ(fw::Tr("Cancel"), "Abbrechen");
        // A text the catalogue lacks comes back as it was given.
        EXPECT_STREQ(fw::Tr("no such text"), "no such text");
        EXPECT_EQ(resources::LoadString(resources::ID_FILE_NEW), fw::Tr("Create a new document"));
        // The line above would also hold if both sides had stayed English; this one rules that
        // out.
        EXPECT_NE(resources::LoadString(resources::ID_FILE_NEW), "Create a new document");
    }
    {
        Speaking spanish("es");
        EXPECT_STREQ(fw::Tr("Cancel"), "Cancelar");
    }
    // A language without a catalogue is reported as "en", the language actually shown, not as the
    // one asked for.
    Speaking none("fr");
    EXPECT_EQ(fw::Language(), "en");
    EXPECT_STREQ(fw::Tr("Cancel"), "Cancel");
}

// A .mo file as msgfmt writes it, in either byte order.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& messages, bool bigEndian) {
    std::string out;
    // Builds the four bytes by shifting, so the file comes out the same whatever the byte order of
    // the machine running the test.
    auto word = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i) out += char(bigEndian ? (w >> (24 - 8 * i)) & 0xFF : (w >> (8 * i)) & 0xFF);
    };
    const uint32_t n = uint32_t(messages.size());
    // The header is seven words, 28 bytes, and each table entry takes 8: a length and an offset.
    // With one message the originals' table starts at 28, the translations' at 36 and the text at
    // 44.
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t text = translations + 8 * n;
    // The magic number of the gettext format comes first; from the order of its bytes a reader
    // learns the byte order of the rest.
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    // The last two header words are the size and offset of the optional hash table, which this
    // file goes without.
    word(0);
    word(0);
    std::string strings;
    std::vector<uint32_t> table;
    // Two passes, because the whole table of originals precedes that of the translations. The
    // strings are gathered in the same order and appended last, behind the tables.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& m : messages) {
            const std::string& s = pass == 0 ? m.first : m.second;
            // The length leaves out the closing NUL, but the offsets count it: for {"Cancel",
            // "Halt"} the entries are 6 at 44 and 4 at 51.
            word(uint32_t(s.size()));
            word(text + uint32_t(strings.size()));
            strings += s + '\0';
        }
    return out + strings;
}

TEST(Language, CataloguesOfEitherByteOrderAreReadAndBrokenOnesPassedOver) {
    const std::filesystem::path root = kivo::testing::ScratchFolder() / "catalogues";
    // Only the first file has the entry with the empty msgid that carries the header, so a
    // catalogue must load without it as well. The one cut short keeps 40 of its 56 bytes and ends
    // in the middle of its only translation entry.
    const struct {
        const char* name;
        std::string file;
        const char* cancel;
    } cases[] = {
        {"little-endian", MoFile({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Cancel", "Abbruch"}}, false),
         "Abbruch"},
        {"big-endian", MoFile({{"Cancel", "Stopp"}, {"OK", "Gut"}}, true), "Stopp"},
        // A broken file is passed over for the next place, here the build tree's catalogue.
        {"not a catalogue", "hello, world", "Abbrechen"},
        {"cut short", MoFile({{"Cancel", "Halt"}}, false).substr(0, 40), "Abbrechen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = root / c.name;
        std::filesystem::create_directories(dir / "de" / "LC_MESSAGES");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue is read.
        std::ofstream(dir / "de" / "LC_MESSAGES" / "kivo.mo", std::ios::binary) << c.file;
        Speaking german("de");
        // The language is already set here, so changing the folder must load the catalogue anew.
        // The same order is used in the tests below.
        fw::SetCatalogueDirectory(dir.string());
        EXPECT_EQ(fw::Language(), "de");
        EXPECT_STREQ(fw::Tr("Cancel"), c.cancel);
    }
}

// A catalogue is somebody's file: its translations may ask for other arguments than the
// program passes, or for a field of any width.
TEST(Language, TranslationsTakingOtherArgumentsStayEnglish) {
    // A translation is kept if its conversions read the same argument types in the same order. A
    // '*' reads an int of its own, so "%*.*f" asks for one more argument than "%.*f". "%-9.*e" may
    // replace "%.*f", as both take an int and a double.
    const struct {
        const char *msgid, *msgstr;
        bool kept;
    } cases[] = {
        {"n=%ld", "%s%s%s%s%s%s%s%s", false},
        {"n=%ld", "%ls", false},
        {"n=%ld", "x=%p", false},
        {"n=%ld", "n=%d", false},          // an int where a long is passed
        {"n=%ld", "n=%ld %ld", false},     // one more
        {"n=%ld", "Anzahl", false},        // one fewer
        {"%d of %s", "%s von %d", false},  // reordered
        {"w=%.*f", "w=%*.*f", false},
        {"n=%ld", "Anzahl=%5ld", true},  // width and flags are the translator's
        {"%d of %s", "%+d von %.3s", true},
        {"w=%.*f", "B=%-9.*e", true},
        {"100%%", "100 %%", true},
        {"Cancel", "Abbruch", true},
    };
    const std::filesystem::path root = kivo::testing::ScratchFolder() / "conversions";
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.msgid) + " -> " + c.msgstr);
        const std::filesystem::path dir = root / std::to_string(i++);
        std::filesystem::create_directories(dir / "de" / "LC_MESSAGES");
        std::ofstream(dir / "de" / "LC_MESSAGES" / "kivo.mo", std::ios::binary)
            << MoFile({{c.msgid, c.msgstr}, {"Help", "Hilfe"}}, false);
        Speaking german("de");
        // Refused translations are reported while the catalogue loads, so the capture has to start
        // before the folder is set. It starts after the language is set, which keeps the first
        // load out of it.
        testing::internal::CaptureStderr();
        fw::SetCatalogueDirectory(dir.string());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(fw::Tr(c.msgid), c.kept ? c.msgstr : c.msgid);
        EXPECT_STREQ(fw::Tr("Help"), "Hilfe");  // the rest of the catalogue holds
        // A kept translation must load without a word, so a needless warning fails the row too.
        if (c.kept) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(std::string("the translation of \"") + c.msgid + "\""), std::string::npos) << said;
        }
    }
    // Through Format, what a bad translation would have read from the arguments is never read.
    const std::filesystem::path dir = root / "format";
    std::filesystem::create_directories(dir / "de" / "LC_MESSAGES");
    std::ofstream(dir / "de" / "LC_MESSAGES" / "kivo.mo", std::ios::binary)
        << MoFile({{"# of samples=%ld", "%s%s%s%s%s%s"}, {"Mean=%5.2f", "Mittel=%5.2f"}}, false);
    Speaking german("de");
    testing::internal::CaptureStderr();
    fw::SetCatalogueDirectory(dir.string());
    // Ends the capture. The text is dropped, as the loop above has already checked such messages.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fw::Format("# of samples=%ld", 10000L), "# of samples=10000");
    // The good entry beside the refused one is still used, with the decimal comma inside the width
    // of five.
    EXPECT_EQ(fw::Format("Mean=%5.2f", 2.5), "Mittel= 2,50");
}

// Widths and precisions a pattern may ask for are bounded, even past what an int holds.
TEST(Language, FieldsOfAnyWidthAreBounded) {
    // The bound is 4096: "%2147483647ld" of 7 gives 4095 spaces and the digit. The widths come in
    // through a catalogue because a translator may choose them freely, and 99999999999 checks a
    // number that does not fit in an int.
    const std::filesystem::path dir = kivo::testing::ScratchFolder() / "widths";
    std::filesystem::create_directories(dir / "de" / "LC_MESSAGES");
    std::ofstream(dir / "de" / "LC_MESSAGES" / "kivo.mo", std::ios::binary) << MoFile({{"a%ld", "a%2147483647ld"},
                                                                                       {"b%ld", "b%99999999999ld"},
                                                                                       {"c%s", "c%.99999999999s"},
                                                                                       {"d%f", "d%.2147483647f"},
                                                                                       {"e%ld", "e%-4096ld|"}},
                                                                                      false);
    Speaking german("de");
    fw::SetCatalogueDirectory(dir.string());
    EXPECT_EQ(fw::Format("a%ld", 7L), "a" + std::string(4095, ' ') + "7");
    EXPECT_EQ(fw::Format("b%ld", 7L), "b" + std::string(4095, ' ') + "7");
    // The precision of "%s" is only an upper limit, so a bounded one still lets the whole short
    // text through.
    EXPECT_EQ(fw::Format("c%s", "xyz"), "cxyz");
    // The bound holds for decimals as well: the 5 and 4095 zeros make 4096 of them.
    EXPECT_EQ(fw::Format("d%f", 0.5), "d0,5" + std::string(4095, '0'));
    EXPECT_EQ(fw::Format("e%ld", 7L), "e7" + std::string(4095, ' ') + "|");
    // A '*' width from the arguments too, the most negative int included.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-overflow"
    EXPECT_EQ(fw::Format("%*d|", INT_MIN, 1), "1" + std::string(4095, ' ') + "|");
    // INT_MAX pads on the left, while INT_MIN above pads on the right. INT_MIN has no positive
    // counterpart in an int, so its width cannot be found by plain negation.
    EXPECT_EQ(fw::Format("%*d|", INT_MAX, 1), std::string(4095, ' ') + "1|");
#pragma GCC diagnostic pop
}

// What is not a regular file, or is far too large to be a catalogue, is passed over with a
// word on standard error, for the next place (here the build tree's catalogue).
TEST(Language, CataloguesThatAreNotRegularFilesArePassedOver) {
    const std::filesystem::path root = kivo::testing::ScratchFolder() / "odd-catalogues";
    // `why` is part of the message expected on standard error, so each file must be refused for
    // its own reason and not merely fail to parse.
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"named pipe", "it is not a regular file"},
        {"device", "it is not a regular file"},
        {"directory", "it is a directory"},
        {"too large", "larger than 4 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = root / c.name, file = dir / "de" / "LC_MESSAGES" / "kivo.mo";
        std::filesystem::create_directories(file.parent_path());
        const std::string kind = c.name;
        // Opening a pipe to read normally waits for a writer, and none ever comes here, so a
        // loader that simply opened it would hang the test.
        if (kind == "named pipe") {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        // /dev/zero never reaches an end, so reading it whole would not finish. The link also
        // shows that the target's kind counts.
        if (kind == "device") std::filesystem::create_symlink("/dev/zero", file);
        if (kind == "directory") std::filesystem::create_directory(file);
        if (kind == "too large") {
            std::ofstream(file, std::ios::binary) << MoFile({{"Cancel", "Riesig"}}, false);
            // A valid catalogue stretched to 5 MB with zeros: its size alone is the reason to
            // refuse it, and had it been read, Cancel would be "Riesig".
            std::filesystem::resize_file(file, 5u << 20);
        }
        Speaking german("de");
        testing::internal::CaptureStderr();
        fw::SetCatalogueDirectory(dir.string());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(fw::Tr("Cancel"), "Abbrechen");
        EXPECT_NE(said.find(file.string() + " is passed over: " + c.why), std::string::npos) << said;
    }
}

TEST(Language, NumbersOnScreenTakeTheDecimalComma) {
    EXPECT_EQ(fw::Format("%5.2f and %d", 2.5, 1500), " 2.50 and 1500");
    Speaking german("de");
    // Only the decimal point changes. The field stays five characters wide and 1500 gets no
    // thousands separator.
    EXPECT_EQ(fw::Format("%5.2f and %d", 2.5, 1500), " 2,50 and 1500");
    EXPECT_EQ(fw::Format("%.3e|%g|%+.1f", 12345.678, 0.25, -0.05), "1,235e+04|0,25|-0,1");
    // The pattern itself is translated, the numbers put in its place.
    EXPECT_EQ(fw::Format("r = %.2f", 0.5), "r = 0,50");
    EXPECT_EQ(fw::Format("mean = %5.2f", 1.0), "Mittelwert =  1,00");
}

TEST(Language, PicturesDrawAndMeasureTheTranslation) {
    gfx::Bitmap bitmap(200, 40);
    gfx::Surface dc(bitmap, gfx::Size{200, 40});
    std::vector<gfx::TextRecord> log;
    dc.SetTextLog(&log);
    // Measured while the language is still English, to compare with the width after the change.
    const int englishWidth = dc.GetTextExtent("Population Size").cx;
    dc.TextOut(0, 0, "Population Size");
    Speaking spanish("es");
    EXPECT_EQ(dc.GetTextExtent("Population Size").cx, dc.GetTextExtent(fw::Tr("Population Size")).cx);
    // A different width shows that the translation was measured, not the English text passed in.
    EXPECT_NE(dc.GetTextExtent("Population Size").cx, englishWidth);
    dc.TextOut(0, 20, "Population Size");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "Population Size");
    // The log holds the text as drawn, after translation.
    EXPECT_EQ(log[1].text, "Población N");
}

// --- Dialogs ------------------------------------------------------------------------------

constexpr int kTestDialog = 4322, kReal = 12;

// The smallest dialog that takes a real: one edit field and OK. OnInitDialog puts m_fReal into the
// field in the form of the language, and a click on OK reads the text back, checks it and ends the
// dialog only if it passes.
class CRealDlg : public fw::Dialog {
public:
    CRealDlg()
        : fw::Dialog(fw::DialogTemplate{
              kTestDialog,
              "Test",
              0,
              0,
              100,
              60,
              "MS Sans Serif",
              8,
              {fw::ControlTemplate{fw::ControlKind::Edit, kReal, 5, 20, 40, 13, "", 0},
               fw::ControlTemplate{fw::ControlKind::DefPushButton, fw::IDOK, 5, 40, 30, 14, "OK", 0}}}) {}
    void DoDataExchange(fw::DataExchange& dx) override {
        // The exchange comes before the range check, which looks at the value just read into
        // m_fReal.
        fw::DDX_Text(dx, kReal, m_fReal, "m_fReal");
        fw::DDV_MinMaxFloat(dx, m_fReal, 0.0, 1.5);
    }
    // The field must first show this as 0.25 or 0,25. No row types it, so a typed value cannot be
    // mistaken for the initial one.
    float m_fReal = 0.25f;
};

class LanguageDialogs : public ::testing::Test {
protected:
    // Declared before `app`, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    headless::HeadlessPlatform platform{0, gfx::Size{640, 442}};
    fw::App app{platform};
};

TEST_F(LanguageDialogs, TakeTheCommaWhereTheLanguageWritesIt) {
    // English refuses a comma, while German and Spanish accept both the comma and the point.
    // Blanks around the number and an exponent are allowed. The bound in the range message is
    // written with the comma too. `value` counts only where `taken` is true.
    const struct {
        const char* language;
        const char* typed;
        bool taken;
        float value;
        const char* message;
    } cases[] = {
        {"en", "0.75", true, 0.75f, ""},
        {"en", "0,75", false, 0, "Please enter a number."},
        {"de", "0,75", true, 0.75f, ""},
        {"de", "0.75", true, 0.75f, ""},  // the C form, as --set gives it
        {"es", " 1,25e0 ", true, 1.25f, ""},
        {"de", "1,75", false, 0, "Bitte geben Sie eine Zahl zwischen 0 und 1,5 ein."},
        {"es", "x", false, 0, "Introduzca un número."},
        {"de", "0,5,0", false, 0, "Bitte geben Sie eine Zahl ein."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " '" + c.typed + "'");
        Speaking speaking(c.language);
        // All rows share the fixture's platform, so messages from the row before must go first.
        platform.messageBoxLog.clear();
        CRealDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(kReal), std::string(c.language) == "en" ? "0.25" : "0,25");
        dlg.SetDlgItemText(kReal, c.typed);
        dlg.Click(fw::IDOK);
        EXPECT_EQ(dlg.IsEnded(), c.taken);
        if (c.taken) {
            EXPECT_FLOAT_EQ(dlg.m_fReal, c.value);
        } else {
            // Exactly one box: a text that is no number must not run into the range check and
            // raise a second message.
            ASSERT_EQ(platform.messageBoxLog.size(), 1u);
            EXPECT_EQ(platform.messageBoxLog[0], c.message);
        }
    }
}

TEST(LanguageTemplates, DialogsAreBuiltInTheLanguageWithTheirLayout) {
    // A copy, so the English texts remain for comparison after the language changes.
    const fw::DialogTemplate english = resources::GetDialogTemplate(resources::IDD_CENTRAL_LIMIT);
    Speaking german("de");
    const fw::DialogTemplate& german_ = resources::GetDialogTemplate(resources::IDD_CENTRAL_LIMIT);
    EXPECT_EQ(german_.caption, "Parameter wählen");
    ASSERT_EQ(german_.controls.size(), english.controls.size());
    for (size_t i = 0; i < english.controls.size(); ++i) {
        const fw::ControlTemplate &e = english.controls[i], &g = german_.controls[i];
        EXPECT_EQ(g.id, e.id);
        EXPECT_EQ(std::tie(g.x, g.y, g.w, g.h, g.style), std::tie(e.x, e.y, e.w, e.h, e.style));
        EXPECT_EQ(g.text, fw::Tr(e.text.c_str()));
        // Every word is German; "OK", "Normal" and the ranges read the same.
        const bool same = e.text == "OK" || e.text == "Normal" ||
                          e.text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        // Checked both ways: a word left untranslated fails, and so does a changed "OK", "Normal"
        // or text without lower-case letters.
        EXPECT_EQ(g.text == e.text, same) << e.text;
    }
    // Asking for the same dialog again must give English, so a template built in German may not be
    // handed out after the change.
    fw::SetLanguage("en");
    EXPECT_EQ(resources::GetDialogTemplate(resources::IDD_CENTRAL_LIMIT).caption, "Choose Parameters");
}

}  // namespace
