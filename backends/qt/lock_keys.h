#pragma once

#include <QPointer>
#include <functional>

class QObject;
class QSocketNotifier;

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
    // `changed` runs whenever the X server's indicators change, in any program's window
    // (nothing is watched without an X server: the program's own key presses are all
    // there is to follow). Woken by the server, never polled.
    void WatchChanges(QObject* owner, std::function<void()> changed);

private:
    bool ReadFromX(State* out);
    State tracked_;
    QPointer<QSocketNotifier> watch_;
};

}  // namespace qtui
