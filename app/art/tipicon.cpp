// Picture 103: the tips dialog's light bulb, on pure red, the colour the dialog draws
// as transparent. No pixel near red appears at the bulb's edges (tarvexart::keyed).

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

namespace {

void drawTipIcon(QPainter& p, const QSize& size) {
    const QImage bulb = tarvexart::renderTransparent(size, [](QPainter& q, const QSize& s) {
        drawIcon(q, Icon::Tips, QRectF(0, 0, s.width(), s.height()), true);
    });
    p.drawImage(0, 0, tarvexart::keyed(bulb, qRgb(255, 0, 0)));
}

const tarvexart::Picture tipIcon(103, {32, 32}, tarvexart::rgb24(), drawTipIcon);

}  // namespace

}  // namespace tarvexpictures
