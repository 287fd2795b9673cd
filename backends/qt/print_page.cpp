#include "backends/qt/print_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qtui {

bool PaintPicturePage(QPagedPaintDevice& device, const QImage& picture, const QStringList& heading) {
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
    p.translate(target.topLeft());
    p.scale(double(target.width()) / picture.width(), double(target.height()) / picture.height());
    p.drawImage(QPoint(0, 0), picture);
    return p.end();
}

}  // namespace qtui
