// The introduction's page navigator: a double arrow whose heads are the hot areas of
// the screen's hit test (w = 144, h = 108, a = 56, b = 52: the left head is x <= a,
// x + y >= b, y <= x + h - b; the right head its mirror image).
//  155: the arrow, dark on white: painted with AND, white leaves the screen as it is.
//  156: the left head lit, on black: painted with OR over the left part.
//  157: the right head lit, on black: painted with OR over the right part.
// 156 and 157 are whole pictures of the navigator's size, black outside their head, so
// OR-ing the whole picture or only its part gives the same result.

#include <QPainterPath>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

constexpr int kWidth = 144;
constexpr int kHeight = 108;
constexpr int kHead = 56;  // a = w x 0.3888...
constexpr int kTip = 52;   // b = w x 0.3611...

// The left head exactly as the hit test bounds it, mirrored for the right one.
QPainterPath head(bool right) {
    QPainterPath path;
    path.moveTo(0, kTip);
    path.lineTo(kTip, 0);
    path.lineTo(kHead, 0);
    path.lineTo(kHead, kHeight);
    path.lineTo(kTip, kHeight);
    path.lineTo(0, kHeight - kTip);
    path.closeSubpath();
    if (!right) return path;
    return QTransform(-1, 0, 0, 1, kWidth, 0).map(path);
}

QPainterPath shaft() {
    QPainterPath path;
    path.addRect(QRectF(kHead - 2, 36, kWidth - 2 * kHead + 4, kHeight - 72));
    return path;
}

// A head with a lighter inner facet, inset so the outline stays the hit area's.
void drawHead(QPainter& p, bool right, const QColor& outer, const QColor& inner) {
    p.setPen(Qt::NoPen);
    p.setBrush(outer);
    p.drawPath(head(right));
    const qreal cx = right ? kWidth - kHead * 0.62 : kHead * 0.62;
    QTransform shrink;
    shrink.translate(cx, kHeight / 2.0);
    shrink.scale(0.62, 0.62);
    shrink.translate(-cx, -kHeight / 2.0);
    p.setBrush(inner);
    p.drawPath(shrink.map(head(right)));
}

void drawArrow(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(kTealDeep);
    p.drawPath(shaft());
    drawHead(p, false, kTealDeep, kTeal);
    drawHead(p, true, kTealDeep, kTeal);
}

void drawLit(QPainter& p, const QSize& size, bool right) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    drawHead(p, right, QColor(64, 200, 176), QColor(128, 240, 220));
}

const tarvexart::Picture arrow(155, {kWidth, kHeight}, tarvexart::rgb24(), drawArrow);
const tarvexart::Picture leftLit(156, {kWidth, kHeight}, tarvexart::rgb24(),
                                 [](QPainter& p, const QSize& s) { drawLit(p, s, false); });
const tarvexart::Picture rightLit(157, {kWidth, kHeight}, tarvexart::rgb24(),
                                  [](QPainter& p, const QSize& s) { drawLit(p, s, true); });

}  // namespace

}  // namespace tarvexpictures
