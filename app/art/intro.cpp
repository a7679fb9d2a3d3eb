// The introduction's page pictures, 200 x 150 each: 142, 144, 141, 146, 139, 143, 147
// and 145 for pages 1 to 8, one motif on a quiet background.

#include <QPainterPath>
#include <cmath>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

// Fills the whole picture, so a page has to call it before anything else. The disc and the ground
// have fixed places meant for 200 x 150 and do not follow the size.
void background(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), kTealMist);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(100, 80), 64, 64);
    p.setBrush(kTealPale);
    p.drawRoundedRect(QRectF(20, 132, 160, 8), 4, 4);  // the ground the motif stands on
}

// A price tag with a text, rotated about its centre.
void drawTag(QPainter& p, const QPointF& centre, const QString& text, qreal angle,
             const QColor& colour) {
    p.save();
    // From here on the tag is drawn about (0, 0), so that it turns about the given centre.
    p.translate(centre);
    p.rotate(angle);
    QPainterPath tag;
    tag.moveTo(-34, -16);
    tag.lineTo(24, -16);
    tag.lineTo(40, 0);
    tag.lineTo(24, 16);
    tag.lineTo(-34, 16);
    tag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(tag);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(26, 0), 3.5, 3.5);
    // The text box stops at x = 24, before the point. Text fitted to 52 and centred on -5 spans
    // -31 to 21, clear of the hole, which starts at 22.5.
    drawLabel(p, QRectF(-34, -16, 58, 32), text, kWhite, fittedFont(text, 52, 17, QFont::Bold),
              Qt::AlignCenter);
    p.restore();
}

// The head takes the last 16 units of the length, so the length has to exceed 16 for a shaft to
// show. A length of 60 gives a shaft of 44.
void drawDownArrow(QPainter& p, const QPointF& top, qreal length, const QColor& colour) {
    QPainterPath arrow;
    arrow.moveTo(top + QPointF(-7, 0));
    arrow.lineTo(top + QPointF(7, 0));
    arrow.lineTo(top + QPointF(7, length - 16));
    arrow.lineTo(top + QPointF(16, length - 16));
    arrow.lineTo(top + QPointF(0, length));
    arrow.lineTo(top + QPointF(-16, length - 16));
    arrow.lineTo(top + QPointF(-7, length - 16));
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(arrow);
}

void drawPie(QPainter& p, const QPointF& centre, qreal r) {
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    p.setPen(QPen(kWhite, 2));
    p.setBrush(kTeal);
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. The slices
    // run from 90 to 290, 290 to 400 (which is 40) and 40 to 90: 200 + 110 + 50 = 360. Changing
    // one span means moving its neighbour.
    p.drawPie(box, 90 * 16, 200 * 16);
    p.setBrush(kAmber);
    p.drawPie(box, 290 * 16, 110 * 16);
    p.setBrush(kTealSoft);
    p.drawPie(box, 40 * 16, 50 * 16);
}

void drawBook(QPainter& p, const QRectF& box) {
    const QPointF mid(box.center().x(), box.top() + 6);
    p.setPen(roundPen(kTealDark, 3));
    // side flips the x offsets, so one set of numbers draws both pages from the shared spine.
    // Their upper edges bow by control points 8 above the spine's top, slightly over the box.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(mid);
        page.quadTo(mid + QPointF(side * box.width() * 0.25, -8),
                    mid + QPointF(side * box.width() / 2, -2));
        page.lineTo(mid + QPointF(side * box.width() / 2, box.height() - 8));
        page.quadTo(mid + QPointF(side * box.width() * 0.25, box.height() - 14),
                    mid + QPointF(0, box.height() - 6));
        page.closeSubpath();
        p.setBrush(kWhite);
        p.drawPath(page);
    }
    p.setPen(roundPen(kTealSoft, 2));
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            const qreal y = mid.y() + 10 + i * 9;
            // Text lines keep 8 units clear of the spine and of the outer edge, and rise by 2
            // outwards.
            p.drawLine(QPointF(mid.x() + side * 8, y),
                       QPointF(mid.x() + side * (box.width() / 2 - 8), y - 2));
        }
}

void drawFlag(QPainter& p, const QPointF& foot, qreal height) {
    p.setPen(roundPen(kTealDeep, 4));
    p.drawLine(foot, foot - QPointF(0, height));
    QPainterPath flag;
    // Height is subtracted because y grows downwards; the foot is where the pole meets the ground.
    const QPointF top = foot - QPointF(0, height);
    flag.moveTo(top + QPointF(2, 2));
    flag.cubicTo(top + QPointF(16, -6), top + QPointF(26, 10), top + QPointF(40, 2));
    flag.lineTo(top + QPointF(40, 26));
    // The lower edge runs back along the upper one, each point 24 lower, so the waves stay
    // parallel and the cloth keeps its height.
    flag.cubicTo(top + QPointF(26, 34), top + QPointF(16, 18), top + QPointF(2, 26));
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawPath(flag);
}

// Page 1: a bill cut by 30 % or more.
void welcome(QPainter& p, const QSize& s) {
    background(p, s);
    // The rectangle follows the sheet inside the icon, not the icon's box: the sheet spans 20 to
    // 80 of the grid, which is x = 58 to 118 here.
    drawShadow(p, QRectF(58, 22, 60, 100), 4, QPointF(3, 3));
    drawIcon(p, Icon::Invoice, QRectF(38, 18, 100, 112));
    drawDownArrow(p, QPointF(150, 22), 60, kTeal);
    drawTag(p, QPointF(142, 112), QStringLiteral("-30%"), -14, kAmber);
}

// Page 2: your lines and your bills go in.
void basics(QPainter& p, const QSize& s) {
    background(p, s);
    drawIcon(p, Icon::Phone, QRectF(22, 50, 70, 70));
    drawIcon(p, Icon::Invoice, QRectF(108, 28, 72, 96));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    // The badge lies over the gap between the two icons and so comes after them.
    p.drawEllipse(QPointF(100, 40), 13, 13);
    p.setPen(roundPen(kWhite, 4));
    p.drawLine(QPointF(93, 40), QPointF(107, 40));
    p.drawLine(QPointF(100, 33), QPointF(100, 47));
}

// Page 3: every plan compared, the best one found.
void answers(QPainter& p, const QSize& s) {
    background(p, s);
    drawIcon(p, Icon::Analysis, QRectF(46, 30, 104, 100));
    drawTag(p, QPointF(146, 36), QStringLiteral("BEST"), 10, kAmber);
}

// Page 4: reports and graphs.
void graphs(QPainter& p, const QSize& s) {
    background(p, s);
    drawIcon(p, Icon::Reports, QRectF(30, 24, 104, 104));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // A white disc 4 wider than the pie's radius sets it off from the report behind.
    p.drawEllipse(QPointF(148, 98), 28, 28);
    drawPie(p, QPointF(148, 98), 24);
}

// Page 5: the cost of a call before you make it.
void whatIf(QPainter& p, const QSize& s) {
    background(p, s);
    drawIcon(p, Icon::WhatIf, QRectF(36, 22, 104, 104));
    drawTag(p, QPointF(150, 110), QStringLiteral("$0.12"), -10, kTeal);
}

// Page 6: the dialer routes the call and shows the saving.
void dialer(QPainter& p, const QSize& s) {
    background(p, s);
    drawIcon(p, Icon::Dialer, QRectF(24, 26, 96, 100));
    p.setPen(QPen(kTealSoft, 3, Qt::DashLine, Qt::RoundCap));
    // The background left a pale brush, which would fill the area under the open curve.
    p.setBrush(Qt::NoBrush);
    QPainterPath route;
    route.moveTo(112, 52);
    route.cubicTo(140, 30, 170, 50, 160, 82);
    p.drawPath(route);
    // Covers the end of the route: the curve stops at y = 82 and the coin's top is at 80.
    drawCoin(p, QPointF(160, 98), 18);
}

// Page 7: tips about the industry.
void tips(QPainter& p, const QSize& s) {
    background(p, s);
    drawBook(p, QRectF(26, 84, 148, 46));
    // The lamp goes over the book. Being lit, its rays rise above the box by about 0.84 * 6 = 5
    // units, which the box's top at y = 8 leaves room for.
    drawIcon(p, Icon::Tips, QRectF(64, 8, 72, 84), true);
}

// Page 8: get started; three steps to the flag.
void start(QPainter& p, const QSize& s) {
    background(p, s);
    QPainterPath road;
    road.moveTo(24, 124);
    // The two curves join smoothly at (94, 88) because the control points on either side, (56, 90)
    // and (132, 86), lie opposite each other at equal distance.
    road.cubicTo(64, 124, 56, 90, 94, 88);
    road.cubicTo(132, 86, 122, 60, 140, 58);
    p.setPen(roundPen(kTealPale, 14));
    p.setBrush(Qt::NoBrush);
    p.drawPath(road);
    // The same path again, thin and dashed, gives the road its centre line; it has to follow the
    // wide stroke, which would hide it.
    p.setPen(QPen(kWhite, 2, Qt::DashLine));
    p.drawPath(road);
    drawNumberDisc(p, QPointF(36, 122), 12, 1, kTeal);
    drawNumberDisc(p, QPointF(90, 88), 12, 2, kTeal);
    drawNumberDisc(p, QPointF(128, 64), 12, 3, kTealSoft);
    drawFlag(p, QPointF(148, 62), 48);
}

const tarvexart::Picture page1(142, {200, 150}, tarvexart::rgb24(), welcome);
const tarvexart::Picture page2(144, {200, 150}, tarvexart::rgb24(), basics);
const tarvexart::Picture page3(141, {200, 150}, tarvexart::rgb24(), answers);
const tarvexart::Picture page4(146, {200, 150}, tarvexart::rgb24(), graphs);
// whatIf, dialer and tips are this introduction's pages. The icon functions of the same names do
// not clash with them, as both sets live in unnamed namespaces.
const tarvexart::Picture page5(139, {200, 150}, tarvexart::rgb24(), whatIf);
const tarvexart::Picture page6(143, {200, 150}, tarvexart::rgb24(), dialer);
const tarvexart::Picture page7(147, {200, 150}, tarvexart::rgb24(), tips);
const tarvexart::Picture page8(145, {200, 150}, tarvexart::rgb24(), start);

}  // namespace

}  // namespace tarvexpictures
