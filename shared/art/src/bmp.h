#pragma once
// BMP files as the programs' picture class reads them: a 14-byte file header, a
// 40-byte info header, the colour table (8 bits: 256 entries), then the pixel rows
// bottom-up, each padded to a multiple of 4 bytes.

#include <QByteArray>
#include <QImage>

namespace tarvexart {

// image: Format_Indexed8 with at most 256 colours; the table is padded with black.
QByteArray encodeBmp8(const QImage& image);
// Any image; alpha is dropped.
QByteArray encodeBmp24(const QImage& image);

}  // namespace tarvexart
