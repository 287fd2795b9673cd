#include "backends/qt/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace qtui {
namespace {

// A running Kivo answers at once; a socket left by one that crashed does not answer at all.
constexpr int kConnectMs = 1000;
constexpr int kReadMs = 2000;
// Paths, one a line, then an empty line; more than this is not a command line.
constexpr qint64 kMaxBytes = 1 << 20;

}  // namespace

QString InstanceSocketPath() {
    // Only a folder of the user's own (Qt checks its owner and mode): in a shared one another
    // user could listen in their place.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QStringLiteral("kivo-%1.socket").arg(uint(::getuid())));
}

bool HandToRunningKivo(const std::vector<std::string>& paths, const QString& socket) {
    if (socket.isEmpty()) return false;
    QLocalSocket peer;
    peer.connectToServer(socket);
    if (!peer.waitForConnected(kConnectMs)) return false;
    QByteArray message;
    for (const std::string& p : paths) {
        // A path with a line break cannot be told apart from two: it is opened here instead.
        if (p.find('\n') != std::string::npos) return false;
        message += QByteArray::fromStdString(p) + '\n';
    }
    message += '\n';
    peer.write(message);
    if (!peer.waitForBytesWritten(kReadMs)) return false;
    // The running Kivo says it took them by closing its end.
    peer.waitForDisconnected(kReadMs);
    return true;
}

InstanceServer::InstanceServer(std::function<void(std::vector<std::string>)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(const QString& socket) {
    if (socket.isEmpty()) return false;
    // Qt's listen replaces whatever is at the path: a Kivo that answers there keeps it. A
    // socket left by one that ended answers no one and is replaced.
    QLocalSocket probe;
    probe.connectToServer(socket);
    if (probe.waitForConnected(kConnectMs)) return false;
    return server_.listen(socket);
}

void InstanceServer::Accept() {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, buffer] {
            *buffer += peer->readAll();
            if (buffer->size() > kMaxBytes) {
                peer->abort();
                return;
            }
            // The batch is whole at its empty line.
            if (!buffer->endsWith("\n\n") && *buffer != "\n") return;
            std::vector<std::string> paths;
            for (const QByteArray& line : buffer->split('\n')) {
                if (!line.isEmpty()) paths.push_back(line.toStdString());
            }
            buffer->clear();
            peer->disconnectFromServer();
            if (!paths.empty()) open_(std::move(paths));
        });
    }
}

}  // namespace qtui
