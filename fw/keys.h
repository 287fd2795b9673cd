#pragma once
#include <cstdint>

// The keys of a PC keyboard by name. Each backend turns its own key events into these once;
// the framework and the demonstrations read nothing else.
namespace fw {

// clang-format off: the keys in rows, as a keyboard has them.
enum class Key : uint8_t {
    None,
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    // The main row's digits, then the keypad's (with Num Lock on).
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The grey navigation keys, and the keypad's twins of them with Num Lock off.
    Left,
    Up,
    Right,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Clear,  // keypad 5 with Num Lock off
    NumpadMultiply,
    NumpadAdd,
    NumpadSubtract,
    NumpadDecimal,
    NumpadDivide,
    Comma,
    Period,
    Minus,
    Equal,
    Slash,
    Shift,
    Control,
    Alt,
    NumLock,
    CapsLock,
    ScrollLock,
    Pause,
};
// clang-format on

// Modifier state carried in key and mouse flags.
constexpr unsigned kModShift = 0x1000, kModControl = 0x2000, kModAlt = 0x4000;

// The key `n` places after `first` (Digit0 + 3 is Digit3).
constexpr Key KeyAfter(Key first, int n) { return Key(int(first) + n); }
constexpr bool IsNumpadDigit(Key k) { return k >= Key::Numpad0 && k <= Key::Numpad9; }
// 0 to 9 for a digit of the main row or the keypad; -1 for any other key.
constexpr int DigitOf(Key k) {
    if (k >= Key::Digit0 && k <= Key::Digit9) return int(k) - int(Key::Digit0);
    if (IsNumpadDigit(k)) return int(k) - int(Key::Numpad0);
    return -1;
}

}  // namespace fw
