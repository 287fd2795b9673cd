#pragma once
// One Kivo a user: `kivo FILE` while Kivo runs hands FILE to the running program, which opens
// it in a window of its own, instead of starting a second main window. The two talk over a
// local socket in the user's runtime folder, which only the user may enter.
#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace qtui {

// The socket's path for this user, in its runtime folder; empty when it has none.
QString InstanceSocketPath();

// Hands `paths` to the Kivo that listens on `socket`; false when none answers.
bool HandToRunningKivo(const std::vector<std::string>& paths, const QString& socket = InstanceSocketPath());

// Listens for the paths later `kivo FILE...` hand over; each batch goes to `open`.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(std::function<void(std::vector<std::string>)> open, QObject* parent = nullptr);
    // False when another Kivo already listens there (or the folder cannot be written).
    bool Listen(const QString& socket = InstanceSocketPath());

private:
    void Accept();
    std::function<void(std::vector<std::string>)> open_;
    QLocalServer server_;
};

}  // namespace qtui
