// The displays: the number panel, the lit digits of the number and the timer,
// the timer panel, the plan and money panels and the quick-dial buttons.
#include <QLinearGradient>

#include "theme.h"

using namespace calderinart;

namespace {

const QSize kCell(13, 23);

void DigitCell(QPainter& p, const QSize& size, int digit, bool lit) {
    p.fillRect(QRect(QPoint(0, 0), size), kLcdDark);
    LcdDigit(p, QRectF(QPointF(0, 0), size), digit, lit);
}

// A screen of dark glass in a metal frame; pale marks the rows where dark text goes.
void Screen(QPainter& p, const QSize& size, const QRect& glass, const QRect& pale) {
    Bezel(p, QRectF(QPointF(0, 0), size), 6);
    p.setPen(QPen(QColor(8, 10, 14), 1));
    p.setBrush(kLcdDark);
    p.drawRoundedRect(QRectF(glass).adjusted(-2.5, -2.5, 2.5, 2.5), 3, 3);
    if (!pale.isEmpty()) {
        QLinearGradient light(pale.topLeft(), pale.bottomLeft());
        light.setColorAt(0, kLcdPale.lighter(108));
        light.setColorAt(1, kLcdPale);
        p.setBrush(light);
        p.drawRoundedRect(QRectF(pale).adjusted(-1.5, 0.5, 1.5, -0.5), 3, 3);
    }
}

void TextPanel(QPainter& p, const QSize& size) {
    Bezel(p, QRectF(QPointF(0, 0), size), 4);
    p.setPen(QPen(QColor(8, 10, 14), 1));
    p.setBrush(kLcdDark);
    p.drawRoundedRect(QRectF(3.5, 3.5, size.width() - 7.0, size.height() - 7.0), 2, 2);
}

void QuickDialFace(QPainter& p, const QSize& size, int face) {
    p.fillRect(QRect(QPoint(0, 0), size), kBodyTop);
    const QColor top = face == 1   ? QColor(250, 250, 236)
                       : face == 2 ? QColor(170, 176, 186)
                                   : QColor(228, 232, 238);
    const QColor bottom = face == 2 ? QColor(210, 214, 222) : QColor(170, 178, 192);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(face == 1 ? QColor(230, 170, 40) : QColor(20, 24, 32), face == 1 ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, size.width() - 3.0, size.height() - 3.0), 9, 9);
}

struct PanelPictures {
    PanelPictures() {
        for (int d = 0; d < 10; ++d)
            tarvexart::Picture(208 + d, kCell, tarvexart::rgb24(),
                               [d](QPainter& p, const QSize& s) { DigitCell(p, s, d, true); });
        // The overflow mark: an arrow to the left; the empty cell: unlit segments.
        tarvexart::Picture(218, kCell, tarvexart::rgb24(), [](QPainter& p, const QSize& s) {
            p.fillRect(QRect(QPoint(0, 0), s), kLcdDark);
            p.setPen(Qt::NoPen);
            p.setBrush(kLcdLit);
            p.drawPolygon(QPolygonF({QPointF(2, 11.5), QPointF(10, 5), QPointF(10, 18)}));
        });
        tarvexart::Picture(219, kCell, tarvexart::rgb24(),
                           [](QPainter& p, const QSize& s) { DigitCell(p, s, 8, false); });
        tarvexart::Picture(224, kCell, tarvexart::rgb24(),
                           [](QPainter& p, const QSize& s) { DigitCell(p, s, -1, true); });
        // The number panel: digits from (15, 15) to (197, 38), the status row below.
        tarvexart::Picture(207, {208, 63}, tarvexart::rgb24(), [](QPainter& p, const QSize& s) {
            Screen(p, s, QRect(15, 15, 182, 23), QRect(13, 41, 186, 16));
        });
        // The timer panel: digits from (12, 19) to (84, 34), the caption below.
        tarvexart::Picture(221, {96, 63}, tarvexart::rgb24(), [](QPainter& p, const QSize& s) {
            Screen(p, s, QRect(12, 17, 72, 19), QRect(10, 40, 76, 16));
        });
        tarvexart::Picture(222, {69, 23}, tarvexart::rgb24(), TextPanel);
        tarvexart::Picture(223, {174, 23}, tarvexart::rgb24(), TextPanel);
        for (int face = 0; face < 3; ++face)
            tarvexart::Picture(187 + face, {107, 33}, tarvexart::rgb24(),
                               [face](QPainter& p, const QSize& s) { QuickDialFace(p, s, face); });
    }
};
const PanelPictures panelPictures;

}  // namespace
