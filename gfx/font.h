#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace gfx {

// A logical font description. Height < 0: character height (em size) of -height
// logical units; height > 0: cell height (ascent + descent); 0: a default size.
struct LogFont {
    int height = 0;
    int weight = 400;  // 700 is bold
    bool italic = false;
    uint8_t pitchAndFamily = 0;  // low 2 bits pitch (1 fixed, 2 variable), high nibble family
    std::string faceName;
    bool operator==(const LogFont&) const = default;
};

constexpr uint8_t kFixedPitch = 0x01;
constexpr uint8_t kVariablePitch = 0x02;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyModern = 0x30;

struct TextMetrics {
    int tmHeight = 0;  // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

class FontFace;  // a resolved font file, private to gfx

// A font object: a logical description resolved once to a font file through fontconfig.
// Copies share the resolved face. A default-constructed Font is the system default font.
class Font {
public:
    Font();
    static Font Create(const LogFont& lf);
    static Font SystemDefault();  // small bold sans, the window's default font
    static Font SystemFixed();    // fixed-pitch system font

    const LogFont& Description() const { return lf_; }
    const std::shared_ptr<FontFace>& Face() const { return face_; }
    // The file fontconfig chose, for diagnostics.
    std::string FilePath() const;
    bool operator==(const Font& o) const { return lf_ == o.lf_ && face_ == o.face_; }

private:
    LogFont lf_;
    std::shared_ptr<FontFace> face_;
};

}  // namespace gfx
