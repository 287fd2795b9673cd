#pragma once
#include <QImage>
#include <QStringList>

class QPagedPaintDevice;

namespace qtui {

// One page: the heading lines at the top, and under them the picture scaled to the rest of
// the printable area, its shape kept, centred across. Crisp: no smoothing of its pixels.
// False when the device could not be painted or finished.
bool PaintPicturePage(QPagedPaintDevice& device, const QImage& picture, const QStringList& heading);

}  // namespace qtui
