// The round keys: the keypad (lettered), the clear key and the dial and
// hang-up faces of the dial key, each up and pressed.
#include <QPainterPath>

#include "theme.h"

using namespace calderinart;

namespace {

const QSize kKey(69, 45);
// The index is the keypad position, row by row: 9 is "*", 10 is "0" and 11 is "#". kLetters uses
// the same index, so both tables must keep one order.
const char* const kDigits[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
const char* const kLetters[12] = {"",     "ABC", "DEF",  "GHI", "JKL",  "MNO",
                                  "PQRS", "TUV", "WXYZ", "",    "OPER", ""};

// The face goes down first and the text over it. The index reaches both tables unchecked, so it
// must be 0 to 11.
void DrawKeypadKey(QPainter& p, const QSize& size, int index, bool pressed) {
    RoundKey(p, size, QColor(196, 204, 214), pressed);
    // RoundKey moves a pressed face by the same 0.5 and 0.8, which keeps the text fixed to it; the
    // two must change together.
    const QPointF shift = pressed ? QPointF(0.5, 0.8) : QPointF(0, 0);
    const bool lettered = kLetters[index][0] != '\0';
    p.setPen(QColor(24, 28, 40));
    p.setFont(tarvexart::font(lettered ? 19 : 22, QFont::Bold));
    // Above letters the digit is centred at y = 17 (4 + 26 / 2); alone it is centred at 22, near
    // the middle of the 45-pixel key.
    const QRectF digitArea(0, lettered ? 4 : 6, size.width(), lettered ? 26 : 32);
    p.drawText(digitArea.translated(shift), Qt::AlignCenter, QString::fromLatin1(kDigits[index]));
    if (lettered) {
        p.setPen(QColor(150, 30, 30));
        p.setFont(tarvexart::font(9, QFont::Bold));
        p.drawText(QRectF(0, 28, size.width(), 11).translated(shift), Qt::AlignCenter,
                   QString::fromLatin1(kLetters[index]));
    }
}

// A telephone handset lying across the key (lifted for dialling, down for hanging up).
void Handset(QPainter& p, const QPointF& centre, qreal length, qreal angle, const QColor& colour) {
    // The translation and rotation must end with the handset, because DrawCallKey draws its
    // caption afterwards with the same painter.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    QPainterPath path;
    // A length of 46 gives l = 23 and t = 5.52. The outline is built around (0, 0), so it turns
    // about its own middle.
    const qreal l = length / 2, t = length * 0.12;
    path.moveTo(-l, -t);
    path.quadTo(0, -t * 2.2, l, -t);
    path.lineTo(l, t * 1.1);
    path.quadTo(l - t * 1.2, t * 1.5, l - t * 1.8, t * 0.4);
    // The underside passes the middle at -0.1 t and the top edge at -1.6 t, which leaves a handle
    // 1.5 t thick.
    path.quadTo(0, -t * 0.6, -l + t * 1.8, t * 0.4);
    path.quadTo(-l + t * 1.2, t * 1.5, -l, t * 1.1);
    path.closeSubpath();
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

void DrawCallKey(QPainter& p, const QSize& size, bool hangUp, bool pressed) {
    const QColor face = hangUp ? QColor(206, 46, 40) : QColor(40, 168, 70);
    RoundKey(p, size, face, pressed);
    const QPointF shift = pressed ? QPointF(0.5, 0.8) : QPointF(0, 0);
    // Positive angles turn clockwise: -12 raises the right end, and 180 points both ends up.
    Handset(p, QPointF(size.width() / 2.0, size.height() / 2.0 - 4) + shift, 46, hangUp ? 180 : -12,
            QColor(250, 250, 250));
    p.setPen(QColor(255, 255, 255));
    p.setFont(tarvexart::font(10, QFont::Bold));
    p.drawText(QRectF(0, size.height() - 22, size.width(), 14).translated(shift), Qt::AlignCenter,
               hangUp ? QStringLiteral("HANG UP") : QStringLiteral("DIAL"));
}

void DrawClearKey(QPainter& p, const QSize& size, bool pressed) {
    RoundKey(p, size, QColor(236, 176, 40), pressed);
    p.setPen(QColor(60, 36, 0));
    p.setFont(tarvexart::font(11, QFont::Bold));
    p.drawText(QRectF(QPointF(0, 0), size).translated(pressed ? QPointF(0.5, 0.8) : QPointF()),
               Qt::AlignCenter, QStringLiteral("CLR"));
}

struct KeyPictures {
    KeyPictures() {
        static std::vector<tarvexart::Picture> pictures;
        for (int i = 0; i < 12; ++i) {
            for (const bool pressed : {false, true}) {
                // Up faces take 158 to 169 and pressed ones 170 to 181, so "0" (index 10) has 168
                // and 180. The lambda copies i and pressed because both change as the loops go on.
                pictures.emplace_back(
                    (pressed ? 170 : 158) + i, kKey, tarvexart::rgb24(),
                    [i, pressed](QPainter& p, const QSize& s) { DrawKeypadKey(p, s, i, pressed); });
            }
        }
    }
};
// Must stay below kKey: objects in one source file are initialised from top to bottom.
const KeyPictures keyPictures;

const tarvexart::Picture dialUp(184, {107, 58}, tarvexart::rgb24(),
                                [](QPainter& p, const QSize& s) {
                                    DrawCallKey(p, s, false, false);
                                });
const tarvexart::Picture dialDown(185, {107, 58}, tarvexart::rgb24(),
                                  [](QPainter& p, const QSize& s) {
                                      DrawCallKey(p, s, false, true);
                                  });
const tarvexart::Picture hangUp(156, {107, 58}, tarvexart::rgb24(),
                                [](QPainter& p, const QSize& s) {
                                    DrawCallKey(p, s, true, false);
                                });
// The pressed number does not follow the up number here (156 and 205), so neither can be worked
// out from the other.
const tarvexart::Picture hangDown(205, {107, 58}, tarvexart::rgb24(),
                                  [](QPainter& p, const QSize& s) {
                                      DrawCallKey(p, s, true, true);
                                  });
const tarvexart::Picture clearUp(182, {45, 29}, tarvexart::rgb24(),
                                 [](QPainter& p, const QSize& s) { DrawClearKey(p, s, false); });
const tarvexart::Picture clearDown(183, {45, 29}, tarvexart::rgb24(),
                                   [](QPainter& p, const QSize& s) { DrawClearKey(p, s, true); });

}  // namespace
