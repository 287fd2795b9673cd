/*
 * Finds out whether Caps Lock, Num Lock and Scroll Lock are on. Under X, one connection of its
 * own, opened at first use and shared through Server(), reads the indicators and wakes
 * WatchChanges when they change. Where that cannot be had, Current() returns a state toggled by
 * KeyPressed.
 */
#include "backends/qt/lock_keys.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QSocketNotifier>

namespace qtui {

namespace {

// libX11 is loaded when it is there, so the program neither needs its headers to build
// nor an X server to run.
struct X11 {
    using Display = void;
    using Atom = unsigned long;
    // Pointers to the library's functions; one that was not found stays null and is tested before
    // use.
    Display* (*openDisplay)(const char*) = nullptr;
    Atom (*internAtom)(Display*, const char*, int) = nullptr;
    int (*getNamedIndicator)(Display*, Atom, int*, int*, void*, int*) = nullptr;
    int (*selectEvents)(Display*, unsigned, unsigned long, unsigned long) = nullptr;
    int (*connectionNumber)(Display*) = nullptr;
    int (*pending)(Display*) = nullptr;
    int (*nextEvent)(Display*, void*) = nullptr;
    Display* display = nullptr;
    Atom caps = 0, num = 0, scroll = 0;
    bool ok = false;

    X11() {
        // Other platforms leave `ok` false, which sends the callers to the tracked state. The name
        // is known once the application object exists, so Server() must not be called earlier.
        if (QGuiApplication::platformName() != "xcb") return;
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (lib == nullptr) return;
        openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
        internAtom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(lib, "XInternAtom"));
        getNamedIndicator =
            reinterpret_cast<int (*)(Display*, Atom, int*, int*, void*, int*)>(dlsym(lib, "XkbGetNamedIndicator"));
        selectEvents = reinterpret_cast<int (*)(Display*, unsigned, unsigned long, unsigned long)>(
            dlsym(lib, "XkbSelectEvents"));
        connectionNumber = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XConnectionNumber"));
        pending = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XPending"));
        nextEvent = reinterpret_cast<int (*)(Display*, void*)>(dlsym(lib, "XNextEvent"));
        // Reading needs just these three functions; those for watching are tested in Watch(), so a
        // library without them can still be read.
        if (!openDisplay || !internAtom || !getNamedIndicator) return;
        display = openDisplay(nullptr);
        if (display == nullptr) return;
        // The 0 asks for the atom to be made if the server does not have it yet.
        caps = internAtom(display, "Caps Lock", 0);
        num = internAtom(display, "Num Lock", 0);
        scroll = internAtom(display, "Scroll Lock", 0);
        ok = true;
    }

    bool Indicator(Atom name, bool* on) const {
        int index = 0, state = 0, real = 0;
        if (!getNamedIndicator(display, name, &index, &state, nullptr, &real)) return false;
        *on = state != 0;
        return true;
    }

    // Asks the server for an event whenever an indicator changes; the connection's file
    // descriptor, or -1.
    int Watch() const {
        if (!ok || !selectEvents || !connectionNumber || !pending || !nextEvent) return -1;
        constexpr unsigned kUseCoreKeyboard = 0x0100;
        constexpr unsigned long kIndicatorStateNotifyMask = 1UL << 4;
        // The first mask says which event choices to change, the second what to set them to; the
        // same bit in both switches this one on.
        if (!selectEvents(display, kUseCoreKeyboard, kIndicatorStateNotifyMask, kIndicatorStateNotifyMask)) return -1;
        return connectionNumber(display);
    }

    // Reads the events that have come: only indicator changes were asked for.
    void Drain() const {
        alignas(long) unsigned char event[256];  // an XEvent is 24 longs
        while (pending(display) > 0) nextEvent(display, event);
    }
};

X11& Server() {
    static X11 x;
    return x;
}

}  // namespace

bool LockKeys::ReadFromX(State* out) {
    X11& x = Server();
    if (!x.ok) return false;
    State s;
    // The three are read into a copy first, so a failure part of the way leaves `*out` unchanged.
    if (!x.Indicator(x.caps, &s.caps) || !x.Indicator(x.num, &s.num) || !x.Indicator(x.scroll, &s.scroll)) {
        return false;
    }
    *out = s;
    return true;
}

LockKeys::State LockKeys::Current() {
    State s;
    if (ReadFromX(&s)) {
        // Keeps the tracked state level with the server, so a later failed read goes on from the
        // last known values.
        tracked_ = s;
        return s;
    }
    return tracked_;
}

void LockKeys::WatchChanges(QObject* owner, std::function<void()> changed) {
    // One watch at a time; the pointer becomes null again when the notifier goes with its owner.
    if (watch_) return;
    X11& x = Server();
    const int fd = x.Watch();
    if (fd < 0) return;
    // Events already taken into Xlib's queue would not make the socket readable, so the queue is
    // emptied before the notifier waits on it.
    x.Drain();
    watch_ = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
    QObject::connect(watch_, &QSocketNotifier::activated, owner, [changed = std::move(changed)] {
        X11& server = Server();
        server.Drain();
        changed();
        // Reading the indicators may have queued an event that came meanwhile.
        server.Drain();
    });
}

void LockKeys::KeyPressed(int qtKey) {
    // A press flips the state; other codes, such as the 0 passed for a release, change nothing.
    if (qtKey == Qt::Key_CapsLock) tracked_.caps = !tracked_.caps;
    else if (qtKey == Qt::Key_NumLock) tracked_.num = !tracked_.num;
    else if (qtKey == Qt::Key_ScrollLock) tracked_.scroll = !tracked_.scroll;
}

}  // namespace qtui
