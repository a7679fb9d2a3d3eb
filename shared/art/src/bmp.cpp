/*
 * Builds uncompressed BMP files in memory, byte by byte. Both encoders first append the headers,
 * whose sizes and offsets are worked out ahead from width, height and depth, so what they append
 * afterwards has to match exactly. Pixel rows then go out from the last to the first, each filled
 * up with zero bytes.
 */
#include "bmp.h"

namespace tarvexart {

namespace {

void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
}

// Rounds up to a multiple of 4: 5 bytes become 8, while 8 stay 8.
int paddedRow(int bytes) {
    return (bytes + 3) & ~3;
}

// File header and info header for a picture of this size, depth and colour count.
QByteArray headers(int width, int height, int bitCount, int colours) {
    const quint32 tableBytes = quint32(colours) * 4;
    const quint32 pixelBytes = quint32(paddedRow(width * bitCount / 8)) * quint32(height);
    const quint32 offset = 14 + 40 + tableBytes;
    QByteArray out;
    out.append("BM");
    // An 8-bit picture of 5 x 3 has its pixels at 14 + 40 + 1024 = 1078 and a file size of 1078 +
    // 8 * 3 = 1102.
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, quint16(bitCount));
    put32(out, 0);  // BI_RGB
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, quint32(colours));
    put32(out, 0);
    return out;
}

}  // namespace

QByteArray encodeBmp8(const QImage& image) {
    Q_ASSERT(image.format() == QImage::Format_Indexed8);
    const int w = image.width(), h = image.height();
    QByteArray out = headers(w, h, 8, 256);
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a shorter table must be filled up or the pixel
        // offset would be wrong.
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    const int row = paddedRow(w);
    for (int y = h - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), w);
        out.append(QByteArray(row - w, '\0'));
    }
    return out;
}

QByteArray encodeBmp24(const QImage& image) {
    // RGB32 lets each scan line be read as an array of QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    QByteArray out = headers(w, h, 24, 0);
    const int row = paddedRow(w * 3);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        out.append(QByteArray(row - w * 3, '\0'));
    }
    return out;
}

}  // namespace tarvexart
