/*
 * Turns text into accessibility events, spaced out in time. Say offers the text to the pacer,
 * which returns what may be spoken now, if anything; Present raises the event for it. Schedule
 * then sets a single-shot timer for the pacer's next wake time, and its handler presents and
 * schedules again until the pacer names no further time.
 */
#include "backends/qt/announcer.h"

#include <QAccessibleWidget>

#include "backends/qt/view_accessible.h"

namespace qtui {

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* a) : QAccessibleWidget(a, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<Announcer*>(widget())->Said();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
    // Null leaves objects of other classes to the other accessibility factories.
    if (className != QLatin1String("qtui::Announcer")) return nullptr;
    auto* a = qobject_cast<Announcer*>(object);
    return a != nullptr ? new AnnouncerAccessible(a) : nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    // A static initialiser runs once, so the factory is installed a single time however many
    // announcers are created.
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncerFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    clock_.start();
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, [this] {
        if (auto text = pace_.Next(Now())) Present(*text);
        Schedule();
    });
    show();
}

void Announcer::Say(const QString& text, bool passing) {
    if (auto now = pace_.Offer(text.toStdString(), Now(), passing)) Present(*now);
    // Needed even when nothing was presented, as the pacer may be holding the text for later.
    Schedule();
}

void Announcer::Schedule() {
    const auto at = pace_.WakeAt();
    if (!at) {
        next_.stop();
        return;
    }
    // Signed, so a time already past fires at once: due at 500, now 520, gives -20 and a delay of
    // 0.
    const int32_t left = int32_t(*at - Now());
    next_.start(std::max(0, int(left)));
}

void Announcer::Present(const std::string& text) {
    // Stored before the event goes out, because the accessible name is read from it.
    said_ = QString::fromStdString(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, said_);
#else
    // Shown again: the reader takes the name of a notification as it shows.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
#endif
    SendAccessibleEvent(event);
}

}  // namespace qtui
