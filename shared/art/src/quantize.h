#pragma once
// Palettes for 8-bit pictures: one colour table chosen for a set of pictures, and the
// mapping of each picture onto it.

#include <QImage>
#include <QList>
#include <QRgb>

namespace tarvexart {

// At most size colours for the opaque pixels of images. The pinned colours come first,
// exactly and in their order. When the images hold no more distinct colours than fit,
// the palette holds each of them exactly; else the most frequent colours are kept
// exactly and the rest are shared out by median cut. The same input gives the same
// palette.
QList<QRgb> choosePalette(const QList<QImage>& images, const QList<QRgb>& pinned, int size = 256);

// image mapped to the nearest palette colour of each pixel (Format_Indexed8, the
// palette as its colour table).
QImage mapToPalette(const QImage& image, const QList<QRgb>& palette);

}  // namespace tarvexart
