/*
 * Turns a Qt key event into the framework's key message. ToKeyMessage first maps the Qt key to a
 * virtual key and an extended flag, then finds the scan code, in the framework's table or else in
 * the short one here, and packs both with the modifier bits. Nothing is kept from one call to the
 * next, so presses and releases are translated alike.
 */
#include "backends/qt/key_map.h"

#include "fw/keys.h"

namespace qtui {

namespace {

// A vk of 0 means that the key has no mapping; ToKeyMessage then refuses the event.
struct KeyCode {
    int vk = 0;
    bool extended = false;
};

KeyCode VirtualKey(int key, bool keypad) {
    using namespace fw;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Key 5 gives VK_NUMPAD0 + 5 on the keypad and '5' in the main row, whose virtual keys
        // equal the character codes.
        return {keypad ? int(VK_NUMPAD0) + (key - Qt::Key_0) : '0' + (key - Qt::Key_0)};
    }
    // Upper-case letter codes whether or not Shift is down; Shift travels in the modifier bits.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return {'A' + (key - Qt::Key_A)};
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return {VK_F1 + (key - Qt::Key_F1)};
    // The grey navigation keys are extended keys; their keypad twins (Num Lock off) are not.
    const bool ext = !keypad;
    switch (key) {
        case Qt::Key_Escape: return {VK_ESCAPE};
        case Qt::Key_Backspace: return {VK_BACK};
        // Qt reports Shift+Tab as Backtab. Both are the same physical key.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return {VK_TAB};
        case Qt::Key_Return: return {VK_RETURN};
        // Qt's name for the keypad Enter. It shares its virtual key with Return, and the extended
        // flag tells them apart.
        case Qt::Key_Enter: return {VK_RETURN, true};
        case Qt::Key_Space: return {VK_SPACE};
        case Qt::Key_Shift: return {VK_SHIFT};
        case Qt::Key_Control: return {VK_CONTROL};
        case Qt::Key_Alt: return {VK_MENU};
        case Qt::Key_Pause: return {VK_PAUSE};
        case Qt::Key_CapsLock: return {VK_CAPITAL};
        case Qt::Key_NumLock: return {VK_NUMLOCK};
        case Qt::Key_ScrollLock: return {VK_SCROLL};
        case Qt::Key_PageUp: return {VK_PRIOR, ext};
        case Qt::Key_PageDown: return {VK_NEXT, ext};
        case Qt::Key_End: return {VK_END, ext};
        case Qt::Key_Home: return {VK_HOME, ext};
        case Qt::Key_Left: return {VK_LEFT, ext};
        case Qt::Key_Up: return {VK_UP, ext};
        case Qt::Key_Right: return {VK_RIGHT, ext};
        case Qt::Key_Down: return {VK_DOWN, ext};
        case Qt::Key_Insert: return {VK_INSERT, ext};
        case Qt::Key_Delete: return {VK_DELETE, ext};
        case Qt::Key_Clear: return {0x0C};   // keypad 5 with Num Lock off
        // Keypad operators, and the shifted digits of the US layout, which keep the
        // digit's virtual key.
        case Qt::Key_Asterisk: return {keypad ? int(VK_MULTIPLY) : int('8')};
        case Qt::Key_Plus: return {keypad ? int(VK_ADD) : 0xBB};
        case Qt::Key_Minus: return {keypad ? int(VK_SUBTRACT) : 0xBD};
        // Of the keypad operators, the slash alone is an extended key.
        case Qt::Key_Slash: return {keypad ? int(VK_DIVIDE) : 0xBF, keypad};
        case Qt::Key_Period: return {keypad ? int(VK_DECIMAL) : 0xBE};
        case Qt::Key_Comma: return {0xBC};
        // The same code as the main Plus above, because both signs sit on one key of the US
        // layout.
        case Qt::Key_Equal: return {0xBB};
        case Qt::Key_Exclam: return {'1'};
        case Qt::Key_At: return {'2'};
        case Qt::Key_NumberSign: return {'3'};
        case Qt::Key_Dollar: return {'4'};
        case Qt::Key_Percent: return {'5'};
        case Qt::Key_AsciiCircum: return {'6'};
        case Qt::Key_Ampersand: return {'7'};
        case Qt::Key_ParenLeft: return {'9'};
        case Qt::Key_ParenRight: return {'0'};
        default: return {};
    }
}

// Scan codes of keys the framework's table does not list.
int ExtraScanCode(int vk) {
    switch (vk) {
        case 0x0C: return 76;
        case 0xBA: return 39;
        case 0xBB: return 13;
        case 0xBC: return 51;
        case 0xBD: return 12;
        case 0xBE: return 52;
        case 0xBF: return 53;
        case fw::VK_PAUSE: return 69;
        default: return 0;
    }
}

}  // namespace

// Other Qt modifiers, such as Meta and the keypad flag, are dropped.
unsigned ModifierBits(Qt::KeyboardModifiers mods) {
    unsigned bits = 0;
    if (mods & Qt::ShiftModifier) bits |= fw::kModShift;
    if (mods & Qt::ControlModifier) bits |= fw::kModControl;
    if (mods & Qt::AltModifier) bits |= fw::kModAlt;
    return bits;
}

// Writes *out only when it returns true.
bool ToKeyMessage(const QKeyEvent& event, bool down, fw::Msg* out) {
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    KeyCode code = VirtualKey(event.key(), keypad);
    if (code.vk == 0) return false;
    int scan = fw::PcScanCode(code.vk, keypad);
    // A 0 from the framework means not listed. A comma, for instance, has virtual key 0xBC, for
    // which the table here gives 51.
    if (scan == 0) scan = ExtraScanCode(code.vk);
    fw::Msg m;
    m.type = down ? fw::MsgType::KeyDown : fw::MsgType::KeyUp;
    m.wParam = code.vk;
    m.flags = fw::KeyFlags(scan, code.extended) | ModifierBits(event.modifiers());
    *out = m;
    return true;
}

}  // namespace qtui
