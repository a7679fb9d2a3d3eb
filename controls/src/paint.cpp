/*
 * Stateless helpers that measure, set up and paint what the control windows have in common. The
 * drawing functions save the painter's state and restore it at the end, so the caller's pen, brush
 * and render hints survive. Without a widget, the metric and font helpers fall back on the
 * application's style and font.
 */
#include "paint.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace grendal {

// The keypad flag is masked out before the comparison, so it makes no difference; Shift must then
// stand alone, and Ctrl+Shift+F1 is refused.
bool IsWholeTextKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_F1 &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

bool ShowWholeTexts(QWidget* widget, const QList<std::pair<QRect, QString>>& cut) {
    if (!widget || cut.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QStringList texts;
    QRect places;
    for (const auto& [place, text] : cut) {
        texts.append(text);
        // The union of the places is the tooltip's area: Qt hides the tip once the mouse moves
        // outside it.
        places |= place;
    }
    QToolTip::showText(widget->mapToGlobal(cut.first().first.bottomLeft()),
                       texts.join(QLatin1Char('\n')), widget, places);
    return true;
}

int ScrollMetric(const QWidget* widget) {
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    const QFontMetrics fm(widget ? widget->font() : QApplication::font());
    // A style extent of 16 and a font height of 15 give max(16, 15 + 6) = 21.
    return std::max(extent, fm.height() + 6);
}

QFont ParentFont(const QWidget* parent, int weight) {
    QFont f = parent ? parent->font() : QApplication::font();
    f.setWeight(weight == 700 ? QFont::Bold : QFont::Normal);
    return f;
}

QFont FontOnDevice(QFont font, const QPaintDevice* window, const QPaintDevice* device) {
    if (!window || !device || font.pointSizeF() <= 0) return font;
    const int from = window->logicalDpiY(), to = device->logicalDpiY();
    // 10 points laid out at 96 dpi and drawn at 600 dpi become 10 * 96 / 600 = 1.6 points, about
    // 13 pixels on either device.
    if (from > 0 && to > 0 && from != to) font.setPointSizeF(font.pointSizeF() * from / to);
    return font;
}

void ApplyScrollRange(QScrollBar* bar, const ScrollRange& range) {
    // Positions 0 to 99 with a page of 20 end at 99 - 20 + 1 = 80; a page larger than the range
    // leaves the single position minimum.
    const int last = std::max(range.minimum, range.maximum - range.page + 1);
    bar->setRange(range.minimum, last);
    bar->setPageStep(std::max(1, range.page));
    // Each call takes the bar back to 0, so a caller that wants to keep its place must restore it
    // afterwards.
    bar->setValue(0);
}

ScrollAction ScrollActionFor(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollAction::LineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollAction::LineDown;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollAction::PageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollAction::PageDown;
        case QAbstractSlider::SliderMove:
            return ScrollAction::ThumbTrack;
        case QAbstractSlider::SliderToMinimum:
            return ScrollAction::Top;
        case QAbstractSlider::SliderToMaximum:
            return ScrollAction::Bottom;
        default:
            return ScrollAction::Other;
    }
}

QRect ScreenRect(const QWidget* widget) {
    if (!widget) return {};
    if (widget->isWindow()) return widget->frameGeometry();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void Draw3DBox(QPainter& p, const QRect& rect, int d) {
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(192, 192, 192));
    p.drawPolygon(
        QPolygonF({QPointF(L, B), QPointF(L, T + d), QPointF(L + d, T), QPointF(L + d, B - d)}));
    p.setBrush(QColor(224, 224, 224));
    p.drawPolygon(
        QPolygonF({QPointF(L, B), QPointF(L + d, B - d), QPointF(R, B - d), QPointF(R - d, B)}));
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fill stops one pixel inside the back wall, so the edges the two polygons have drawn
    // stay; the lines below add its top and right edges.
    p.fillRect(QRect(QPoint(L + d + 1, T + 1), QPoint(R - 1, B - d - 1)), Qt::white);
    p.drawLine(L + d, T, R, T);
    p.drawLine(R, T, R, B - d);
    p.restore();
}

void DrawClassicButton(QPainter& p, const QRect& r, bool pressed, const QColor& face) {
    if (r.width() < 4 || r.height() < 4) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r.adjusted(2, 2, -2, -2), face);
    const QColor grey(128, 128, 128);
    // Top-left and bottom-right halves of a frame, inset by i pixels.
    auto frame = [&](int i, const QColor& topLeft, const QColor& bottomRight) {
        const int L = r.left() + i, T = r.top() + i, R = r.right() - i, B = r.bottom() - i;
        // The top-left lines stop one pixel early, which leaves the top-right and bottom-left
        // corners to the other colour.
        p.setPen(topLeft);
        p.drawLine(L, T, R - 1, T);
        p.drawLine(L, T, L, B - 1);
        p.setPen(bottomRight);
        p.drawLine(L, B, R, B);
        p.drawLine(R, T, R, B);
    };
    if (pressed) {
        frame(0, Qt::black, Qt::black);
        frame(1, grey, grey);
    } else {
        frame(0, Qt::white, Qt::black);
        frame(1, QColor(224, 224, 224), grey);
    }
    p.restore();
}

// The top and end faces reach depth pixels above and to the right of front, so the caller must
// leave that room.
void Draw3DBar(QPainter& p, const QRect& front, int depth, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double x0 = front.left(), y0 = front.top();
    // right() and bottom() would be one less than these sums: left 10 and width 20 give x1 = 30,
    // not 29.
    const double x1 = front.left() + front.width(), y1 = front.top() + front.height();
    const double dx = depth, dy = depth;
    const QColor top = colour.lighter(135), side = colour.darker(135);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(top);
    p.drawPolygon(QPolygonF(
        {QPointF(x0, y0), QPointF(x0 + dx, y0 - dy), QPointF(x1 + dx, y0 - dy), QPointF(x1, y0)}));
    p.setBrush(side);
    p.drawPolygon(QPolygonF(
        {QPointF(x1, y0), QPointF(x1 + dx, y0 - dy), QPointF(x1 + dx, y1 - dy), QPointF(x1, y1)}));
    p.setBrush(colour);
    p.drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(QPointF(x0 + 1, y0 + 1), QPointF(x1 - 1, y0 + 1));
    p.restore();
}

void DrawFocusMark(QPainter& p, const QRect& rect, const QWidget* widget) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(widget->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // A 2 pixel pen straddles its path, so the path moves in by one: for a rect 20 wide at 0 the
    // strokes cover pixels 0-1 and 18-19.
    p.drawRect(rect.adjusted(1, 1, -1, -1));
    p.restore();
}

}  // namespace grendal
