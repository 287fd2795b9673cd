/*
 * Turns a virtual key code into a PC keyboard's scan code, by table or arithmetic for runs of
 * consecutive codes and by a switch for the rest; it keeps no state.
 */
#include "fw/keys.h"

namespace fw {

int PcScanCode(int vk, bool keypad) {
    // Indexed by the digit's value, not its place in the row: 0 sits after 9, so it comes first
    // here with 11.
    static constexpr int kDigitScan[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static constexpr int kKeypadScan[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
    // Letters A..Z in the QWERTY layout.
    static constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // `keypad` matters for these codes only: '7' gives 8 from the main row and 71, the code of
    // Home, from the keypad.
    if (vk >= '0' && vk <= '9') return keypad ? kKeypadScan[vk - '0'] : kDigitScan[vk - '0'];
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return kKeypadScan[vk - VK_NUMPAD0];
    if (vk >= 'A' && vk <= 'Z') return kLetterScan[vk - 'A'];
    // The run ends at F10 with 68; 69 and 70 are Num Lock and Scroll Lock, so F11 and F12 need
    // their own cases.
    if (vk >= VK_F1 && vk <= VK_F10) return 59 + (vk - VK_F1);
    switch (vk) {
        case VK_ESCAPE: return 1;
        case VK_BACK: return 14;
        case VK_TAB: return 15;
        case VK_RETURN: return 28;
        case VK_CONTROL: return 29;
        case VK_SHIFT: return 42;
        case VK_MENU: return 56;
        case VK_SPACE: return 57;
        case VK_CAPITAL: return 58;
        case VK_NUMLOCK: return 69;
        case VK_SCROLL: return 70;
        case VK_HOME: return 71;
        case VK_UP: return 72;
        case VK_PRIOR: return 73;
        case VK_SUBTRACT: return 74;
        case VK_LEFT: return 75;
        case VK_RIGHT: return 77;
        case VK_ADD: return 78;
        case VK_END: return 79;
        case VK_DOWN: return 80;
        case VK_NEXT: return 81;
        case VK_INSERT: return 82;
        case VK_DELETE:
        case VK_DECIMAL: return 83;
        case VK_MULTIPLY: return 55;
        case VK_DIVIDE: return 53;
        case VK_F11: return 87;
        case VK_F12: return 88;
        // No key above yields 0, so it marks a key without a scan code here.
        default: return 0;
    }
}

}  // namespace fw
