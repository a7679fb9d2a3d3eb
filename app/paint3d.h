#pragma once
// The 3-D edges the screens and boxes draw round their areas.

#include <QColor>
#include <QRect>

class QPainter;

namespace tarvex {

// Top and left edge in one colour, bottom and right in the other.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight);
// Two such edges, the second one pixel inside the first (a sunken double frame).
void DrawDouble3dRect(QPainter& painter, const QRect& rect, const QColor& outerTopLeft,
                      const QColor& outerBottomRight, const QColor& innerTopLeft,
                      const QColor& innerBottomRight);

}  // namespace tarvex
