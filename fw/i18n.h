#pragma once
#include <string>
#include <string_view>

// The program's language and its message catalogues (GNU gettext .mo files, read here so that
// the lookup needs neither an installed system locale nor setlocale: number formatting stays C).
namespace fw {

// "en", "de" or "es". English until SetLanguage is called.
std::string_view Language();
// Takes a language or locale name ("de", "de_DE.UTF-8", "es_ES@euro"); anything without a
// catalogue (and "C", "POSIX", "") is English. Loads the catalogue kivo.mo of that language.
void SetLanguage(std::string_view name);
// The language the environment asks for: the first of LANGUAGE (a colon list; its first entry
// we have), LC_ALL, LC_MESSAGES, LANG that is set.
std::string LanguageFromEnvironment();
// The languages with a catalogue, English first.
inline constexpr std::string_view kLanguages[] = {"en", "de", "es"};

// The translation of msgid in the current language; msgid itself when there is none.
const char* Tr(const char* msgid);
std::string_view Tr(std::string_view msgid);
// The same, for a msgid given in a context (msgctxt), to tell apart equal English words.
const char* TrContext(const char* context, const char* msgid);

// One number's text in the C form as the current language writes it (decimal comma in German
// and Spanish).
std::string LocalNumber(std::string text);
// The reverse for what a user typed into a field: a decimal comma becomes a point.
std::string CNumber(std::string text);
// True when the current language writes a decimal comma.
bool DecimalComma();

// While one lives, Tr and Format give the English texts and the C form of numbers: for what
// is not yet translated as whole sentences (a window's description for screen readers, its
// data table's headers and labels), so that no text mixes two languages.
class EnglishTexts {
public:
    EnglishTexts();
    ~EnglishTexts();
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

// Where catalogues are looked for before the usual places (tests, a relocated install); ""
// for the usual places alone. Catalogues are read again from there.
void SetCatalogueDirectory(std::string directory);
// The folder kivo.mo of a language was loaded from ("" when English or none was found).
std::string CatalogueFile();

}  // namespace fw

// Marks a text for xgettext and translates it where it is used.
#define _(msgid) ::fw::Tr(msgid)
// Marks a text for xgettext only; it is translated later, where it is shown.
#define N_(msgid) msgid
