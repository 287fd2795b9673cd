#pragma once
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "core/class_session.h"

class QHttpServer;
class QWebSocket;

namespace qtui {

// A class session on the network: the students' page and its two assets from the program's
// resources, and a WebSocket at /ws for the session's messages. It listens from Start to
// Stop (or its end); Stop closes every connection.
class ClassServer : public QObject {
    Q_OBJECT
public:
    // A class larger than any lecture hall's is refused at the door.
    static constexpr int kMaxConnections = 2000;

    explicit ClassServer(core::ClassSession::Question question, bool nicknames = false, QObject* parent = nullptr);
    ~ClassServer() override;

    // Listens on `address` (every interface for a class; loopback for tests) and `port`
    // (0: any free one). Returns the port, or 0 when it could not.
    quint16 Start(const QHostAddress& address, quint16 port);
    void Stop();
    bool Listening() const { return http_ != nullptr; }
    quint16 Port() const { return port_; }

    core::ClassSession& Session() { return session_; }
    // Closes the predictions and tells every student.
    void ClosePredictions();
    // The run's outcome, to every student.
    void SendResult(const core::Moments& outcome);
    int Connections() const { return int(sockets_.size()); }

signals:
    void Changed();  // joined or answered counts

private:
    void TakeWebSockets();
    void Broadcast(const std::string& message);

    core::ClassSession session_;
    std::unique_ptr<QHttpServer> http_;
    quint16 port_ = 0;
    QElapsedTimer clock_;
    std::map<QWebSocket*, int> sockets_;  // owned; their session connections
    std::string result_;                  // once sent, for a student who joins after it
};

}  // namespace qtui
