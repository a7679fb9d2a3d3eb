// Colours and shapes shared by the dialer's pictures.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include "tarvexart/art.h"

namespace calderinart {

const QColor kBodyTop(58, 70, 92);
const QColor kBodyBottom(24, 30, 44);
const QColor kLcdDark(12, 24, 14);
const QColor kLcdLit(90, 255, 110);
const QColor kLcdUnlit(26, 48, 30);
const QColor kLcdPale(196, 214, 188);
const QColor kChrome(214, 220, 228);
const QColor kChromeDark(120, 128, 140);

// A dialog unit rectangle in pixels (base units 6 x 13), as the window places it.
inline QRect Du(int x, int y, int w, int h) {
    return QRect(qRound(x * 1.5), qRound(y * 13 / 8.0), qRound(w * 1.5), qRound(h * 13 / 8.0));
}

// A raised metal frame around r.
void Bezel(QPainter& p, const QRectF& r, qreal radius);
// The seven segments of a digit (or ':' with digit -1, all unlit with digit 8 and unlit) in r.
void LcdDigit(QPainter& p, const QRectF& r, int digit, bool lit);
// A round key: an ellipse of face colour with a rim, pressed darker.
void RoundKey(QPainter& p, const QSize& size, const QColor& face, bool pressed);

}  // namespace calderinart
