/*
 * Converts pixel art and view bitmaps into Qt images that own their pixels, and builds icons by
 * repeating the pixel-art conversion at several scales.
 */
#include "backends/qt/qt_images.h"

#include <QPixmap>

namespace qtui {

QImage ToImage(const resources::PixelArt& art, int scale) {
    QImage img(art.width * scale, art.height * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Rows that are missing or shorter than the declared size leave their pixels transparent.
    for (int y = 0; y < art.height && y < int(art.rows.size()); ++y) {
        const std::string_view row = art.rows[size_t(y)];
        for (int x = 0; x < art.width && x < int(row.size()); ++x) {
            if (resources::IsTransparent(row[size_t(x)])) continue;
            gfx::Color c = resources::PaletteColour(row[size_t(x)]);
            const QRgb rgb = qRgb(c.r, c.g, c.b);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) img.setPixel(x * scale + dx, y * scale + dy, rgb);
            }
        }
    }
    return img;
}

QIcon ToIcon(const resources::PixelArt& art) {
    QIcon icon;
    // Art 16 pixels wide gives pixmaps 16, 32, 48 and 64 wide.
    for (int scale = 1; scale <= 4; ++scale) icon.addPixmap(QPixmap::fromImage(ToImage(art, scale)));
    return icon;
}

QImage ToImage(const gfx::Bitmap& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return QImage();
    // Borrows the bitmap's memory, so its rows must be contiguous at four bytes a pixel;
    // converting to a different format makes the copy that may outlive it.
    const QImage view(reinterpret_cast<const uchar*>(picture.Row(0)), picture.Width(), picture.Height(),
                      qsizetype(picture.Width()) * 4, QImage::Format_RGB32);
    return view.convertToFormat(QImage::Format_RGB888);
}

}  // namespace qtui
