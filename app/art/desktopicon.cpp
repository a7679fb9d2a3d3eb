// The program's icon in the desktop's menus (the icon theme of an installation): the
// product's mark on a rounded teal tile, written as "icon-<pixels>.png".

#include <QLinearGradient>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

void drawProgramIcon(QPainter& p, const QSize& size) {
    const qreal s = size.width();
    const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, kTealBright);
    shade.setColorAt(1, kTealDark);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);
    drawLogo(p, tile.center(), s * 0.36);
}

const tarvexart::File icon48(QStringLiteral("icon-48.png"),
                             tarvexart::pngFile(48, drawProgramIcon));
const tarvexart::File icon128(QStringLiteral("icon-128.png"),
                              tarvexart::pngFile(128, drawProgramIcon));

}  // namespace

}  // namespace tarvexpictures
