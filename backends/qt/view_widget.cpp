#include "backends/qt/view_widget.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "backends/qt/key_map.h"
#include "backends/qt/lock_keys.h"
#include "backends/qt/view_accessible.h"
#include "fw/app.h"

namespace qtui {

ViewWidget::ViewWidget(fw::WindowId id, LockKeys& locks, QWidget* parent) : QWidget(parent), id_(id), locks_(locks) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The bitmap covers every pixel: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallViewAccessibility();
}

QString ViewWidget::AccessibleTitle() const {
    fw::Frame* frame = fw::App::Exists() ? fw::App::Get().FindFrame(id_) : nullptr;
    return frame != nullptr ? QString::fromStdString(frame->Title()) : QString();
}

QString ViewWidget::AccessibleDescriptionNow() const {
    fw::View* view = fw::App::Exists() ? fw::App::Get().FindView(id_) : nullptr;
    return view != nullptr ? QString::fromStdString(view->Description()) : QString();
}

void ViewWidget::UpdateAccessibleDescription() {
    const QString now = AccessibleDescriptionNow();
    if (now == shownDescription_) return;
    shownDescription_ = now;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    SendAccessibleEvent(event);
}

void ViewWidget::AccessibleTitleChanged() {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    SendAccessibleEvent(event);
}

void ViewWidget::Announce(const QString& text) {
    UpdateAccessibleDescription();
    lastAnnouncement_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, text);
    SendAccessibleEvent(event);
#else
    // Before Qt 6.8 there is no announcement event: the text is inserted as the view's
    // accessible text, which screen readers speak for the focused window.
    QAccessibleTextInsertEvent event(this, 0, text);
    SendAccessibleEvent(event);
#endif
}

gfx::Size ViewWidget::DeviceSize() const {
    const qreal dpr = devicePixelRatioF();
    return gfx::Size{int(std::lround(width() * dpr)), int(std::lround(height() * dpr))};
}

void ViewWidget::ApplySize() {
    if (!fw::App::Exists()) return;
    fw::View* view = fw::App::Get().FindView(id_);
    if (view == nullptr) return;
    // Mid-run too: the view draws what the run has drawn so far again at the new size.
    const gfx::Size size = DeviceSize();
    if (size == view->ClientSize()) return;
    view->SetClientSize(size);
    view->Invalidate(false);
}

void ViewWidget::RefreshIfChanged() {
    if (!fw::App::Exists()) return;
    fw::View* view = fw::App::Get().FindView(id_);
    if (view == nullptr) return;
    // At every wait of a run, and whenever the window settles.
    UpdateAccessibleDescription();
    // A run draws straight into the bitmap between its waits.
    if (view->ChangeCount() == shownChange_) return;
    if (isVisible()) repaint();
}

void ViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fw::View* view = fw::App::Exists() ? fw::App::Get().FindView(id_) : nullptr;
    if (view == nullptr) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const gfx::Bitmap& bm = view->Bitmap();
    shownChange_ = view->ChangeCount();
    ++screenPaints_;
    if (bm.Width() <= 0 || bm.Height() <= 0) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    QImage img(reinterpret_cast<const uchar*>(bm.Row(0)), bm.Width(), bm.Height(), bm.Width() * 4,
               QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(0, 0), img);
    // Until the view has the new size, the rest of a grown window is white.
    const QSizeF shown(bm.Width() / dpr, bm.Height() / dpr);
    if (shown.width() < width()) p.fillRect(QRectF(shown.width(), 0, width() - shown.width(), height()), Qt::white);
    if (shown.height() < height()) {
        p.fillRect(QRectF(0, shown.height(), shown.width(), height() - shown.height()), Qt::white);
    }
}

void ViewWidget::resizeEvent(QResizeEvent*) { ApplySize(); }

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    locks_.KeyPressed(event->key());
    fw::Msg m;
    if (!fw::App::Exists() || !ToKeyMessage(*event, true, &m)) {
        QWidget::keyPressEvent(event);
        return;
    }
    m.window = id_;
    fw::App::Get().Post(m);
}

void ViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its key-down only, as on the original platform.
    if (event->isAutoRepeat()) return;
    fw::Msg m;
    if (!fw::App::Exists() || !ToKeyMessage(*event, false, &m)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m.window = id_;
    fw::App::Get().Post(m);
}

void ViewWidget::PostMouse(fw::MsgType type, QMouseEvent* event) {
    if (!fw::App::Exists()) return;
    const qreal dpr = devicePixelRatioF();
    fw::Msg m;
    m.type = type;
    m.window = id_;
    m.pt = gfx::Point{int(std::floor(event->position().x() * dpr)), int(std::floor(event->position().y() * dpr))};
    m.flags = ModifierBits(event->modifiers());
    fw::App::Get().Post(m);
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(fw::MsgType::LButtonDown, event);
    else if (event->button() == Qt::RightButton) PostMouse(fw::MsgType::RButtonDown, event);
}

// Without double-click messages, the second click of a pair is a click.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(fw::MsgType::LButtonUp, event);
    else if (event->button() == Qt::RightButton) PostMouse(fw::MsgType::RButtonUp, event);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) { PostMouse(fw::MsgType::MouseMove, event); }

}  // namespace qtui
