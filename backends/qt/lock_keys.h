#pragma once

namespace qtui {

// The state of the three lock keys, for the status bar's CAP, NUM and SCRL panes. Read
// from the X server's keyboard indicators where there is one; elsewhere (offscreen,
// Wayland) followed from the lock-key presses the program sees.
class LockKeys {
public:
    struct State {
        bool caps = false, num = false, scroll = false;
        bool operator==(const State&) const = default;
    };
    State Current();
    // A lock key went down in one of the program's windows (Qt key code).
    void KeyPressed(int qtKey);

private:
    bool ReadFromX(State* out);
    State tracked_;
};

}  // namespace qtui
