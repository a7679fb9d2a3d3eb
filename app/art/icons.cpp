// The flat feature icons, each drawn on a 100 x 100 grid scaled into its box.

#include <QFontMetricsF>
#include <QPainterPath>
#include <cmath>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

void phone(QPainter& p, bool lit) {
    const QColor body = lit ? kTealBright : kTeal;
    // Base: a rounded trapezoid with a keypad.
    QPainterPath base;
    base.moveTo(24, 50);
    base.lineTo(76, 50);
    base.quadTo(82, 50, 84, 56);
    base.lineTo(92, 84);
    base.quadTo(94, 92, 86, 92);
    base.lineTo(14, 92);
    base.quadTo(6, 92, 8, 84);
    base.lineTo(16, 56);
    base.quadTo(18, 50, 24, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(base);
    p.setBrush(kWhite);
    // Three keys of width 8 at a pitch of 11 span x = 35 to 65, centred on the grid's middle.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(35 + col * 11, 57 + row * 10, 8, 6), 2, 2);
    // Handset resting on the cradle.
    p.setBrush(lit ? kTeal : kTealDark);
    QPainterPath handset;
    handset.moveTo(8, 40);
    handset.cubicTo(6, 22, 22, 12, 50, 12);
    // The outer bow is two curves meeting at (50, 12). The points mirror about x = 50 (8 and 92,
    // 26 and 74, 30 and 70), so a change on one side needs its twin on the other.
    handset.cubicTo(78, 12, 94, 22, 92, 40);
    handset.lineTo(74, 44);
    handset.lineTo(70, 32);
    handset.cubicTo(60, 28, 40, 28, 30, 32);
    handset.lineTo(26, 44);
    handset.closeSubpath();
    p.drawPath(handset);
}

void invoice(QPainter& p, bool lit) {
    QPainterPath sheet;
    sheet.moveTo(20, 6);
    sheet.lineTo(64, 6);
    sheet.lineTo(80, 22);
    sheet.lineTo(80, 94);
    sheet.lineTo(20, 94);
    sheet.closeSubpath();
    p.setPen(roundPen(lit ? kTeal : kTealDark, 4));
    p.setBrush(kWhite);
    p.drawPath(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kTealSoft : kTealPale);
    QPainterPath fold;
    // The flap is drawn over the sheet and set in by 2 units, half the outline's width, which
    // keeps most of the outline visible.
    fold.moveTo(64, 8);
    fold.lineTo(64, 22);
    fold.lineTo(78, 22);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setBrush(lit ? kTealBright : kTeal);
    p.drawRect(QRectF(28, 16, 26, 7));
    p.setPen(roundPen(kTealSoft, 4));
    // Odd lines stop at 58 instead of 70, for a ragged right edge. The coin comes afterwards
    // because its top at y = 65 covers part of the last line at 66.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(30, 36 + i * 10), QPointF(70 - (i % 2) * 12, 36 + i * 10));
    drawCoin(p, QPointF(64, 78), 13);
}

void analysis(QPainter& p, bool lit) {
    // Plans ranked by cost, the cheapest first and marked.
    const qreal heights[] = {30, 46, 60, 74};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 0 ? kAmber : (lit ? kTealBright : kTeal));
        // Height is subtracted from the common foot at 88, since y grows downwards: the first bar
        // runs from 58 to 88.
        p.drawRoundedRect(QRectF(12 + i * 20, 88 - heights[i], 15, heights[i]), 2, 2);
    }
    p.setPen(roundPen(lit ? kTeal : kTealDark, 4));
    // The axis is 4 wide around y = 90, so its upper edge at 88 meets the feet of the bars.
    p.drawLine(QPointF(6, 90), QPointF(94, 90));
    drawCheck(p, QRectF(8, 20, 24, 26), lit ? kTeal : kTealDark, 7);
}

void reports(QPainter& p, bool lit) {
    p.setPen(roundPen(lit ? kTeal : kTealDark, 4));
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(8, 10, 84, 66), 5, 5);
    p.drawLine(QPointF(40, 78), QPointF(32, 94));
    p.drawLine(QPointF(60, 78), QPointF(68, 94));
    p.setPen(roundPen(kTealPale, 2));
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(16, 14 + i * 15), QPointF(84, 14 + i * 15));
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kTealSoft : kTealPale);
    const qreal bars[] = {18, 30, 22, 38};
    // Bars stand on y = 68, with tops at 50, 38, 46 and 30.
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(18 + i * 17, 68 - bars[i], 10, bars[i]));
    const QPointF line[] = {{17, 58}, {34, 44}, {50, 50}, {66, 28}, {83, 34}};
    p.setPen(roundPen(kAmber, 5));
    // The count has to match the array above: a larger one would read past its end. The dots
    // follow in a second pass so that they sit on top of the line.
    p.drawPolyline(line, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmberDark);
    for (const QPointF& pt : line) p.drawEllipse(pt, 4, 4);
}

void whatIf(QPainter& p, bool lit) {
    // A question in a speech bubble over a handset.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(34, 4, 60, 48), 14, 14);
    QPainterPath tail;
    tail.moveTo(48, 46);
    tail.lineTo(40, 64);
    tail.lineTo(62, 48);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kAmber : kTeal);
    // Bubble and tail overlap. As two subpaths in one path the overlap would stay unfilled under
    // the default odd-even rule, so they are united into one shape.
    p.drawPath(bubble.united(tail));
    drawLabel(p, QRectF(34, 2, 60, 50), QStringLiteral("?"), kWhite,
              tarvexart::font(40, QFont::Bold), Qt::AlignCenter);
    drawHandset(p, QPointF(30, 70), 60, -135, lit ? kTeal : kTealDark);
}

void dialer(QPainter& p, bool lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kTeal : kTealDark);
    p.drawRoundedRect(QRectF(18, 2, 64, 96), 10, 10);
    p.setBrush(QColor(204, 236, 226));
    p.drawRoundedRect(QRectF(26, 10, 48, 18), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kTealDeep);
    // The digits end at 44 + 3 * 7.5 + 5 = 71.5, near the display's right edge at 74.
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(44 + i * 7.5, 14, 5, 10));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // Lighting the icon marks the first key alone; unlit, the keys are all white.
            const bool hot = lit && row == 0 && col == 0;
            p.setBrush(hot ? kAmber : kWhite);
            p.drawEllipse(QPointF(34 + col * 16, 42 + row * 15), 6, 6);
        }
}

void tips(QPainter& p, bool lit) {
    const QColor glass = lit ? QColor(255, 206, 84) : kAmber;
    if (lit) {
        p.setPen(roundPen(kAmber, 4));
        for (int i = 0; i < 7; ++i) {
            // Seven rays cover the upper half from -180 to 0 degrees in steps of 30; negative
            // angles point up because y grows downwards. The middle ray ends at y = 40 - 46 = -6,
            // above the grid, so a lit icon needs free space over its box.
            const qreal a = (-180 + i * 30) * M_PI / 180;
            p.drawLine(QPointF(50 + 36 * std::cos(a), 40 + 36 * std::sin(a)),
                       QPointF(50 + 46 * std::cos(a), 40 + 46 * std::sin(a)));
        }
    }
    QPainterPath bulb;
    bulb.addEllipse(QPointF(50, 40), 27, 27);
    QPainterPath neck;
    neck.addRoundedRect(QRectF(37, 56, 26, 16), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    // United for the same reason as the speech bubble: bulb and neck overlap between y = 56 and
    // 67.
    p.drawPath(bulb.united(neck));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(34, 22, 12, 16));
    p.setPen(roundPen(kWhite, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(43, 62);
    filament.lineTo(45, 48);
    filament.cubicTo(47, 38, 53, 38, 55, 48);
    filament.lineTo(57, 62);
    p.drawPath(filament);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kTeal : kTealDark);
    // The three parts of the socket narrow downwards (28, 24, 14) and are centred on x = 50, so a
    // new width needs a new left edge.
    p.drawRoundedRect(QRectF(36, 72, 28, 7), 2, 2);
    p.drawRoundedRect(QRectF(38, 81, 24, 7), 2, 2);
    p.drawRoundedRect(QRectF(43, 89, 14, 6), 3, 3);
}

}  // namespace

// Translation comes before scaling, so the box's corner is not scaled itself. The axes scale
// separately: a box that is not square stretches the icon, and pen widths scale with it. The save
// and restore pair undoes the transform and the pens and brushes that the icon functions leave
// set.
void drawIcon(QPainter& p, Icon icon, const QRectF& box, bool lit) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    switch (icon) {
        case Icon::Phone:
            phone(p, lit);
            break;
        case Icon::Invoice:
            invoice(p, lit);
            break;
        case Icon::Analysis:
            analysis(p, lit);
            break;
        case Icon::Reports:
            reports(p, lit);
            break;
        case Icon::WhatIf:
            whatIf(p, lit);
            break;
        case Icon::Dialer:
            dialer(p, lit);
            break;
        case Icon::Tips:
            tips(p, lit);
            break;
    }
    p.restore();
}

void drawHandset(QPainter& p, const QPointF& centre, qreal length, qreal angle,
                 const QColor& colour) {
    // A grip arching over two cups, lying on its back: "(_)" ends joined by a bow.
    p.save();
    p.translate(centre);
    // Turns about the handset's centre, as the origin was moved there first. Positive angles turn
    // clockwise on screen.
    p.rotate(angle);
    const qreal l = length;
    QPainterPath grip;
    grip.moveTo(-0.34 * l, 0.04 * l);
    // The curve's top lies at -0.10 * l, halfway between its ends at 0.04 and the control point at
    // -0.24.
    grip.quadTo(0, -0.24 * l, 0.34 * l, 0.04 * l);
    p.setPen(QPen(colour, 0.18 * l, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(grip);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int side : {-1, 1}) {
        p.save();
        // side mirrors both the place and the tilt of a cup. The nested save keeps the first cup's
        // transform out of the second.
        p.translate(side * 0.35 * l, 0.12 * l);
        p.rotate(side * 24);
        p.drawRoundedRect(QRectF(-0.17 * l, -0.10 * l, 0.34 * l, 0.20 * l), 0.08 * l, 0.08 * l);
        p.restore();
    }
    p.restore();
}

// The stroke runs from the left edge down to the bottom and up to the top right corner. In the
// analysis icon's box (8, 20, 24, 26) the points are about (8, 34.3), (17.1, 46) and (32, 20).
// Round ends reach half the pen width beyond the box.
void drawCheck(QPainter& p, const QRectF& box, const QColor& colour, qreal width) {
    p.save();
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(box.left(), box.top() + box.height() * 0.55),
                              QPointF(box.left() + box.width() * 0.38, box.bottom()),
                              QPointF(box.right(), box.top())}));
    p.restore();
}

void drawCoin(QPainter& p, const QPointF& centre, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kAmberDark);
    // The dark disc lies 12 % of the radius lower and shows as a rim under the face. A coin
    // therefore reaches below its nominal circle: by about 1.6 for a radius of 13.
    p.drawEllipse(centre + QPointF(0, radius * 0.12), radius, radius);
    p.setBrush(kAmber);
    p.drawEllipse(centre, radius, radius);
    drawLabel(p, QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2),
              QStringLiteral("$"), kWhite, tarvexart::font(radius * 1.4, QFont::Bold),
              Qt::AlignCenter);
    p.restore();
}

void drawLogo(QPainter& p, const QPointF& centre, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(centre, radius, radius);
    drawHandset(p, centre + QPointF(-radius * 0.12, -radius * 0.08), radius * 1.35, -135, kTeal);
    // The coin pokes out of the white disc: its centre is about 0.72 of the radius away and its
    // own radius is 0.36, together about 1.08. Callers need some margin around the logo.
    drawCoin(p, centre + QPointF(radius * 0.52, radius * 0.5), radius * 0.36);
    p.restore();
}

// Steps down one pixel at a time until the text's width fits; height is not checked. From 17 the
// last size tried is 7, and if that is still too wide it is returned anyway, so the text can
// overflow. A maximum of 6 or less comes back unmeasured.
QFont fittedFont(const QString& text, qreal width, qreal maxPixels, int weight) {
    QFont f = tarvexart::font(maxPixels, weight);
    for (qreal px = maxPixels; px > 6; px -= 1) {
        f = tarvexart::font(px, weight);
        if (QFontMetricsF(f).horizontalAdvance(text) <= width) break;
    }
    return f;
}

void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& colour,
               const QFont& font, int flags) {
    p.save();
    p.setPen(colour);
    p.setFont(font);
    p.drawText(box, flags, text);
    p.restore();
}

void drawNumberDisc(QPainter& p, const QPointF& centre, qreal radius, int number,
                    const QColor& fill) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.restore();
    // The font size follows the radius, not the number's length: 12.5 pixels for a radius of 10.
    // Several digits could run over the disc's edge.
    drawLabel(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
              QString::number(number), kWhite, tarvexart::font(radius * 1.25, QFont::Bold),
              Qt::AlignCenter);
}

// Has to be called before the shape it belongs to, with the shape's own rectangle and corner
// radius; the offset is added here.
void drawShadow(QPainter& p, const QRectF& rect, qreal radius, const QPointF& offset, int alpha) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 60, 60, alpha));
    p.drawRoundedRect(rect.translated(offset), radius, radius);
    p.restore();
}

}  // namespace tarvexpictures
