/*
 * Cuts one resource picture into equal pixmaps, after turning the pixels of the mask colour
 * transparent.
 */
#include "screens/imagelist.h"

#include <QImage>

#include "tarvexshared/resourcedib.h"

namespace tarvex {

QList<QPixmap> LoadImageList(unsigned id, int width, QColor mask) {
    QList<QPixmap> images;
    const ResourceDib dib(id);
    if (dib.IsNull() || width <= 0) return images;
    // ARGB32 makes a pixel one QRgb, which the cast of scanLine below relies on.
    QImage all = dib.Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = mask.rgb() & 0xFFFFFF;
    for (int y = 0; y < all.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
        for (int x = 0; x < all.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    // A narrower rest is dropped: 130 pixels at width 61 give two images.
    for (int x = 0; x + width <= all.width(); x += width)
        images.append(QPixmap::fromImage(all.copy(x, 0, width, all.height())));
    return images;
}

}  // namespace tarvex
