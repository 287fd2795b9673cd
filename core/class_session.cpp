/*
 * Runs a class session as a state machine fed one message at a time. Connect gives an id, Receive
 * takes a join and then one answer under it, and ClosePredictions ends the answering for good.
 * Rate, wrong codes and nickname belong to a connection, but who joined and who answered is kept
 * by page id, so both outlast a dropped connection. Replies are returned as text for the caller to
 * send.
 */
#include "core/class_session.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

namespace core {

namespace {

using nlohmann::json;

// A page's id or a nickname: printable ASCII letters, digits (and spaces in a nickname).
bool PlainText(const std::string& s, size_t max, bool spaces) {
    // The ranges are spelt out so that the locale has no say. A hyphen passes too, but no comma,
    // quote or line break does, which ClassCsv needs to write nicknames unquoted.
    if (s.empty() || s.size() > max) return false;
    return std::all_of(s.begin(), s.end(), [spaces](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               (spaces && c == ' ');
    });
}

std::string Dump(const json& j) { return j.dump(); }

}  // namespace

ClassSession::ClassSession(Question question, std::string code, bool nicknames)
    : question_(std::move(question)), code_(std::move(code)), nicknames_(nicknames) {}

std::string ClassSession::NewCode() {
    std::random_device device;  // the kernel's source on Linux
    std::uniform_int_distribution<int> digits(0, 999999);
    char buf[8];
    // Padded with zeros, so 42 becomes 000042 and a code has six digits whatever was drawn.
    std::snprintf(buf, sizeof buf, "%06d", digits(device));
    return buf;
}

int ClassSession::Connect() {
    // Ids rise and are not used again, so a late message for a closed connection cannot reach a
    // newer one.
    const int id = nextConnection_++;
    connections_[id];
    return id;
}

// The student's id and answer stay, so the counts do not fall when a page goes away.
void ClassSession::Disconnect(int connection) { connections_.erase(connection); }

ClassSession::Reply ClassSession::Refuse(const char* why, bool close) const {
    return {Dump({{"t", "refused"}, {"why", why}}), close};
}

ClassSession::Reply ClassSession::Receive(int connection, std::string_view message, int64_t nowMs) {
    auto it = connections_.find(connection);
    // An unknown or already removed connection gets no text, just the order to close.
    if (it == connections_.end()) return {std::string(), true};
    Connection& c = it->second;
    // A bucket of a few messages, refilled at that rate: bursts of a page's retries pass,
    // a flood does not.
    if (c.started) {
        // Four tokens at most, one back each 250 ms. The first message skips this, as lastMs is
        // not yet a reading of the caller's clock.
        c.tokens = std::min(double(kMessagesPerSecond),
                            c.tokens + double(nowMs - c.lastMs) * kMessagesPerSecond / 1000.0);
    }
    c.started = true;
    // Moved on even when the message is then refused; the part of a token earned so far stays in
    // the bucket, so no time is counted twice.
    c.lastMs = nowMs;
    if (c.tokens < 1.0) return Refuse("rate");
    c.tokens -= 1.0;
    // Checked before parsing, so that an oversized message costs no more than its token.
    if (message.size() > kMaxMessage) return Refuse("size", true);
    // With exceptions turned off, malformed text comes back as a discarded value, tested on the
    // next line.
    const json j = json::parse(message.begin(), message.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("t") || !j["t"].is_string()) return Refuse("format");
    const std::string type = j["t"].get<std::string>();
    if (type == "join") {
        if (!j.contains("code") || !j["code"].is_string() || j["code"].get<std::string>() != code_) {
            // A few tries for a mistyped code; then the connection goes, so that guessing
            // costs a new connection each time.
            return Refuse("code", ++c.wrongCodes >= 3);
        }
        if (!j.contains("id") || !j["id"].is_string() || !PlainText(j["id"].get<std::string>(), 40, false)) {
            return Refuse("format");
        }
        // One student a connection: a second join cannot change the id and so gain another answer.
        if (!c.student.empty()) return Refuse("joined");
        c.student = j["id"].get<std::string>();
        // A nickname that does not pass is dropped without a word and the join goes on; with
        // nicknames off it is not even read.
        if (nicknames_ && j.contains("nick") && j["nick"].is_string()) {
            const std::string nick = j["nick"].get<std::string>();
            if (PlainText(nick, kMaxNickname, true)) c.nickname = nick;
        }
        // A set, so a page that joins again on a new connection counts once, and "answered" below
        // tells it whether its answer is in.
        students_.insert(c.student);
        json joined = {{"t", "joined"},
                       {"demo", question_.demo},
                       {"lo", question_.lo},
                       {"hi", question_.hi},
                       {"nicknames", nicknames_},
                       {"open", open_},
                       {"answered", answeredStudents_.count(c.student) > 0},
                       {"one", question_.oneNumber}};
        if (question_.oneNumber) {
            joined["given"] = question_.given;
            joined["whole"] = question_.whole;
        }
        return {Dump(joined), false, true};
    }
    if (type == "answer") {
        if (c.student.empty()) return Refuse("join");
        if (!open_) return Refuse("closed");
        if (answeredStudents_.count(c.student)) return Refuse("twice");
        if (question_.oneNumber) {
            if (!j.contains("value") || !j["value"].is_number()) return Refuse("format");
            const double value = j["value"].get<double>();
            if (!std::isfinite(value) || value < question_.lo || value > question_.hi ||
                (question_.whole && value != std::floor(value))) {
                return Refuse("axis");
            }
            // Recorded only after the checks above, so a refused answer may be corrected and sent
            // again. The set and answers_ grow together.
            answeredStudents_.insert(c.student);
            answers_.push_back({value, 0.0, c.nickname});
            return {Dump({{"t", "accepted"}, {"value", value}}), false};
        }
        if (!j.contains("centre") || !j["centre"].is_number() || !j.contains("spread") || !j["spread"].is_number()) {
            return Refuse("format");
        }
        // Both bounds of the axis are allowed. On an axis from -2 to 2 the spread may be anything
        // from 0 to 4.
        const double centre = j["centre"].get<double>(), spread = j["spread"].get<double>();
        // The centre on the axis, and the spread no wider than it.
        if (!std::isfinite(centre) || !std::isfinite(spread) || centre < question_.lo || centre > question_.hi ||
            spread < 0 || spread > question_.hi - question_.lo) {
            return Refuse("axis");
        }
        answeredStudents_.insert(c.student);
        answers_.push_back({centre, spread, c.nickname});
        return {Dump({{"t", "accepted"}, {"centre", centre}, {"spread", spread}}), false};
    }
    return Refuse("format");
}

// Nothing sets open_ back to true. The caller sends the returned text to JoinedConnections.
std::string ClassSession::ClosePredictions() {
    open_ = false;
    return Dump({{"t", "closed"}});
}

std::string ClassSession::ResultMessage(const Moments& outcome) const {
    // With no answers the class's numbers are 0, and "n" of 0 tells them from a real prediction.
    const ClassSummary s = Summarise(answers_);
    return Dump({{"t", "result"},
                 {"mean", outcome.Mean()},
                 {"sd", outcome.Sd()},
                 {"classCentre", s.centre},
                 {"classSpread", s.spread},
                 {"n", s.n}});
}

int ClassSession::Joined() const { return int(students_.size()); }

// In rising id order, the oldest connection first. Two connections with the same page id are both
// listed, so this can be longer than Joined.
std::vector<int> ClassSession::JoinedConnections() const {
    std::vector<int> out;
    for (const auto& [id, c] : connections_) {
        if (!c.student.empty()) out.push_back(id);
    }
    return out;
}

}  // namespace core
