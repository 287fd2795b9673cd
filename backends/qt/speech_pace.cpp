#include "backends/qt/speech_pace.h"

namespace qtui {

namespace {
constexpr uint32_t kPauseMs = 300;   // between two announcements
constexpr uint32_t kLetterMs = 65;   // a letter or a space, about 15 a second
constexpr uint32_t kSymbolMs = 250;  // a digit or a sign, said as a word
}  // namespace

uint32_t SpeechPace::SpeakingTime(std::string_view text) {
    uint32_t ms = kPauseMs;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // the rest of a character of several bytes
        const bool letter = c >= 0x80 || c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        ms += letter ? kLetterMs : kSymbolMs;
    }
    return ms;
}

std::string SpeechPace::Start(std::string text, uint32_t now) {
    speaking_ = true;
    busyUntil_ = now + SpeakingTime(text);
    return text;
}

std::optional<std::string> SpeechPace::Offer(std::string text, uint32_t now, bool passing) {
    if (speaking_ && int32_t(now - busyUntil_) < 0) {
        if (passing && waiting_ && !waitingPasses_) return std::nullopt;
        waiting_ = std::move(text);
        waitingPasses_ = passing;
        return std::nullopt;
    }
    waiting_.reset();
    return Start(std::move(text), now);
}

std::optional<std::string> SpeechPace::Next(uint32_t now) {
    if (!waiting_ || int32_t(now - busyUntil_) < 0) return std::nullopt;
    std::string text = std::move(*waiting_);
    waiting_.reset();
    return Start(std::move(text), now);
}

std::optional<uint32_t> SpeechPace::WakeAt() const {
    if (!waiting_) return std::nullopt;
    return busyUntil_;
}

}  // namespace qtui
