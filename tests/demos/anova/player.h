#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "fw/keys.h"
#include "fw/platform.h"

namespace anovatest {

constexpr uint32_t kTick = 28;

// Scripts a drill session on the virtual clock: one key for every wait, and clicks timed
// on the moving target, which it follows with its own copy of the game's rules (the
// generator, the geometry and the drift as the drills describe them).
class Player {
public:
    Player(headless::HeadlessPlatform& p, int W, int H, int64_t calendar = 1000)
        : p_(p), W_(W), H_(H), calendar_(calendar) {}

    struct Shot {
        int ticks;   // moves of the target before the click
        int ox, oy;  // click point relative to the target's centre
    };
    struct Target {
        int x, y, hx, hy;
    };

    uint32_t Now() const { return t_; }
    void Gap(uint32_t ms) { t_ += ms; }
    void Answer(bool yes) { p_.AddMessageBoxAnswer(yes ? fw::IDYES : fw::IDNO); }
    void Key(fw::Key key = fw::Key::Space) {
        t_ += 1;
        p_.AddKey(t_, key);
    }
    // The block starts now: the game reseeds from the calendar clock.
    void BeginBlock() {
        const int64_t t = calendar_ + t_ / 1000;
        seed_ = uint32_t(uint16_t((t % 256) * 255));
    }

    // The units are kept at 1 at least, as the drills do on narrow pages.
    int HalfX() const { return 2 * std::max(7 * W_ / 1000, 1); }
    int HalfY() const { return 2 * std::max(7 * H_ / 700, 1); }
    int Step(int speed) const { return speed * std::max(2 * W_ / 1000, 1); }

    // One trial: the ready key (`readyKey`), then the click or the target passing out at
    // `end` (the centre's x from which it stops), then the key after the score. Returns
    // the time of the ready key, the drift, and where the target was when clicked.
    struct Played {
        uint32_t readyAt;
        int dy;
        Target at;
    };
    Played Trial(int speed, int end, std::optional<Shot> shot, fw::Key readyKey = fw::Key::Space) {
        const int hx = HalfX(), hy = HalfY(), dx = Step(speed);
        const int dy = Drift(dx);
        Key(readyKey);
        Played played{t_, dy, {}};
        if (shot) {
            const int x = -3 * hx + shot->ticks * dx, y = H_ / 2 + shot->ticks * dy;
            played.at = Target{x, y, hx, hy};
            Click(t_ + kTick * uint32_t(shot->ticks) + 14, x + shot->ox, y + shot->oy);
            t_ += kTick * uint32_t(shot->ticks) + 14;
        } else {
            int n = 0;
            while (-3 * hx + n * dx < end) ++n;
            t_ += kTick * uint32_t(n);
        }
        Key();
        return played;
    }
    // A trial scored 25, 15 or 5 by a click on ring 1, 2 or 3 soon after the start, or 0 by
    // letting the target pass.
    void Score(int speed, int end, int score) {
        const int hx = HalfX(), dx = Step(speed);
        int n = 0;
        while (-3 * hx + n * dx < 30) ++n;  // well inside the page
        switch (score) {
            case 25: Trial(speed, end, Shot{n, 0, 0}); break;
            case 15: Trial(speed, end, Shot{n, hx + hx / 2, 0}); break;
            case 5: Trial(speed, end, Shot{n, 2 * hx + hx / 2, 0}); break;
            default: Trial(speed, end, std::nullopt); break;
        }
    }

private:
    int Next() {
        seed_ = seed_ * 214013u + 2531011u;
        return int((seed_ >> 16) & 0x7FFF);
    }
    int Drift(int dx) {
        // A range of 0 (a step too small for the page) is kept at 1.
        const int m = std::max(((dx * (H_ - 1) + (W_ - 1) / 2) / (W_ - 1)) / 2, 1);
        const int q = 32767 / m;
        int r = Next();
        while (r >= q * m) r = Next();
        return 2 * (r / q) - m;
    }
    void Click(uint32_t at, int x, int y) {
        fw::Msg m;
        m.window = headless::HeadlessPlatform::kActiveWindow;
        m.type = fw::MsgType::LButtonDown;
        m.pt = gfx::Point{x, y};
        p_.AddEvent(at, m);
        m.type = fw::MsgType::LButtonUp;
        p_.AddEvent(at, m);
    }

    headless::HeadlessPlatform& p_;
    int W_, H_;
    int64_t calendar_;
    uint32_t t_ = 0;
    uint32_t seed_ = 1;
};

}  // namespace anovatest
