#include "widgets/dialerwidget.h"

#include <QFontMetrics>
#include <QPainter>

namespace calderin {

QFont DialerFont(bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

void PaintPicture(QPainter& painter, const tarvex::ResourceDib& picture, const QRect& dest) {
    if (picture.IsNull()) return;
    picture.Paint(painter, nullptr, &dest);
}

void PaintPicturePart(QPainter& painter, const tarvex::ResourceDib& picture, const QSize& part,
                      const QRect& dest) {
    if (picture.IsNull()) return;
    const QRect source(QPoint(0, 0), part);
    picture.Paint(painter, &source, &dest);
}

QFont FontToFit(QFont font, const QString& text, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    font.setStretch(QFont::Condensed);
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > 5.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QString FitTextToWidth(const QFont& font, const QString& text, int width, bool* fits) {
    const QFontMetrics metrics(font);
    QString work = text;
    bool whole = true;
    if (!text.isEmpty() && metrics.horizontalAdvance(text) > width) {
        whole = false;
        const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
        while (!work.isEmpty() && metrics.horizontalAdvance(work) + dots > width) work.chop(1);
    }
    if (fits) *fits = whole;
    return whole ? work : work + QStringLiteral("...");
}

}  // namespace calderin
