#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qtui {

// Which announcement a screen reader gets, and when. A screen reader cuts short what it is
// saying for each new announcement, and a run can announce faster than anyone can listen:
// one text is said at a time, for about as long as it takes to say, and at most one waits;
// a newer one replaces one that has not been said yet, except that what a run shows in
// passing never replaces anything else. Times are in milliseconds of any
// clock that counts up (it may wrap).
class SpeechPace {
public:
    // The text to say now, or nothing when it has to wait. A text `passing` (a formula
    // line) never takes the place of one that is not.
    std::optional<std::string> Offer(std::string text, uint32_t now, bool passing = false);
    // The waiting text once the one being said has had its time.
    std::optional<std::string> Next(uint32_t now);
    // When Next may give the waiting text; nothing when none waits.
    std::optional<uint32_t> WakeAt() const;

    // About how long a reader takes to say `text` (UTF-8) at its usual rate: numbers and
    // signs are read as words ("plus zero point five three"), letters run on.
    static uint32_t SpeakingTime(std::string_view text);

private:
    std::string Start(std::string text, uint32_t now);

    bool speaking_ = false;
    uint32_t busyUntil_ = 0;
    std::optional<std::string> waiting_;
    bool waitingPasses_ = false;
};

}  // namespace qtui
