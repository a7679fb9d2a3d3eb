/*
 * Draws bevelled rectangles from single lines, the double frame as two single ones, with the
 * painter's pen restored afterwards.
 */
#include "paint3d.h"

#include <QPainter>

namespace tarvex {

void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft,
                const QColor& bottomRight) {
    painter.save();
    painter.setPen(topLeft);
    // Both lines of the first colour stop one pixel short: the top right and bottom left corner
    // pixels belong to the second colour, whose lines run their full length.
    painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    painter.setPen(bottomRight);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.restore();
}

void DrawDouble3dRect(QPainter& painter, const QRect& rect, const QColor& outerTopLeft,
                      const QColor& outerBottomRight, const QColor& innerTopLeft,
                      const QColor& innerBottomRight) {
    Draw3dRect(painter, rect, outerTopLeft, outerBottomRight);
    Draw3dRect(painter, rect.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
}

}  // namespace tarvex
