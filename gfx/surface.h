#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/drawing_log.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/pen.h"

namespace gfx {

enum class BkMode { Transparent, Opaque };


// One text output as the demonstration asked for it, in logical page coordinates.
// What TextOut and GetTextExtent draw and measure in place of a text: the framework installs its
// catalogue lookup here, so that every text a picture shows is translated in one place. A
// translation is returned as is; a text with none comes back unchanged.
using TextTranslator = std::string_view (*)(std::string_view);
void SetTextTranslator(TextTranslator translate);
std::string_view TranslatedText(std::string_view text);

struct TextRecord {
    int x = 0, y = 0;
    Color color;
    std::string text;
    LogFont font;
};

// The drawing surface of one window: a logical page (W x H) mapped scale-to-fit onto a
// device bitmap, x and y scaled separately. Geometry is rasterised in logical pixels and
// each logical pixel covers its block of device pixels (at least one pixel, so outlines
// stay closed when shrunk). Flood fill and text work on device pixels.
//
// Defaults match a fresh device context: black one-pixel pen, white solid brush, system
// font, black text on an opaque white background, pen position (0, 0), no clipping.
// A text put off until its pixels are next used. A text drawn again at once at the same place
// in another colour (how the formula lines are erased) then costs one drawing, not two, and
// none when its pixels already have that colour.
class HeldText final : public HeldDrawing {
public:
    HeldText() = default;
    HeldText(const HeldText&) {}  // a copy holds nothing
    HeldText& operator=(const HeldText&);
    ~HeldText();

    struct Layout {
        std::shared_ptr<FontFace> face;
        int sizeX = 0, sizeY = 0;
        int64_t ascent = 0, height = 0;
        Point origin;
        Rect clip;
        BkMode mode = BkMode::Transparent;
    };
    bool Active() const { return active_; }
    // Whether `text` laid out so would set exactly the pixels held.
    bool Covers(const Bitmap& target, std::string_view text, const Layout& layout) const;
    void Recolour(uint32_t ink, uint32_t bk);
    void Take(Bitmap& target, std::string_view text, Layout layout, uint32_t ink, uint32_t bk);
    void Complete() override;

private:
    bool InkAlreadyThere() const;
    void Draw() const;

    bool active_ = false, overdrawn_ = false;
    Bitmap* target_ = nullptr;
    std::string text_;
    std::vector<uint32_t> codepoints_;
    Layout layout_;
    uint32_t ink_ = 0, bk_ = 0;
};

class Surface {
public:
    // The whole bitmap shows the logical page `page`.
    Surface(Bitmap& target, Size page);

    Bitmap& Target() { return *target_; }
    Size GetViewportExt() const { return Size{target_->Width(), target_->Height()}; }
    Size GetWindowExt() const { return page_; }

    // Logical <-> device. LPtoDP gives the top-left device pixel of a logical pixel's block.
    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    // Device block of logical pixel (x, y): [left, right) x [top, bottom), never empty.
    Rect DeviceBlock(int x, int y) const;

    Pen SelectPen(const Pen& pen);  // returns the previous pen
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const Font& CurrentFont() const { return font_; }

    Color SetTextColor(Color c);
    Color GetTextColor() const { return textColor_; }
    Color SetBkColor(Color c);
    Color GetBkColor() const { return bkColor_; }
    BkMode SetBkMode(BkMode m);
    BkMode GetBkMode() const { return bkMode_; }

    // Clipping in logical coordinates (right/bottom exclusive); applies to everything drawn.
    void SetClipRect(const Rect& logical);
    void ClearClip();

    void SetPixel(int x, int y, Color c);
    // Colour of the device pixel at the top-left of the logical pixel's block.
    Color GetPixel(int x, int y) const;

    Point MoveTo(int x, int y);  // returns the previous position
    Point GetCurrentPosition() const { return pos_; }
    void LineTo(int x, int y);  // current pen, end point excluded

    // Outline with the current pen, interior with the current brush; right/bottom exclusive.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Fills a logical rectangle with a brush, no outline.
    void FillRect(const Rect& r, const Brush& brush);

    // Fills with the current brush, from the device pixel of (x, y), every 4-connected
    // device pixel whose colour is not `boundary`. Returns false when the seed is outside
    // the clip area or already has the boundary colour.
    bool FloodFill(int x, int y, Color boundary);

    // Text placed by its top-left corner in the current font and text colour, in the
    // program's language (see SetTextTranslator); TextOutAsIs draws it unchanged.
    void TextOut(int x, int y, std::string_view text);
    void TextOutAsIs(int x, int y, std::string_view text);
    Size GetTextExtent(std::string_view text) const;  // logical units, of the text as drawn
    // The width the text takes where it is drawn, in logical units rounded up: the glyphs
    // of a scaled window are laid out at its pixel size, so this can exceed GetTextExtent.
    int GetDrawnTextWidth(std::string_view text) const;
    TextMetrics GetTextMetrics() const;  // logical units

    // When set, every TextOut is appended here.
    void SetTextLog(std::vector<TextRecord>* log) { textLog_ = log; }
    // When set, everything drawn is appended here, so it can be drawn again at another size.
    void SetDrawingLog(DrawingLog* log) { drawLog_ = log; }
    // The target bitmap has changed size: the clip follows it.
    void TargetResized();

private:
    void PlotLogical(int x, int y, Color c);
    void FillDevice(int dx, int dy, const Brush& brush);
    bool BrushPixelAt(const Brush& brush, int dx, int dy, Color* out) const;
    // The index of the present drawing state in the drawing log.
    uint32_t LoggedState();

    Bitmap* target_;
    Size page_;
    Pen pen_;
    Brush brush_;
    Font font_;
    Color textColor_ = RGB(0, 0, 0);
    Color bkColor_ = RGB(255, 255, 255);
    BkMode bkMode_ = BkMode::Opaque;
    Point pos_{};
    Rect clipDevice_;
    std::optional<Rect> clipLogical_;
    std::vector<TextRecord>* textLog_ = nullptr;
    DrawingLog* drawLog_ = nullptr;
    uint64_t loggedEpoch_ = UINT64_MAX;
    uint32_t loggedState_ = 0;
    bool stateChanged_ = true;
    HeldText heldText_;
};

}  // namespace gfx
