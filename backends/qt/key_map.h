#pragma once
#include <QKeyEvent>

#include "fw/message.h"

namespace qtui {

// A Qt key event as the framework's key message: the named key and the modifier bits.
// False for keys the framework has no name for.
bool ToKeyMessage(const QKeyEvent& event, bool down, fw::Msg* out);

// The framework's modifier bits of a Qt modifier state.
unsigned ModifierBits(Qt::KeyboardModifiers mods);

}  // namespace qtui
