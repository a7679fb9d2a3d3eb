// What the dialer's picture controls share: the notification they send to the
// main window, the text font and the painting of a stretched picture.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "tarvexshared/resourcedib.h"

class QLineEdit;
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

// The font, made narrower (condensed, then smaller) until text fits in width.
QFont FontToFit(QFont font, const QString& text, int width);

// A refused change of a field taken back: the field shows accepted again, the caret where
// it stood before the change (editedLength: the length of the refused text).
void TakeBackEdit(QLineEdit* edit, const QString& accepted, qsizetype editedLength);

// The text shortened to width with "..." (nothing left: "..." alone); fits says
// whether it was left whole.
QString FitTextToWidth(const QFont& font, const QString& text, int width, bool* fits);

}  // namespace calderin
