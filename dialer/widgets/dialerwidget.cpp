/*
 * Holds the drawing and text helpers that the picture controls and the quick-dial dialog call.
 * They keep no state: each works on its arguments alone.
 */
#include "widgets/dialerwidget.h"

#include <QFontMetrics>
#include <QLineEdit>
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

// Condensing is tried before shrinking, which goes in quarter points and ends at 5 points. From 8
// points that is at most 12 steps, and a very long text can still be too wide afterwards.
QFont FontToFit(QFont font, const QString& text, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    font.setStretch(QFont::Condensed);
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > 5.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QString FitTextToWidth(const QFont& font, const QString& text, int width, bool* fits) {
    const QFontMetrics metrics(font);
    const bool whole = text.isEmpty() || metrics.horizontalAdvance(text) <= width;
    if (fits) *fits = whole;
    if (whole) return text;
    // The longest start that fits with the dots, found by halving (a start is never
    // narrower than a shorter one): a few measures, whatever the text's length.
    const int room = width - metrics.horizontalAdvance(QStringLiteral("..."));
    // The start of length fitting is known to fit (or is empty) and the one of length tooLong is
    // known not to. If 7 of 20 characters fit, the lengths tried are 10, 5, 7 and 8.
    qsizetype fitting = 0, tooLong = text.size();
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= room)
            fitting = middle;
        else
            tooLong = middle;
    }
    // A cut between the two halves of a surrogate pair would leave half a character, so the first
    // half goes too.
    if (fitting > 0 && text.at(fitting - 1).isHighSurrogate()) --fitting;
    return text.left(fitting) + QStringLiteral("...");
}

void TakeBackEdit(QLineEdit* edit, const QString& accepted, qsizetype editedLength) {
    // The caret moves back by what the edit added: a "#" typed at position 3 of an 8-character
    // number leaves the caret at 4 and the length at 9, so it returns to 4 - (9 - 8) = 3.
    const qsizetype cursor = edit->cursorPosition() - (editedLength - accepted.size());
    edit->setText(accepted);
    edit->setCursorPosition(static_cast<int>(qBound<qsizetype>(0, cursor, accepted.size())));
}

}  // namespace calderin
