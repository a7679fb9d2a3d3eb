#include "widgets/dialerwidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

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

QString DigitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

int KeypadIndexOf(QChar c) {
    if (c == QLatin1Char('*')) return 9;
    if (c == QLatin1Char('0')) return 10;
    if (c == QLatin1Char('#')) return 11;
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return c.unicode() - '1';
    const char letter = c.toUpper().toLatin1();
    static const char* const keys[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    if (c.unicode() < 128 && letter >= 'A' && letter <= 'Z')
        for (int k = 0; k < 8; ++k)
            if (std::strchr(keys[k], letter)) return k + 1;
    return -1;
}

QString LettersToKeypadDigits(const QString& text) {
    QString digits = text;
    for (QChar& c : digits) {
        if (!c.isLetter()) continue;
        const int key = KeypadIndexOf(c);
        if (key >= 0 && key <= 8) c = QLatin1Char(char('1' + key));
    }
    return digits;
}

// The texts of numbers the dialer cannot dial.
namespace {
const QString kInternationalAccess = QStringLiteral("011");
const QString kSeparators = QStringLiteral(" -().");
QString CannotDialText(QChar c) {
    return QStringLiteral(
               "\"%1\" cannot be dialled.\nA number holds digits and letters (each dials the "
               "digit of its key),\nand may start with \"+\" (dialled as 011, the international "
               "access code).\nBlanks, hyphens, brackets and dots are left out.")
        .arg(c);
}
const QString kPlusNotFirst = QStringLiteral(
    "A \"+\" can only start a number: it stands for 011, the international access code.");
}  // namespace

QString DialableNumber(const QString& text, QString* refusal) {
    QString digits;
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (const QString why = CharacterRefusal(c, i == 0); !why.isEmpty()) {
            if (refusal) *refusal = why;
            return QString();
        }
        if (c == QLatin1Char('+'))
            digits += kInternationalAccess;
        else if (!kSeparators.contains(c))
            digits += LettersToKeypadDigits(QString(c));
    }
    if (refusal) refusal->clear();
    return digits;
}

QString CharacterRefusal(QChar c, bool first) {
    if (c == QLatin1Char('+')) return first ? QString() : kPlusNotFirst;
    if (kSeparators.contains(c)) return QString();
    const int key = KeypadIndexOf(c);
    // "*" and "#" sound on the keypad but are no part of a number.
    if (key < 0 || key == 9 || key == 11) return CannotDialText(c);
    return QString();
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
