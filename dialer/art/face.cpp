// The telephone's body (the window's background), the splash and About
// picture and the program's icon.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "calderinrules/programname.h"
#include "theme.h"

using namespace calderinart;

namespace {

// Paints from back to front: gradient, brushed lines, dark plates, light label areas, then the
// name. Later steps lie over earlier ones, so the order matters.
void Body(QPainter& p, const QSize& size) {
    QLinearGradient body(0, 0, 0, size.height());
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.fillRect(QRect(QPoint(0, 0), size), body);
    // Fine brushed lines.
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int y = 0; y < size.height(); y += 3) p.drawLine(0, y, size.width(), y);
    // The display deck behind the panels, the keypad well, the quick-dial column.
    auto plate = [&p](const QRect& r, const QColor& colour) {
        p.setPen(QPen(QColor(0, 0, 0, 140), 1));
        p.setBrush(colour);
        // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp
        // and inside the rectangle.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // A faint light line in the row just below the plate makes it look sunken. It stops 8
        // pixels short at both ends, where the corners are rounded.
        p.drawLine(r.left() + 8, r.bottom() + 1, r.right() - 8, r.bottom() + 1);
    };
    plate(Du(5, 4, 212, 89).adjusted(0, 0, 0, 3), QColor(36, 44, 60));
    plate(Du(5, 90, 145, 117), QColor(30, 36, 50));
    plate(Du(214, 4, 80, 196), QColor(36, 44, 60));
    // The label area under the panels is light, for the black labels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 208, 220));
    // Both label areas overlap the first plate and would be hidden if they were drawn before it.
    p.drawRoundedRect(QRectF(Du(8, 46, 44, 33)).adjusted(0, 1, 0, 0), 4, 4);
    p.drawRoundedRect(QRectF(Du(60, 79, 107, 15)).adjusted(0, 1, 0, -1), 4, 4);
    // The maker's name under the call keys.
    p.setPen(QColor(200, 210, 230));
    p.setFont(tarvexart::font(17, QFont::Bold));
    p.drawText(Du(148, 176, 66, 18), Qt::AlignCenter, calderin::ProgramName());
    p.setPen(QColor(150, 160, 180));
    p.setFont(tarvexart::font(9));
    p.drawText(Du(148, 191, 66, 10), Qt::AlignCenter, QStringLiteral("smart dialer"));
}

// All positions are fractions of r, so one drawing serves the splash and the icons; only the
// outline keeps its width of 2.
void Telephone(QPainter& p, const QRectF& r) {
    // A desk telephone: body, dial ring and the handset on top.
    QLinearGradient red(r.topLeft(), r.bottomLeft());
    red.setColorAt(0, QColor(226, 70, 56));
    red.setColorAt(1, QColor(140, 24, 20));
    QPainterPath body;
    // The body is a trapezium: its top edge is drawn in by 18% of the width on each side and lies
    // at 35% of the height, below the handset, which ends at 26%.
    body.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.35);
    body.lineTo(r.right() - r.width() * 0.18, r.top() + r.height() * 0.35);
    body.lineTo(r.right(), r.bottom());
    body.lineTo(r.left(), r.bottom());
    body.closeSubpath();
    p.setPen(QPen(QColor(80, 10, 10), 2));
    p.setBrush(red);
    p.drawPath(body);
    QPainterPath handset;
    handset.addRoundedRect(
        QRectF(r.left() - r.width() * 0.04, r.top(), r.width() * 1.08, r.height() * 0.26),
        r.height() * 0.12, r.height() * 0.12);
    p.drawPath(handset);
    const QPointF c(r.center().x(), r.top() + r.height() * 0.68);
    const qreal radius = r.height() * 0.24;
    p.setBrush(QColor(240, 240, 236));
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(70, 20, 20));
    for (int k = 0; k < 10; ++k) {
        // Ten holes, 28 degrees apart, run from 200 to 452 degrees. As y grows downwards, the
        // remaining gap of 108 degrees lies at the lower left of the dial.
        const qreal a = (k * 28 + 200) * M_PI / 180;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * radius * 0.68, radius * 0.15,
                      radius * 0.15);
    }
    p.setBrush(QColor(200, 200, 196));
    // The hub covers 0.3 of the radius, while the holes lie between 0.53 and 0.83, so they do not
    // touch.
    p.drawEllipse(c, radius * 0.3, radius * 0.3);
}

void Splash(QPainter& p, const QSize& size) {
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(28, 52, 96));
    sky.setColorAt(1, QColor(8, 16, 36));
    p.fillRect(QRect(QPoint(0, 0), size), sky);
    // The glow fades to alpha 0 at 200 pixels. Beyond that the gradient keeps its last colour, so
    // filling the whole picture leaves the distant sky unchanged. The telephone is drawn
    // afterwards, on top of it.
    QRadialGradient glow(QPointF(size.width() * 0.75, 120), 200);
    glow.setColorAt(0, QColor(90, 150, 255, 120));
    glow.setColorAt(1, QColor(90, 150, 255, 0));
    p.fillRect(QRect(QPoint(0, 0), size), glow);
    Telephone(p, QRectF(270, 50, 130, 120));
    p.setPen(QColor(255, 255, 255));
    p.setFont(tarvexart::font(44, QFont::Bold));
    p.drawText(QRect(28, 40, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, calderin::ProgramName());
    p.setPen(QColor(170, 200, 255));
    p.setFont(tarvexart::font(15));
    p.drawText(QRect(30, 100, 260, 24), Qt::AlignLeft, QStringLiteral("The smart dialer"));
    p.setFont(tarvexart::font(12));
    p.setPen(QColor(210, 220, 240));
    p.drawText(QRect(30, 136, 240, 80), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Rates every call before it is dialled and dials through the "
                              "cheapest dial-around code."));
    p.setPen(QColor(150, 170, 210));
    p.setFont(tarvexart::font(11));
    p.drawText(QRect(30, 226, 380, 20), Qt::AlignLeft,
               QStringLiteral("A companion of Tarvex!Ovra  -  Halvorix"));
    // The strip where the About box writes the version.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 232, 244));
    p.drawRoundedRect(QRectF(Du(84, 163, 124, 12)).adjusted(-10, -2, 10, 2), 6, 6);
}

void Icon(QPainter& p, const QSize& size) {
    // The margins are fixed at 3 pixels left and right and 4 above and below: a 32-pixel icon
    // leaves 26 by 24 for the telephone, a 128-pixel one 122 by 120.
    Telephone(p, QRectF(3, 4, size.width() - 6.0, size.height() - 8.0));
}

// These objects are constructed during static initialisation and hand over the paint functions
// above. Body and Splash first fill their whole area; Icon paints no background.
const tarvexart::Picture background(141, Du(0, 0, 300, 211).size(), tarvexart::rgb24(), Body);
const tarvexart::Picture splash(232, Du(0, 0, 293, 196).size(), tarvexart::rgb24(), Splash);
const tarvexart::Picture icon(128, {32, 32}, tarvexart::png(), Icon);
// The same telephone for the desktop's menus (the icon theme of an installation).
const tarvexart::File icon48(QStringLiteral("icon-48.png"), tarvexart::pngFile(48, Icon));
const tarvexart::File icon128(QStringLiteral("icon-128.png"), tarvexart::pngFile(128, Icon));

}  // namespace
