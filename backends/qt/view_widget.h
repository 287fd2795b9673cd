#pragma once
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <set>

#include "fw/message.h"
#include "gfx/bitmap.h"
#include "gfx/geometry.h"

namespace qtui {

class LockKeys;

// A demonstration window's client area on screen. It shows its view's bitmap and turns
// input into framework messages; it never calls demonstration code.
class ViewWidget : public QWidget {
    Q_OBJECT
public:
    ViewWidget(fw::WindowId id, LockKeys& locks, QWidget* parent = nullptr);
    fw::WindowId Id() const { return id_; }

    // The client area in device pixels.
    gfx::Size DeviceSize() const;
    // Where the view's page is shown, in device pixels of the client area: the largest
    // rectangle of the page's shape, centred. The bands beside it take the picture's
    // background colour; a window of the page's own shape is all page.
    gfx::Rect PageRect() const;
    // Hands the client size to the view, at once even while its run is going.
    void ApplySize();
    // Copies the view's bitmap to the screen if it changed since the last time.
    void RefreshIfChanged();
    // How many times the bitmap has been copied to the screen.
    int ScreenPaints() const { return screenPaints_; }
    // What the last refresh asked Qt to repaint, in the widget's coordinates: only the
    // pixels that differ from what the screen shows.
    QRegion LastRefreshed() const { return lastRefreshed_; }
    // Posts a key message to this window's view. A release goes only after a press this
    // window took: the release of a key that closed a menu, a dialog or a message box
    // is not the demonstration's.
    void PostKey(const fw::Msg& key);

    // Accessibility: the window's title and the view's description of its picture now.
    // What a run announces is said by the platform's Announcer.
    QString AccessibleTitle() const;
    QString AccessibleDescriptionNow() const;
    // Tells a screen reader that the description changed, if it did since the last time.
    void UpdateAccessibleDescription();
    // The title changed.
    void AccessibleTitleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other

private:
    // `press`: a press outside the page is no click on it.
    void PostMouse(fw::MsgType type, QMouseEvent* event, bool press = false);
    // The parts of the widget where `bm`, shown at `page`, differs from the screen; all of
    // it when the screen's copy cannot tell.
    QRegion ChangedOnScreen(const gfx::Bitmap& bm, const gfx::Rect& page) const;
    // The screen's copy takes what a paint of `painted` put there.
    void KeepShown(const gfx::Bitmap& bm, const gfx::Rect& page, const QRegion& painted);

    fw::WindowId id_;
    LockKeys& locks_;
    uint64_t shownChange_ = ~uint64_t(0);
    int screenPaints_ = 0;
    std::set<fw::Key> pressed_;  // keys whose press this window took
    QString shownDescription_;
    // The view's pixels as the screen has them (at onScreenPage_); empty when unknown.
    gfx::Bitmap onScreen_;
    gfx::Rect onScreenPage_{};
    QRegion lastRefreshed_;
};

}  // namespace qtui
