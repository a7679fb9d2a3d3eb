// Two sample pictures and one file, drawn by the framework's own test build.

#include "tarvexart/art.h"

namespace {

// A red key colour first, then whatever the drawing needs.
const tarvexart::Palette samplePalette("sample", {qRgb(255, 0, 0), qRgb(0, 128, 128)});

void drawBadge(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(255, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(10, 5, 20, 20);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(14, 9, 12, 12));
}

void drawStrip(QPainter& p, const QSize& size) {
    for (int x = 0; x < size.width(); ++x)
        p.fillRect(x, 0, 1, size.height(), QColor(x * 7, 255 - x * 7, 100));
    p.setPen(Qt::black);
    p.setFont(tarvexart::font(11, QFont::Bold));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("Ab"));
}

const tarvexart::Picture badge(1, {40, 30}, tarvexart::indexed("sample"), drawBadge);
const tarvexart::Picture strip(2, {33, 17}, tarvexart::rgb24(), drawStrip);
const tarvexart::File note(QStringLiteral("note.txt"), [] { return QByteArray("sample\n"); });

}  // namespace
