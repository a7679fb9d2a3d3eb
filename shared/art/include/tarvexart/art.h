#pragma once
// Pictures drawn at build time. A program keeps its drawing code in its own folder and
// registers each picture by id with a static object; tarvex_add_art (tarvexart.cmake)
// builds the generator from those sources, runs it, and compiles what it writes into
// the program as resources ":/<prefix>/<id>.bmp". See shared/art/README.md.
//
//   static void drawSplash(QPainter& p, const QSize& size) { ... }
//   static const tarvexart::Picture splash(140, {443, 323}, tarvexart::rgb24(), drawSplash);
//   static const tarvexart::Picture menu(130, {585, 401}, tarvexart::indexed("frame"), drawMenu);

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRgb>
#include <QSize>
#include <QString>
#include <functional>

namespace tarvexart {

enum class Format {
    Bmp24,  // 24 bits per pixel, no colour table
    Bmp8,   // 8 bits per pixel with the 256-entry colour table of its palette
    Png,    // 32 bits with alpha (icons)
};

struct Style {
    Format format = Format::Bmp24;
    QString palette;  // Bmp8: the palette shared by every picture that names it
};

inline Style rgb24() {
    return {Format::Bmp24, {}};
}
inline Style indexed(const QString& palette) {
    return {Format::Bmp8, palette};
}
inline Style png() {
    return {Format::Png, {}};
}

// Draws a whole picture. The painter covers (0, 0, size) with antialiasing on; a BMP
// canvas starts opaque white, a PNG canvas transparent.
using DrawFunction = std::function<void(QPainter&, const QSize&)>;

struct PictureDef {
    int id = 0;
    QSize size;
    Style style;
    DrawFunction draw;
};

// Registers a picture at static initialisation; written as "<id>.bmp" (or ".png").
class Picture {
public:
    Picture(int id, QSize size, Style style, DrawFunction draw);
};

// Registers a file that is not a picture (a sound, a data blob) under its own name.
class File {
public:
    File(const QString& name, std::function<QByteArray()> make);
};

// The colours of a palette. By default a palette is chosen from the pixels of all its
// pictures (at most 256 colours, kept exactly when they are that few) and holds these
// colours exactly, first and in this order (mask colours, the theme's colours). With
// fixed = true the palette is exactly these colours.
class Palette {
public:
    Palette(const QString& name, QList<QRgb> colours, bool fixed = false);
};

// --- helpers for drawing code ---

// The pinned face, "DejaVu Sans", at a size in pixels.
QFont font(qreal pixelSize, int weight = QFont::Normal);

// An image drawn by draw on a transparent canvas of size.
QImage renderTransparent(const QSize& size, const DrawFunction& draw);

// A square PNG file (with alpha) drawn by draw at pixels x pixels: the maker of a File, for
// the icons that an installation puts into the desktop's icon theme.
std::function<QByteArray()> pngFile(int pixels, DrawFunction draw);

// A picture for a mask colour: every pixel of argb at least half opaque becomes its
// colour composed over matte, every other pixel exactly key. So no pixel near the
// key colour appears at antialiased edges.
QImage keyed(const QImage& argb, QRgb key, QRgb matte = qRgb(255, 255, 255));

// Colour between a and b: t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, qreal t);

}  // namespace tarvexart
