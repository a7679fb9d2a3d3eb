#pragma once
// The look shared by the main program's pictures: one teal theme, flat shapes.

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>

namespace tarvexpictures {

namespace theme {
inline const QColor kTealDeep(0, 76, 76);
inline const QColor kTealDark(0, 102, 102);
inline const QColor kTeal(0, 128, 128);  // the screens' title colour
inline const QColor kTealBright(0, 166, 160);
inline const QColor kTealSoft(120, 196, 190);
inline const QColor kTealPale(214, 236, 233);
inline const QColor kTealMist(233, 244, 242);
inline const QColor kPaper(248, 251, 250);
inline const QColor kInk(28, 46, 46);
inline const QColor kAmber(242, 168, 48);
inline const QColor kAmberDark(196, 122, 20);
inline const QColor kWhite(255, 255, 255);
}  // namespace theme

// The flat icons of the program's features, drawn into a square box.
enum class Icon { Phone, Invoice, Analysis, Reports, WhatIf, Dialer, Tips };

// lit: the brighter look of a hot spot under the mouse.
void drawIcon(QPainter& p, Icon icon, const QRectF& box, bool lit = false);

// A pen with round caps and joins.
inline QPen roundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
// Text in a colour and font, placed in box by flags (Qt::Alignment and text flags).
void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& colour,
               const QFont& font, int flags = Qt::AlignLeft | Qt::AlignVCenter);

// Small drawing pieces the pictures share.
void drawHandset(QPainter& p, const QPointF& centre, qreal length, qreal angle,
                 const QColor& colour);
void drawCheck(QPainter& p, const QRectF& box, const QColor& colour, qreal width);
void drawCoin(QPainter& p, const QPointF& centre, qreal radius);
// The product's mark: a white disc with a handset and a coin.
void drawLogo(QPainter& p, const QPointF& centre, qreal radius);
// The largest font of the pinned face, at most maxPixels high, whose text fits width.
QFont fittedFont(const QString& text, qreal width, qreal maxPixels, int weight);
// A disc with a number in it.
void drawNumberDisc(QPainter& p, const QPointF& centre, qreal radius, int number,
                    const QColor& fill);
// A dark drop shadow of a rounded rectangle, offset down and right.
void drawShadow(QPainter& p, const QRectF& rect, qreal radius, const QPointF& offset,
                int alpha = 40);

}  // namespace tarvexpictures
