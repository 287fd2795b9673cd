#pragma once
#include <cstdint>

#include "gfx/geometry.h"

namespace fw {

// Windows are named by id, never by pointer, so a message for a window that has gone
// away is simply dropped.
using WindowId = int;
constexpr WindowId kMainWindow = 0;

enum class MsgType {
    KeyDown, KeyUp, LButtonDown, LButtonUp, RButtonDown, RButtonUp, MouseMove,
    Command, Close, Paint, Timer, Quit,
};

struct Msg {
    MsgType type = MsgType::Quit;
    WindowId window = kMainWindow;
    int wParam = 0;        // virtual key, command id or timer id
    unsigned flags = 0;    // key: scan code (low 8 bits), extended bit 8; mouse: modifier state
    gfx::Point pt{};       // mouse: device pixels in the view's client area
    uint32_t time = 0;     // millisecond clock when posted
};

// Modifier state carried in key and mouse flags above bit 8.
constexpr unsigned kModShift = 0x1000, kModControl = 0x2000, kModAlt = 0x4000;

}  // namespace fw
