#pragma once
// Whether a control that has the keyboard shows it: the focus mark of the controls that
// draw their own (a frame in the highlight colour just inside a rectangle).

#include <QImage>
#include <QWidget>

// The highlight colour on both upright edges of `r` (within three pixels inside), at its
// middle, in the picture of `widget` (or of the widget that paints for it, `painted`).
inline bool FramedByFocusMark(const QWidget* widget, const QRect& r, QWidget* painted = nullptr) {
    const QImage img = (painted ? painted : const_cast<QWidget*>(widget))->grab().toImage();
    const QColor mark = widget->palette().color(QPalette::Highlight);
    auto edge = [&](int from, int step) {
        for (int i = 0; i < 4; ++i)
            if (img.pixelColor(from + i * step, r.center().y()) == mark) return true;
        return false;
    };
    return edge(r.left(), 1) && edge(r.right(), -1);
}
