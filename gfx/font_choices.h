#pragma once
#include <optional>
#include <string>

namespace gfx {

// fontconfig's answers kept from one start to the next, so that a start whose fonts are
// known opens them by path without parsing fontconfig's configuration. The answers are
// trusted only while nothing they depend on has changed: fontconfig's version, the
// environment it reads, and the status (kind, size, modification time, inode) of every
// configuration file and folder it read, every font folder it scanned or was told of, the
// user's configuration places even where missing, and each chosen font file. Any change
// and fontconfig is asked again, and the answers are made anew.
//
// The file is $XDG_CACHE_HOME/kivo/font-choices-PROGRAM (or under ~/.cache/kivo/);
// KIVO_FONT_CHOICES names another, and an empty value keeps none. All under FontMutex.
struct FontChoice {
    std::string file;
    int index = 0;
};

// The choice kept for `query` when the kept answers still hold.
std::optional<FontChoice> KeptFontChoice(const std::string& query);
// Keeps what fontconfig (initialised, current) chose for `query`.
void KeepFontChoice(const std::string& query, const FontChoice& choice);
// Whether this process has asked fontconfig yet (for tests).
bool FontChoicesAskedFontconfig();
void NoteFontconfigAsked();

}  // namespace gfx
