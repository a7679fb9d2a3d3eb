/*
 * Decodes an uncompressed bitmap, from a Qt resource or from bytes in memory, into a 32-bit image
 * and paints it on screen or printer. Both ways of making an object end in Decode, which stores
 * the packed bytes and the image only after its checks have passed. A refused bitmap therefore
 * leaves the image null, and Paint answers false.
 */
#include "tarvexshared/resourcedib.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QtEndian>
#include <cstring>

namespace tarvex {

namespace {
constexpr int kFileHeader = 14;
constexpr int kCoreHeader = 12;
constexpr int kInfoHeader = 40;
constexpr int kMaxSide = 1 << 14;

quint16 U16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 U32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}
qint32 S32(const uchar* p) {
    return qFromLittleEndian<qint32>(p);
}
}  // namespace

QString ResourceDib::ResourcePath(unsigned id) {
    return QStringLiteral(":/bitmaps/%1.bmp").arg(id);
}

// A resource that can't be opened or decoded raises no error here; the object just keeps its null
// image.
ResourceDib::ResourceDib(unsigned id) : m_id(id) {
    QFile file(ResourcePath(id));
    if (file.open(QIODevice::ReadOnly)) Decode(file.readAll());
}

ResourceDib ResourceDib::FromData(const QByteArray& data) {
    ResourceDib dib;
    dib.Decode(data);
    return dib;
}

bool ResourceDib::Decode(const QByteArray& input) {
    QByteArray data = input;
    // The file header is optional. Once it is cut off, every offset below counts from the info
    // header, and the pixels are taken to follow the colour table directly.
    if (data.size() >= kFileHeader && data.startsWith("BM")) data = data.mid(kFileHeader);
    if (data.size() < kCoreHeader) return false;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const quint32 headerSize = U32(p);
    qint64 width = 0, height = 0;
    bool topDown = false;
    int entrySize = 4;
    if (headerSize == kCoreHeader) {
        width = U16(p + 4);
        height = U16(p + 6);
        m_bitCount = U16(p + 10);
        m_coreHeader = true;
        entrySize = 3;
    } else if (headerSize >= kInfoHeader && headerSize <= 124 &&
               static_cast<quint32>(data.size()) >= headerSize) {
        width = S32(p + 4);
        height = S32(p + 8);
        m_bitCount = U16(p + 14);
        if (U32(p + 16) != 0) return false;  // compressed pictures are not stored
        m_usedColors = static_cast<int>(U32(p + 32));
        // A negative height marks rows stored top first. The 64-bit type lets even -2147483648 be
        // negated without overflow, and the size check then refuses it.
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (m_bitCount != 1 && m_bitCount != 4 && m_bitCount != 8 && m_bitCount != 24 &&
        m_bitCount != 32)
        return false;
    // NumColors reads the header fields stored above, so they must be set before this call.
    const int colors = NumColors();
    if (colors > 256) return false;
    const qint64 tableStart = headerSize;
    const qint64 bitsStart = tableStart + qint64(colors) * entrySize;
    // Rows are padded to whole groups of 4 bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes,
    // and take 32.
    const qint64 stride = ((width * m_bitCount + 31) / 32) * 4;
    if (bitsStart + stride * height > data.size()) return false;
    for (int i = 0; i < colors; ++i) {
        const uchar* e = p + tableStart + qint64(i) * entrySize;
        m_colors.append(qRgb(e[2], e[1], e[0]));
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (qint64 y = 0; y < height; ++y) {
        // Bottom-up rows are read in reverse: with a height of 3, image row 0 comes from stored
        // row 2.
        const uchar* row = p + bitsStart + stride * (topDown ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < width; ++x) {
            int index = 0;
            switch (m_bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by
                    // 5.
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                    break;
                case 4:
                    index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                    break;
                case 8:
                    index = row[x];
                    break;
                case 24:
                    out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    // Goes on to the next pixel, past the table lookup below, since the colour is
                    // already complete.
                    continue;
                default:
                    out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                    continue;
            }
            // A table may be shorter than the depth allows; an index past its end is painted
            // black.
            out[x] = index < m_colors.size() ? m_colors[index] : qRgb(0, 0, 0);
        }
    }
    m_packed = data;
    m_image = image;
    return true;
}

int ResourceDib::Width() const {
    return m_image.width();
}

int ResourceDib::Height() const {
    return m_image.height();
}

int ResourceDib::NumColors() const {
    // A count of 0 in the longer header means the full table for the depth.
    if (!m_coreHeader && m_usedColors != 0) return m_usedColors;
    switch (m_bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

int ResourceDib::PaletteSize() const {
    return NumColors() * (m_coreHeader ? 3 : 4);
}

bool ResourceDib::CreatePalette(QList<QRgb>& out) const {
    if (m_colors.isEmpty()) return false;
    out = m_colors;
    return true;
}

// Fills the page width and keeps the proportions in inches, as the two resolutions may differ. A
// 200 x 100 source on a page 2400 wide at 300 x 600 dpi becomes 2400 high: 8 by 4 inches.
QRect ResourceDib::PrintDestination(const QRect& source, int pageWidth, int dpiX, int dpiY) {
    if (source.width() <= 0 || dpiX <= 0) return QRect(0, 0, pageWidth, 0);
    const qint64 height =
        qint64(source.height()) * pageWidth * dpiY / (qint64(source.width()) * dpiX);
    return QRect(0, 0, pageWidth, static_cast<int>(height));
}

bool ResourceDib::Paint(QPainter& painter, const QRect* source, const QRect* dest) const {
    if (IsNull()) return false;
    const QRect from = source ? *source : m_image.rect();
    QRect to = dest ? *dest : from;
    // On a printer the caller's dest is overridden by the page-wide rectangle.
    if (const QPaintDevice* device = painter.device();
        device && device->devType() == QInternal::Printer)
        to = PrintDestination(from, device->width(), device->logicalDpiX(), device->logicalDpiY());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (to.size() == from.size())
        painter.drawImage(to.topLeft(), m_image, from);
    else
        painter.drawImage(to, m_image, from);
    painter.restore();
    return true;
}

}  // namespace tarvex
