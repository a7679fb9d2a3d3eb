#pragma once
// Helpers the control windows share: metrics, scroll bars, fonts and the 3D box.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <utility>

#include "grendal/layout.h"

class QKeyEvent;
class QPaintDevice;
class QPainter;
class QScrollBar;
class QWidget;

namespace grendal {

// The size unit of the controls, the counterpart of the scroll-bar metric: the
// style's scroll-bar extent, raised so that a row of the widget's font fits.
int ScrollMetric(const QWidget* widget);

// The parent's font (the application font without a parent) at a weight.
QFont ParentFont(const QWidget* parent, int weight);

// The font to draw with on `device` (a printer, an image) for text laid out in the
// pixels of `window`: a font given in points would take the device's resolution and stand
// too large (or too small) against the rest, so its point size is scaled by the ratio of
// the two resolutions. A font given in pixels is left as it is.
QFont FontOnDevice(QFont font, const QPaintDevice* window, const QPaintDevice* device);

// Sets a Qt scroll bar from a classic range (positions minimum .. maximum - page + 1).
void ApplyScrollRange(QScrollBar* bar, const ScrollRange& range);
// The classic action for a QAbstractSlider action.
ScrollAction ScrollActionFor(int sliderAction);

// Shift+F1: the key that shows whole, in a tooltip, the texts cut with "..." where the
// keyboard is (the focused row, the labels on show), as the mouse's hovering does.
bool IsWholeTextKey(const QKeyEvent* event);
// Shows the whole texts of cut places of `widget` (its coordinates) in one tooltip under the
// first place; false when there are none.
bool ShowWholeTexts(QWidget* widget, const QList<std::pair<QRect, QString>>& cut);

// A window's rectangle in screen coordinates (frame included for top-level windows).
QRect ScreenRect(const QWidget* widget);

// The 3D box of the charts over rect with depth d: light-grey left wall, lighter
// floor, white back wall, black outlines.
void Draw3DBox(QPainter& p, const QRect& rect, int d);

// A classic push button face over rect: raised, white and black outer edges with
// light grey (224) and grey (128) inner edges; pressed, a black frame with a grey
// one inside. The inside is filled with face.
void DrawClassicButton(QPainter& p, const QRect& rect, bool pressed, const QColor& face);

// A 3D bar: front rectangle plus top and end faces in a colour, with light edges.
void Draw3DBar(QPainter& p, const QRect& front, int depth, const QColor& colour);

// The mark of a control that has the keyboard: a frame two pixels wide in the highlight
// colour of widget's palette, just inside rect.
void DrawFocusMark(QPainter& p, const QRect& rect, const QWidget* widget);

}  // namespace grendal
