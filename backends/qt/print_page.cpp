#include "backends/qt/print_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace qtui {

bool PaintPicturePage(QPagedPaintDevice& device, const QImage& picture, const QStringList& heading,
                      const PictureAtSize& redraw) {
    QPainter p(&device);
    if (!p.isActive()) return false;
    // The device's own pixels: its resolution decides how fine the text and the picture are.
    const QRect page(0, 0, device.width(), device.height());
    QFont font("Liberation Sans");
    font.setPointSizeF(11);
    p.setFont(QFont(font, &device));
    const QFontMetrics metrics(p.font(), &device);
    int y = 0;
    for (int i = 0; i < heading.size(); ++i) {
        QFont line = p.font();
        line.setBold(i == 0);
        p.setFont(line);
        p.drawText(QRect(0, y, page.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, heading[i]);
        y += metrics.height();
    }
    y += metrics.height();
    const QRect room(0, y, page.width(), std::max(0, page.height() - y));
    if (picture.isNull() || room.isEmpty()) return p.end();
    const QSize fitted = picture.size().scaled(room.size(), Qt::KeepAspectRatio);
    const QRect target(room.left() + (room.width() - fitted.width()) / 2, room.top(), fitted.width(), fitted.height());
    // Scaled by the painter, not into a copy the size of the page at printer resolution.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A PDF's images in flate, not JPEG: the picture's one-pixel lines and text stay sharp.
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    QImage drawn = picture;
    if (redraw) {
        const double dpi = std::max(1, device.logicalDpiX());
        const double fine = std::min(1.0, 300.0 / dpi);
        const QSize size(std::max(1, int(target.width() * fine)), std::max(1, int(target.height() * fine)));
        QImage again = redraw(size);
        if (again.size() == size) drawn = std::move(again);
    }
    p.translate(target.topLeft());
    p.scale(double(target.width()) / drawn.width(), double(target.height()) / drawn.height());
    p.drawImage(QPoint(0, 0), drawn);
    return p.end();
}

}  // namespace qtui
