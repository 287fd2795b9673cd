#pragma once
#include <cstdint>

#include "gfx/font.h"
#include "gfx/geometry.h"

namespace core {

// What every demonstration view borrows from the main frame: eight bold Arial fonts
// and the reference size W x H, the logical page of every view (colours: core/palette.h).
struct FrameResources {
    gfx::Font m_font12, m_font14, m_font16, m_font20, m_font24, m_font28, m_font36, m_font48;
    int16_t m_nRefWidth = 0;
    int16_t m_nRefHeight = 0;

    // Fonts at r pixels per logical inch (height -(p * r / 72) rounded) and
    // W x H = the frame's client size.
    static FrameResources Create(int pixelsPerInchY, gfx::Size clientSize);

    gfx::Size Page() const { return gfx::Size{m_nRefWidth, m_nRefHeight}; }
    // The font of the page's texts. It is scaled with the page like every other drawing,
    // at any window size: a font chosen larger for a smaller window kept its size on the
    // screen and overlapped the figures in tiled windows.
    const gfx::Font& PageFont() const { return m_font12; }
};

// The font height for p points at r pixels per inch.
int FontHeightForPoints(int points, int pixelsPerInchY);

// The main frame's resources, installed once when the main frame is created.
const FrameResources& Resources();
void InstallResources(const FrameResources& resources);

}  // namespace core
