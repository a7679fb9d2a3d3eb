/*
 * Paints the frame, the seven-segment digit and the round key from which the dialer's pictures are
 * built. Each function draws straight into the caller's painter and leaves its own pen and brush
 * set there, so a caller sets its own before drawing more. Nothing is kept between calls.
 */
#include "theme.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace calderinart {

void Bezel(QPainter& p, const QRectF& r, qreal radius) {
    QLinearGradient metal(r.topLeft(), r.bottomLeft());
    metal.setColorAt(0, kChrome);
    metal.setColorAt(1, kChromeDark);
    p.setPen(QPen(QColor(20, 22, 28), 1));
    p.setBrush(metal);
    // A 1-pixel pen is centred on the path, so the half-pixel inset keeps the whole outline inside
    // r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Every segment is drawn, in the unlit colour when its bit is clear. A lit digit must be at most
// 9, since it indexes the table; an unlit one never reaches it.
void LcdDigit(QPainter& p, const QRectF& r, int digit, bool lit) {
    // Segments a b c d e f g, as bits of each digit.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const qreal w = r.width(), h = r.height();
    const qreal t = qMax<qreal>(1.6, w * 0.17);  // thickness
    const qreal x0 = r.left() + w * 0.16, x1 = r.right() - w * 0.16;
    const qreal y0 = r.top() + h * 0.10, ym = r.center().y(), y1 = r.bottom() - h * 0.10;
    auto horizontal = [&](qreal y) {
        return QRectF(x0 + t * 0.6, y - t / 2, x1 - x0 - t * 1.2, t);
    };
    auto vertical = [&](qreal x, qreal top, qreal bottom) {
        // Cutting 0.6 t from both ends keeps neighbouring segments apart at the corners.
        return QRectF(x - t / 2, top + t * 0.6, t, bottom - top - t * 1.2);
    };
    // The order must match the bits, lowest first: 0x06 sets bits 1 and 2, the two right-hand
    // bars, which make a "1".
    const QRectF segments[7] = {horizontal(y0), vertical(x1, y0, ym), vertical(x1, ym, y1),
                                horizontal(y1), vertical(x0, ym, y1), vertical(x0, y0, ym),
                                horizontal(ym)};
    p.setPen(Qt::NoPen);
    if (digit < 0) {  // the separator
        p.setBrush(lit ? kLcdLit : kLcdUnlit);
        const qreal d = t * 1.1;
        p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.34), d / 2 + 0.4, d / 2 + 0.4);
        p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.68), d / 2 + 0.4, d / 2 + 0.4);
        return;
    }
    const int on = lit ? kSegments[digit] : 0;
    for (int s = 0; s < 7; ++s) {
        p.setBrush((on >> s) & 1 ? kLcdLit : kLcdUnlit);
        p.drawRoundedRect(segments[s], t / 2, t / 2);
    }
}

void RoundKey(QPainter& p, const QSize& size, const QColor& face, bool pressed) {
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    // The corners outside the ellipse never show (the key is cut to it).
    p.fillRect(QRect(QPoint(0, 0), size), kBodyBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 12, 18));
    p.drawEllipse(r);
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    QRadialGradient shade(inner.center() - QPointF(inner.width() * 0.2, inner.height() * 0.3),
                          inner.width() * 0.8);
    const QColor light = pressed ? face.darker(115) : face.lighter(135);
    const QColor dark = pressed ? face.darker(170) : face.darker(120);
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    p.setBrush(shade);
    p.setPen(QPen(pressed ? face.darker(200) : face.lighter(160), 1));
    // The dark ellipse beneath shows as a rim 2 pixels wide. The pressed shift of at most 0.8 plus
    // half the pen stays within it.
    p.drawEllipse(pressed ? inner.translated(0.5, 0.8) : inner);
}

}  // namespace calderinart
