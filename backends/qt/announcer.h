#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "backends/qt/speech_pace.h"

namespace qtui {

// What a run says as it goes, for a screen reader: an object of the notification role that
// shows itself with each announcement as its name. Orca speaks a notification as it shows,
// wherever the focus is, which on Qt before 6.8 no other event of a window achieves (a name
// or description change reaches it without the text). Announcements are paced: see
// SpeechPace. It takes no room and draws nothing.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Says `text` now, or once what is being said has had its time (see SpeechPace for
    // `passing`).
    void Say(const QString& text, bool passing = false);
    // The announcement said last.
    const QString& Said() const { return said_; }

private:
    void Present(const std::string& text);
    void Schedule();
    uint32_t Now() const { return uint32_t(clock_.elapsed()); }

    SpeechPace pace_;
    QElapsedTimer clock_;
    QTimer next_;
    QString said_;
};

}  // namespace qtui
