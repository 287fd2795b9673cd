#include "backends/qt/view_widget.h"
#include "fw/i18n.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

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
    // Not yet translated as whole sentences: English rather than mixed.
    const fw::EnglishTexts english;
    return view != nullptr ? QString::fromStdString(view->SpokenDescription()) : QString();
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

gfx::Size ViewWidget::DeviceSize() const {
    const qreal dpr = devicePixelRatioF();
    return gfx::Size{int(std::lround(width() * dpr)), int(std::lround(height() * dpr))};
}

gfx::Rect ViewWidget::PageRect() const {
    const gfx::Size full = DeviceSize();
    fw::View* view = fw::App::Exists() ? fw::App::Get().FindView(id_) : nullptr;
    if (view == nullptr || full.cx <= 0 || full.cy <= 0) return gfx::Rect{0, 0, full.cx, full.cy};
    const gfx::Size page = view->PageSize();
    int w = full.cx, h = full.cy;
    // The side that limits is filled exactly; the other rounded.
    if (int64_t(full.cx) * page.cy <= int64_t(full.cy) * page.cx) {
        h = std::clamp(int(std::lround(double(full.cx) * page.cy / page.cx)), 1, full.cy);
    } else {
        w = std::clamp(int(std::lround(double(full.cy) * page.cx / page.cy)), 1, full.cx);
    }
    const int left = (full.cx - w) / 2, top = (full.cy - h) / 2;
    return gfx::Rect{left, top, left + w, top + h};
}

void ViewWidget::ApplySize() {
    if (!fw::App::Exists()) return;
    fw::View* view = fw::App::Get().FindView(id_);
    if (view == nullptr) return;
    // Mid-run too: the view draws what the run has drawn so far again at the new size.
    const gfx::Rect page = PageRect();
    const gfx::Size size{page.Width(), page.Height()};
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
    if (view->ChangeCount() == shownChange_ || !isVisible()) return;
    // Only what changed: a step of a run touches a few lines of a big picture.
    lastRefreshed_ = ChangedOnScreen(view->Bitmap(), PageRect());
    shownChange_ = view->ChangeCount();
    if (!lastRefreshed_.isEmpty()) repaint(lastRefreshed_);
}

QRegion ViewWidget::ChangedOnScreen(const gfx::Bitmap& bm, const gfx::Rect& page) const {
    QRegion all(rect());
    const int w = bm.Width(), h = bm.Height();
    // A scaled screen rounds pixels: no telling which it has.
    if (devicePixelRatioF() != 1.0 || onScreen_.Width() != w || onScreen_.Height() != h || !(onScreenPage_ == page) ||
        w <= 0 || h <= 0) {
        return all;
    }
    // Bands of rows that changed, each as wide as its changes.
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    bool edge = false;
    for (int y = 0; y < h; ++y) {
        const uint32_t* now = bm.Row(y);
        const uint32_t* was = onScreen_.Row(y);
        if (std::memcmp(now, was, size_t(w) * sizeof(uint32_t)) == 0) continue;
        int left = 0, right = w;
        while (now[left] == was[left]) ++left;
        while (now[right - 1] == was[right - 1]) --right;
        edge = edge || y == 0 || y == h - 1 || left == 0 || right == w;
        if (!bands.empty() && bands.back().bottom == y) {
            Band& b = bands.back();
            b.bottom = y + 1;
            b.left = std::min(b.left, left);
            b.right = std::max(b.right, right);
        } else {
            bands.push_back({y, y + 1, left, right});
        }
    }
    // The bands beside the page take the colour of the picture's edge.
    const bool bandsBeside = page.Width() != width() || page.Height() != height();
    if (edge && bandsBeside) return all;
    QRegion changed;
    // Past a few rectangles their outline costs less than Qt's bookkeeping.
    constexpr size_t kMostRects = 16;
    if (bands.size() > kMostRects) {
        Band box = bands.front();
        for (const Band& b : bands) {
            box.left = std::min(box.left, b.left);
            box.right = std::max(box.right, b.right);
            box.bottom = b.bottom;
        }
        bands.assign(1, box);
    }
    for (const Band& b : bands) {
        changed += QRect(page.left + b.left, page.top + b.top, b.right - b.left, b.bottom - b.top);
    }
    return changed;
}

void ViewWidget::KeepShown(const gfx::Bitmap& bm, const gfx::Rect& page, const QRegion& painted) {
    const int w = bm.Width(), h = bm.Height();
    if (devicePixelRatioF() != 1.0 || w <= 0 || h <= 0) {
        onScreen_ = gfx::Bitmap();
        return;
    }
    if (onScreen_.Width() != w || onScreen_.Height() != h || !(onScreenPage_ == page)) {
        // A new size or place: known only once all of the page has been painted.
        if (!(QRegion(rect()) - painted).isEmpty()) {
            onScreen_ = gfx::Bitmap();
            return;
        }
        onScreen_ = bm;
        onScreenPage_ = page;
        return;
    }
    const bool whole = (QRegion(rect()) - painted).isEmpty();
    if (!whole && (page.Width() != width() || page.Height() != height())) {
        // The bands beside were painted in the colour of the edge as it is now: if that
        // changed, the rest of them must follow.
        bool same = true;
        for (int x = 0; x < w && same; ++x) same = bm.Row(0)[x] == onScreen_.Row(0)[x] && bm.Row(h - 1)[x] == onScreen_.Row(h - 1)[x];
        for (int y = 0; y < h && same; ++y) same = bm.Row(y)[0] == onScreen_.Row(y)[0] && bm.Row(y)[w - 1] == onScreen_.Row(y)[w - 1];
        if (!same) {
            onScreen_ = gfx::Bitmap();
            return;
        }
    }
    if (whole) {
        onScreen_ = bm;
        return;
    }
    for (const QRect& r : painted) {
        const QRect in = r.translated(-page.left, -page.top).intersected(QRect(0, 0, w, h));
        for (int y = in.top(); y <= in.bottom(); ++y) {
            std::memcpy(onScreen_.Row(y) + in.left(), bm.Row(y) + in.left(), size_t(in.width()) * sizeof(uint32_t));
        }
    }
}

namespace {

// The colour most of the bitmap's edge pixels have: the picture's background.
QColor EdgeColour(const gfx::Bitmap& bm, bool sides) {
    std::map<uint32_t, int> counts;
    const int w = bm.Width(), h = bm.Height();
    auto add = [&](int x, int y) {
        const gfx::Color c = bm.At(x, y);
        ++counts[(uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b];
    };
    if (sides) {
        for (int y = 0; y < h; ++y) {
            add(0, y);
            add(w - 1, y);
        }
    } else {
        for (int x = 0; x < w; ++x) {
            add(x, 0);
            add(x, h - 1);
        }
    }
    uint32_t best = 0xFFFFFF;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        if (n > most) {
            most = n;
            best = rgb;
        }
    }
    return QColor(int(best >> 16), int((best >> 8) & 0xFF), int(best & 0xFF));
}

}  // namespace

void ViewWidget::paintEvent(QPaintEvent* event) {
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
    QImage img(reinterpret_cast<const uchar*>(bm.Row(0)), bm.Width(), bm.Height(), qsizetype(bm.Width()) * 4,
               QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    const gfx::Rect page = PageRect();
    const QRectF shown(page.left / dpr, page.top / dpr, bm.Width() / dpr, bm.Height() / dpr);
    p.drawImage(shown.topLeft(), img);
    // The bands beside the page, and until the view has the new size the rest of a grown
    // window, in the picture's background. They are laid out in device pixels: at a scale of
    // 2 a page may start half way through a logical pixel, and a band rounded to logical
    // pixels left a dark device column between it and the page.
    const gfx::Size device = DeviceSize();
    const QRegion rest = QRegion(0, 0, device.cx, device.cy) - QRegion(page.left, page.top, bm.Width(), bm.Height());
    if (!rest.isEmpty()) {
        const QColor band = EdgeColour(bm, bm.Height() >= device.cy - 1);
        p.save();
        p.scale(1 / dpr, 1 / dpr);
        for (const QRect& r : rest) p.fillRect(r, band);
        p.restore();
    }
    KeepShown(bm, page, event->region());
}

void ViewWidget::resizeEvent(QResizeEvent*) { ApplySize(); }

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    locks_.KeyPressed(event->key());
    fw::Msg m;
    // A key the framework has no code for ends here: the window's frame hands every key
    // it gets back to this view, so passing it up would go round for ever.
    if (!fw::App::Exists() || !ToKeyMessage(*event, true, &m)) return;
    PostKey(m);
}

void ViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its key-down only, as on the original platform.
    if (event->isAutoRepeat()) return;
    fw::Msg m;
    if (!fw::App::Exists() || !ToKeyMessage(*event, false, &m)) return;
    PostKey(m);
}

void ViewWidget::PostKey(const fw::Msg& key) {
    if (!fw::App::Exists()) return;
    if (key.type == fw::MsgType::KeyDown) pressed_.insert(key.key);
    else if (pressed_.erase(key.key) == 0) return;
    fw::Msg m = key;
    m.window = id_;
    fw::App::Get().Post(m);
}

// A key held as the focus goes elsewhere is released there.
void ViewWidget::focusOutEvent(QFocusEvent* event) {
    pressed_.clear();
    QWidget::focusOutEvent(event);
}

void ViewWidget::PostMouse(fw::MsgType type, QMouseEvent* event, bool press) {
    if (!fw::App::Exists()) return;
    const qreal dpr = devicePixelRatioF();
    const gfx::Rect page = PageRect();
    gfx::Point pt{int(std::floor(event->position().x() * dpr)) - page.left,
                  int(std::floor(event->position().y() * dpr)) - page.top};
    const bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < page.Width() && pt.y < page.Height();
    if (press && !inside) return;
    // Moves and releases beyond the page land on its edge.
    pt.x = std::clamp(pt.x, 0, std::max(0, page.Width() - 1));
    pt.y = std::clamp(pt.y, 0, std::max(0, page.Height() - 1));
    fw::Msg m;
    m.type = type;
    m.window = id_;
    m.pt = pt;
    m.flags = ModifierBits(event->modifiers());
    fw::App::Get().Post(m);
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(fw::MsgType::LButtonDown, event, true);
    else if (event->button() == Qt::RightButton) PostMouse(fw::MsgType::RButtonDown, event, true);
}

// Without double-click messages, the second click of a pair is a click.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(fw::MsgType::LButtonUp, event);
    else if (event->button() == Qt::RightButton) PostMouse(fw::MsgType::RButtonUp, event);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) { PostMouse(fw::MsgType::MouseMove, event); }

}  // namespace qtui
