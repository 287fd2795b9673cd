/*
 * Builds the fonts and the page size that views share and hands them out by reference;
 * InstallResources has to run before Resources, which asserts it.
 */
#include "core/frame_resources.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace core {

namespace {
std::optional<FrameResources> g_resources;
}

// Adding 72 before dividing by 144 adds the half: 14 points at 90 pixels per inch are 17.5, worked
// out as 2592 / 144 = 18 and returned as -18.
int FontHeightForPoints(int points, int pixelsPerInchY) {
    // Rounded to the nearest integer, halves away from zero.
    return -((points * pixelsPerInchY * 2 + 72) / 144);
}

FrameResources FrameResources::Create(int r, gfx::Size clientSize) {
    FrameResources res;
    gfx::LogFont lf;
    lf.weight = 700;
    lf.faceName = "Arial";
    lf.pitchAndFamily = gfx::kVariablePitch | gfx::kFamilySwiss;
    gfx::Font* fonts[] = {&res.m_font12, &res.m_font14, &res.m_font16, &res.m_font20,
                          &res.m_font24, &res.m_font28, &res.m_font36, &res.m_font48};
    const int points[] = {12, 14, 16, 20, 24, 28, 36, 48};
    for (int i = 0; i < 8; ++i) {
        lf.height = FontHeightForPoints(points[i], r);
        *fonts[i] = gfx::Font::Create(lf);
    }
    // Held to 1 to 32767 so that the cast to int16_t keeps the value and neither side of the page
    // is 0.
    res.m_nRefWidth = int16_t(std::clamp(clientSize.cx, 1, 32767));
    res.m_nRefHeight = int16_t(std::clamp(clientSize.cy, 1, 32767));
    return res;
}

const FrameResources& Resources() {
    assert(g_resources.has_value());
    return *g_resources;
}

void InstallResources(const FrameResources& resources) { g_resources = resources; }

}  // namespace core
