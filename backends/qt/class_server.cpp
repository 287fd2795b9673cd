/*
 * Puts a class session on one port, over HTTP and WebSocket. Start sets up the routes and listens;
 * upgraded connections come to TakeWebSockets, which gives each socket a connection in the
 * session. From then on the socket's text messages go through the session, and the replies return
 * on the same socket. The socket map must stay in step with the session, so an entry and its
 * session connection end together, on disconnection or in Stop. The session object outlives Stop,
 * and a later Start goes on with the same one.
 */
#include "backends/qt/class_server.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QWebSocket>

namespace qtui {

namespace {

// What is served: these three from the resources, nothing else, whatever the request's path.
struct Asset {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr Asset kAssets[] = {
    {"/", ":/class/index.html", "text/html; charset=utf-8"},
    {"/class.css", ":/class/class.css", "text/css; charset=utf-8"},
    {"/class.js", ":/class/class.js", "text/javascript; charset=utf-8"},
};

// A resource that cannot be opened gives an empty array, and Start then serves an empty body for
// it.
QByteArray Resource(const char* name) {
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The code is drawn once per server object, so starting again on another port keeps it.
ClassServer::ClassServer(core::ClassSession::Question question, bool nicknames, QObject* parent)
    : QObject(parent), session_(std::move(question), core::ClassSession::NewCode(), nicknames) {
    clock_.start();
}

ClassServer::~ClassServer() { Stop(); }

// Whatever was running is stopped first, so a failed start returns 0 with the old connections
// closed and nothing listening.
quint16 ClassServer::Start(const QHostAddress& address, quint16 port) {
    Stop();
    auto http = std::make_unique<QHttpServer>();
    for (const Asset& a : kAssets) {
        // Read once and captured by value, so requests are answered without opening the resource
        // again.
        const QByteArray body = Resource(a.resource), type = a.type;
        http->route(QString::fromLatin1(a.path), QHttpServerRequest::Method::Get, [body, type] {
            QHttpServerResponse r(type, body);
            r.setHeader("Cache-Control", "no-store");
            r.setHeader("X-Content-Type-Options", "nosniff");
            return r;
        });
    }
    // The session's socket: Qt hands an upgrade over only when a route took the request and
    // wrote nothing back. A plain request for it is not found, as every path without a route.
    http->route(QStringLiteral("/ws"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) ==
            0)
            return;
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    });
    connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, this, &ClassServer::TakeWebSockets);
    const quint16 got = http->listen(address, port);
    // The local server goes away with its routes here; http_ and port_ are set only once listening
    // has worked.
    if (got == 0) return 0;
    http_ = std::move(http);
    port_ = got;
    return got;
}

void ClassServer::Stop() {
    for (auto& [socket, id] : sockets_) {
        session_.Disconnect(id);
        // Must come before abort: the disconnected handler would otherwise erase from the map this
        // loop is walking.
        socket->disconnect(this);
        socket->abort();
        // Deletion waits for the event loop, in case the socket is still inside one of its own
        // signals.
        socket->deleteLater();
    }
    sockets_.clear();
    if (http_) {
        for (QTcpServer* s : http_->servers()) s->close();
        http_.reset();
    }
    port_ = 0;
}

void ClassServer::TakeWebSockets() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (http_ && http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = http_->nextPendingWebSocketConnection();
        if (!owned) break;
        QWebSocket* ws = owned.release();
        // With 2000 sockets open the next is dropped. It has no session connection yet, so there
        // is nothing to undo there.
        if (ws->requestUrl().path() != QLatin1String("/ws") || int(sockets_.size()) >= kMaxConnections) {
            ws->abort();
            ws->deleteLater();
            continue;
        }
        // Larger messages close the connection in Qt before they reach the session.
        ws->setMaxAllowedIncomingMessageSize(core::ClassSession::kMaxMessage);
        ws->setMaxAllowedIncomingFrameSize(core::ClassSession::kMaxMessage);
        ws->setParent(this);
        // Entered before the signals are connected, since the handlers look the socket up in this
        // map.
        sockets_[ws] = session_.Connect();
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
            auto it = sockets_.find(ws);
            if (it == sockets_.end()) return;
            const QByteArray utf8 = text.toUtf8();
            // Both counts packed into one number to notice a change: 12 joined and 7 answered give
            // 1200007. They stay apart while the answers are below 100000.
            const int before = session_.Joined() * 100000 + session_.Answered();
            const core::ClassSession::Reply r = session_.Receive(
                it->second, std::string_view(utf8.constData(), size_t(utf8.size())), clock_.elapsed());
            if (!r.message.empty()) ws->sendTextMessage(QString::fromStdString(r.message));
            // A page reloaded after the run still learns how it came out.
            if (!result_.empty() && r.joined) {
                ws->sendTextMessage(QString::fromStdString(result_));
            }
            // Closing follows the sends, so the reply goes out ahead of the close frame.
            if (r.close) ws->close(QWebSocketProtocol::CloseCodePolicyViolated);
            if (session_.Joined() * 100000 + session_.Answered() != before) emit Changed();
        });
        // Binary messages are not the protocol's.
        connect(ws, &QWebSocket::binaryMessageReceived, ws,
                [ws] { ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            auto it = sockets_.find(ws);
            if (it == sockets_.end()) return;
            session_.Disconnect(it->second);
            sockets_.erase(it);
            ws->deleteLater();
        });
    }
}

void ClassServer::Broadcast(const std::string& message) {
    // A socket that is open but has not joined is passed over.
    const std::vector<int> list = session_.JoinedConnections();
    const std::set<int> joined(list.begin(), list.end());
    const QString text = QString::fromStdString(message);
    for (auto& [socket, id] : sockets_) {
        if (joined.count(id)) socket->sendTextMessage(text);
    }
}

void ClassServer::ClosePredictions() {
    // The argument is evaluated first, so the session's own closing is done before any student is
    // told.
    Broadcast(session_.ClosePredictions());
    emit Changed();
}

void ClassServer::SendResult(const core::Moments& outcome) {
    result_ = session_.ResultMessage(outcome);
    Broadcast(result_);
}

}  // namespace qtui
