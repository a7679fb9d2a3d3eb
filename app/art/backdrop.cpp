// Picture 148: the tile repeated behind every screen. Its pattern repeats every 16
// pixels, so tiles meet without a seam; it stays light under the screens' titles.

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

void drawTile(QPainter& p, const QSize& size) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), kTealMist);
    const QColor dot(218, 235, 232);
    const QColor faint(226, 240, 237);
    for (int y = 0; y < size.height(); y += 16)
        for (int x = 0; x < size.width(); x += 16) {
            p.fillRect(QRect(x + 7, y + 7, 2, 2), dot);
            p.fillRect(QRect(x + 15, y + 15, 1, 1), faint);
        }
}

const tarvexart::Picture tile(148, {128, 128}, tarvexart::rgb24(), drawTile);

}  // namespace

}  // namespace tarvexpictures
