#pragma once

// Virtual-key codes and PC keyboard scan codes, as the demonstrations read them.
namespace fw {

enum VirtualKey : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
    VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
};

// Scan code of a key on a PC keyboard (0 when unknown). `keypad` selects the numeric
// keypad's keys for digits and operators (with Num Lock on, their virtual keys are
// VK_NUMPAD0..9).
int PcScanCode(int vk, bool keypad = false);

// Key message flags: scan code in the low 8 bits, bit 8 for extended keys.
constexpr unsigned KeyFlags(int scan, bool extended = false) {
    return unsigned(scan & 0xFF) | (extended ? 0x100u : 0u);
}

}  // namespace fw
