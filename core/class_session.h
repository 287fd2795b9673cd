#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/class_predictions.h"

namespace core {

// A class session's rules, with no network: the teacher's server hands each message of a
// connection to Receive and sends back what it returns. The protocol is JSON, one object
// a message, `"t"` its type:
//   student: {"t":"join","code":"123456","id":"<the page's own>","nick":"..."}
//            {"t":"answer","centre":0.5,"spread":1.2}   (a question of one number: {"t":"answer","value":0.8})
//   server:  {"t":"joined","demo":"central-limit","lo":-2,"hi":2,"nicknames":false,"answered":false,"one":false}
//            (with "one":true, also "given": the number the question names, and "whole": whole numbers only)
//            {"t":"accepted","centre":...,"spread":...} (or "value")  {"t":"refused","why":"..."}
//            {"t":"closed"}  (predictions closed)   {"t":"result",...}  (the run's outcome)
// A student sees nothing of the others' answers until the result, which gives the class's
// mean and spread only.
class ClassSession {
public:
    static constexpr size_t kMaxMessage = 1024;   // bytes
    static constexpr int kMessagesPerSecond = 4;  // per connection, as a bucket refilled
    static constexpr size_t kMaxNickname = 20;

    struct Question {
        std::string demo;  // the render name
        double lo = 0.0, hi = 0.0;
        // One number a student (no spread): the power at n = `given`, the misses among the
        // first `given` intervals; `whole` when it counts.
        bool oneNumber = false;
        double given = 0.0;
        bool whole = false;
    };
    // `code` is the six digits the students type (NewCode for a session).
    ClassSession(Question question, std::string code, bool nicknames = false);

    // Six digits from the system's random source.
    static std::string NewCode();

    const std::string& Code() const { return code_; }
    const Question& GetQuestion() const { return question_; }

    // What the server does with a message's outcome.
    struct Reply {
        std::string message;  // to the sender; empty: none
        bool close = false;   // then drop the connection
        bool joined = false;  // the message let a student in
    };
    int Connect();
    void Disconnect(int connection);
    // `nowMs` is any monotonic clock in milliseconds.
    Reply Receive(int connection, std::string_view message, int64_t nowMs);

    // Closes the predictions: no answer is taken after it. Returns what every joined
    // connection is sent.
    std::string ClosePredictions();
    bool Open() const { return open_; }
    // The run's outcome, for every joined connection.
    std::string ResultMessage(const Moments& outcome) const;

    int Joined() const;  // students (page ids) who joined
    int Answered() const { return int(answers_.size()); }
    // In the order they came; the teacher's only.
    const std::vector<ClassPrediction>& Answers() const { return answers_; }
    bool Nicknames() const { return nicknames_; }
    // Connections that have joined: the ones Closed and Result messages go to.
    std::vector<int> JoinedConnections() const;

private:
    struct Connection {
        std::string student;  // the page's id once joined
        std::string nickname;
        double tokens = kMessagesPerSecond;
        int64_t lastMs = 0;
        bool started = false;
        int wrongCodes = 0;
    };
    Reply Refuse(const char* why, bool close = false) const;

    Question question_;
    std::string code_;
    bool nicknames_;
    bool open_ = true;
    int nextConnection_ = 1;
    std::map<int, Connection> connections_;
    std::set<std::string> students_, answeredStudents_;
    std::vector<ClassPrediction> answers_;
};

}  // namespace core
