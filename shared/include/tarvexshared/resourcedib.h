#pragma once
// A picture of the program's resources, kept as the packed device-independent bitmap
// it is stored as (info or core header, colour table, pixel rows bottom-up), and painted
// by copying when its size is kept, else by stretching without smoothing.
//
// Pictures are compiled in as Qt resources named by id: ":/bitmaps/<id>.bmp".

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

class QPainter;

namespace tarvex {

class ResourceDib {
public:
    // The picture of resource id; an empty picture when there is none or it cannot be read.
    explicit ResourceDib(unsigned id);
    // A picture from bytes: a packed bitmap, with or without the 14-byte file header.
    static ResourceDib FromData(const QByteArray& data);
    static QString ResourcePath(unsigned id);

    bool IsNull() const { return m_image.isNull(); }
    unsigned Id() const { return m_id; }
    int Width() const;
    int Height() const;
    int GetWidth() const { return Width(); }
    int GetHeight() const { return Height(); }
    int BitCount() const { return m_bitCount; }
    bool HasCoreHeader() const { return m_coreHeader; }
    // Colour-table entries: the used-colours count of an info header when set, else 2,
    // 16 or 256 for 1, 4 or 8 bits per pixel, and 0 for other depths.
    int NumColors() const;
    // Bytes of the colour table: 4 per entry (info header) or 3 (core header).
    int PaletteSize() const;
    QList<QRgb> ColorTable() const { return m_colors; }
    // The picture's palette: false and out untouched when it has no colour table.
    bool CreatePalette(QList<QRgb>& out) const;
    // The decoded picture (RGB32), null when empty.
    const QImage& Image() const { return m_image; }

    // Paints source (null: the whole picture) into dest (null: the source rectangle).
    // On a printer the destination spans the page width, its height keeping the
    // picture's proportions by the printer's resolution ratio. Equal sizes are copied,
    // others stretched. False when the picture is empty.
    bool Paint(QPainter& painter, const QRect* source = nullptr, const QRect* dest = nullptr) const;
    // The destination on a printing device of the given size and resolution.
    static QRect PrintDestination(const QRect& source, int pageWidth, int dpiX, int dpiY);

private:
    ResourceDib() = default;
    bool Decode(const QByteArray& data);

    unsigned m_id = 0;
    QByteArray m_packed;
    QImage m_image;
    QList<QRgb> m_colors;
    int m_bitCount = 0;
    int m_usedColors = 0;
    bool m_coreHeader = false;
};

}  // namespace tarvex
