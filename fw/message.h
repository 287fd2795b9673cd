#pragma once
#include <cstdint>

#include "fw/keys.h"
#include "gfx/geometry.h"

namespace fw {

// Windows are named by id, never by pointer, so a message for a window that has gone
// away is simply dropped.
using WindowId = int;
constexpr WindowId kMainWindow = 0;

enum class MsgType {
    KeyDown,
    KeyUp,
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseMove,
    Command,
    Close,
    Paint,
    Timer,
    Quit,
};

struct Msg {
    MsgType type = MsgType::Quit;
    WindowId window = kMainWindow;
    int wParam = 0;       // command id or timer id
    Key key = Key::None;  // key messages: the key
    unsigned flags = 0;   // key and mouse: modifier state (kModShift, kModControl, kModAlt)
    gfx::Point pt{};      // mouse: device pixels in the view's client area
    uint32_t time = 0;    // millisecond clock when posted
};

}  // namespace fw
