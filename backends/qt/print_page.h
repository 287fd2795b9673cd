#pragma once
#include <QImage>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;

namespace qtui {

// One page: the heading lines at the top, and under them the picture scaled to the rest of
// the printable area, its shape kept, centred across. Crisp: no smoothing of its pixels.
// False when the device could not be painted or finished. With `redraw`, the picture is
// drawn afresh for the page at the device's resolution (at most 300 dots an inch, which is
// finer than a demonstration's lines need); images go into a PDF losslessly.
using PictureAtSize = std::function<QImage(QSize)>;
bool PaintPicturePage(QPagedPaintDevice& device, const QImage& picture, const QStringList& heading,
                      const PictureAtSize& redraw = {});

}  // namespace qtui
