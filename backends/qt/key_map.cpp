/*
 * Turns Qt key events into the framework's key messages. ToKeyMessage asks KeyOf for the named key
 * and ModifierBits for the flags, and fills the message only when the key has a name. Qt reports
 * the character a key typed, while the framework wants the key itself, so shifted characters are
 * traced back to their keys on the US layout.
 */
#include "backends/qt/key_map.h"

namespace qtui {

namespace {

fw::Key KeyOf(int key, bool keypad) {
    using fw::Key;
    // Relies on both lists running in order: Qt::Key_5 is 5 past Key_0, so it becomes the fifth
    // key after Digit0, or after Numpad0 when it came from the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return fw::KeyAfter(keypad ? Key::Numpad0 : Key::Digit0, key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return fw::KeyAfter(Key::A, key - Qt::Key_A);
    // F13 and above are outside the range and end as Key::None.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return fw::KeyAfter(Key::F1, key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Escape: return Key::Escape;
        case Qt::Key_Backspace: return Key::Backspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; the Shift bit in the message's flags still tells the
        // two apart.
        case Qt::Key_Backtab: return Key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Enter;
        case Qt::Key_Space: return Key::Space;
        case Qt::Key_Shift: return Key::Shift;
        case Qt::Key_Control: return Key::Control;
        case Qt::Key_Alt: return Key::Alt;
        case Qt::Key_Pause: return Key::Pause;
        case Qt::Key_CapsLock: return Key::CapsLock;
        case Qt::Key_NumLock: return Key::NumLock;
        case Qt::Key_ScrollLock: return Key::ScrollLock;
        // The keypad's twins of the navigation keys (Num Lock off) are the same keys.
        case Qt::Key_PageUp: return Key::PageUp;
        case Qt::Key_PageDown: return Key::PageDown;
        case Qt::Key_End: return Key::End;
        case Qt::Key_Home: return Key::Home;
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Insert: return Key::Insert;
        case Qt::Key_Delete: return Key::Delete;
        case Qt::Key_Clear: return Key::Clear;
        // Keypad operators; elsewhere Qt names the character, and the key is the one that
        // types it on the US layout (Shift+8 for the asterisk, the Equal key for plus).
        case Qt::Key_Asterisk: return keypad ? Key::NumpadMultiply : Key::Digit8;
        case Qt::Key_Plus: return keypad ? Key::NumpadAdd : Key::Equal;
        case Qt::Key_Minus: return keypad ? Key::NumpadSubtract : Key::Minus;
        case Qt::Key_Slash: return keypad ? Key::NumpadDivide : Key::Slash;
        case Qt::Key_Period: return keypad ? Key::NumpadDecimal : Key::Period;
        case Qt::Key_Comma: return Key::Comma;
        case Qt::Key_Equal: return Key::Equal;
        // The shifted digit row of the US layout. The asterisk of the 8 key is handled above,
        // because the keypad has one too.
        case Qt::Key_Exclam: return Key::Digit1;
        case Qt::Key_At: return Key::Digit2;
        case Qt::Key_NumberSign: return Key::Digit3;
        case Qt::Key_Dollar: return Key::Digit4;
        case Qt::Key_Percent: return Key::Digit5;
        case Qt::Key_AsciiCircum: return Key::Digit6;
        case Qt::Key_Ampersand: return Key::Digit7;
        case Qt::Key_ParenLeft: return Key::Digit9;
        case Qt::Key_ParenRight: return Key::Digit0;
        default: return Key::None;
    }
}

}  // namespace

// Modifiers other than these three, such as Meta and the keypad mark, are left out of the result.
unsigned ModifierBits(Qt::KeyboardModifiers mods) {
    unsigned bits = 0;
    if (mods & Qt::ShiftModifier) bits |= fw::kModShift;
    if (mods & Qt::ControlModifier) bits |= fw::kModControl;
    if (mods & Qt::AltModifier) bits |= fw::kModAlt;
    return bits;
}

bool ToKeyMessage(const QKeyEvent& event, bool down, fw::Msg* out) {
    // KeyOf needs this mark to tell the keypad's digits and operators from those of the main
    // block, for which Qt uses the same codes.
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    const fw::Key key = KeyOf(event.key(), keypad);
    // `out` is left untouched here, so a caller must look at the result before using the message.
    if (key == fw::Key::None) return false;
    fw::Msg m;
    m.type = down ? fw::MsgType::KeyDown : fw::MsgType::KeyUp;
    m.key = key;
    m.flags = ModifierBits(event.modifiers());
    *out = m;
    return true;
}

}  // namespace qtui
