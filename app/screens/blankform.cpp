/*
 * Paints the view with one picture, or solid teal when Paint reports failure.
 */
#include "screens/blankform.h"

#include <QPainter>

#include "tarvexshared/resourcedib.h"

CTarvexBlankDialog::CTarvexBlankDialog(QWidget* parent) : CTarvexView(parent) {}

void CTarvexBlankDialog::paintEvent(QPaintEvent*) {
    // Built once, at the first paint.
    static const tarvex::ResourceDib picture(130);
    QPainter painter(this);
    // Runs 4 pixels past the right and bottom edges: width 600 gives 604, the excess clipped.
    const QRect dest(0, 0, width() + 4, height() + 4);
    if (!picture.Paint(painter, nullptr, &dest)) painter.fillRect(rect(), QColor(0, 128, 128));
}
