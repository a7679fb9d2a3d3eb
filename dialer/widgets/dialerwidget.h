// What the dialer's picture controls share: the notification they send to the
// main window, the text font and the painting of a stretched picture.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "tarvexshared/resourcedib.h"

class QPainter;

namespace calderin {

// Ids of the notifications that the main window receives (DialerNotify).
constexpr int IDC_CLEAR = 2037;
constexpr int IDC_DIALHANGUP = 2038;
constexpr int IDC_BESTRATE_STATUS = 3025;
constexpr int IDC_CALLTIMER = 3026;
constexpr int IDN_CALL_EVENT = 5025;
constexpr int IDN_QUICKDIAL = 5026;
// Code of a quick-dial button whose slot was edited.
constexpr int kQuickDialEdited = 100;

// The face's small text: DejaVu Sans at 8 points.
QFont DialerFont(bool bold = false);

// Paints the whole picture stretched over dest (nothing when it is empty).
void PaintPicture(QPainter& painter, const tarvex::ResourceDib& picture, const QRect& dest);
// Paints the (0, 0, w, h) part of the picture stretched over dest.
void PaintPicturePart(QPainter& painter, const tarvex::ResourceDib& picture, const QSize& part,
                      const QRect& dest);

// The characters "0" to "9" of text, nothing else.
QString DigitsOnly(const QString& text);

// The keypad key (0 to 11) that a typed character presses, as on a telephone
// ("2" and A-C on key 1, Q on 7, Z on 9); -1 for none.
int KeypadIndexOf(QChar c);
// Text with every letter turned into the digit of its key ("1-800-FLOWERS" is
// "1-800-3569377"); other characters stay.
QString LettersToKeypadDigits(const QString& text);

// A telephone number as the user gives it (typed, pasted, kept in a quick-dial slot)
// made into what the dialer shows, rates, dials and records: its digits; a letter
// dials the digit of its key; a "+" at the start is the international access code
// 011 ("+44 171 234 5678" is 011441712345678); blanks, hyphens, brackets and dots
// between are left out. Any other character cannot be dialled: the result is empty
// and *refusal (may be null) says which character and why.
QString DialableNumber(const QString& text, QString* refusal = nullptr);
// Why one character of a number cannot be dialled (`first`: it would start the
// number); empty for a digit, a letter, a separator, or a "+" that starts the number.
QString CharacterRefusal(QChar c, bool first);

// The font, made narrower (condensed, then smaller) until text fits in width.
QFont FontToFit(QFont font, const QString& text, int width);

// The text shortened to width with "..." (nothing left: "..." alone); fits says
// whether it was left whole.
QString FitTextToWidth(const QFont& font, const QString& text, int width, bool* fits);

}  // namespace calderin
