#pragma once
#include "gfx/surface.h"

namespace gfx {

// Puts back the pen, brush, font, text and background colours and background mode a
// surface had when the saver was made, as its scope ends. For a helper that draws on a
// surface its caller goes on using; a paint's own surface dies with the paint and needs
// none. Only what differs is selected again. The clip and the pen position are not saved.
class SavedState {
public:
    explicit SavedState(Surface& dc)
        : dc_(dc),
          pen_(dc.CurrentPen()),
          brush_(dc.CurrentBrush()),
          font_(dc.CurrentFont()),
          textColor_(dc.GetTextColor()),
          bkColor_(dc.GetBkColor()),
          bkMode_(dc.GetBkMode()) {}
    ~SavedState() {
        if (!(dc_.CurrentPen() == pen_)) dc_.SelectPen(pen_);
        if (!(dc_.CurrentBrush() == brush_)) dc_.SelectBrush(brush_);
        if (!(dc_.CurrentFont() == font_)) dc_.SelectFont(font_);
        if (dc_.GetTextColor() != textColor_) dc_.SetTextColor(textColor_);
        if (dc_.GetBkColor() != bkColor_) dc_.SetBkColor(bkColor_);
        if (dc_.GetBkMode() != bkMode_) dc_.SetBkMode(bkMode_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    Surface& dc_;
    Pen pen_;
    Brush brush_;
    Font font_;
    Color textColor_;
    Color bkColor_;
    BkMode bkMode_;
};

}  // namespace gfx
