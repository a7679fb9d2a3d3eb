/*
 * Fits a combo box's list to its widest item and makes up for a closed box too narrow for its
 * current text. ShowWholeItems sets up the list and installs one event filter per box, which
 * elides the painted text and shows the tooltip. Both the filter and the property that marks a box
 * as cut rely on ShowsCurrentCut, which measures with the same style option that the painting
 * uses.
 */
#include "wholetext.h"

#include <grendal/layout.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace tarvex {

namespace {
constexpr char kWatched[] = "tarvexWholeItems";

// Shows the current text whole in the closed box's tooltip while the box cuts it.
class CurrentTextTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (combo && event->type() == QEvent::ToolTip && ShowsCurrentCut(combo)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), combo->currentText(),
                               combo);
            // Consuming the event keeps the box's own tooltip from replacing this one.
            return true;
        }
        // An editable box is left out because its line edit draws the text; a text that fits falls
        // through to the normal painting.
        if (combo && event->type() == QEvent::Paint && !combo->isEditable() &&
            ShowsCurrentCut(combo)) {
            // Cut with "...", as the lists cut their texts (the style only clips).
            QStylePainter painter(combo);
            QStyleOptionComboBox option;
            InitOption(combo, &option);
            painter.drawComplexControl(QStyle::CC_ComboBox, option);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            option.currentText = combo->fontMetrics().elidedText(combo->currentText(),
                                                                 Qt::ElideRight, field.width() - 2);
            painter.drawControl(QStyle::CE_ComboBoxLabel, option);
            return true;
        }
        if (combo && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            Mark(combo);
        // Returning false lets the box still handle its resize or font change after the mark is
        // renewed.
        return false;
    }
    // What the combo box's own painting starts from.
    static void InitOption(const QComboBox* combo, QStyleOptionComboBox* option) {
        option->initFrom(combo);
        option->editable = combo->isEditable();
        option->frame = combo->hasFrame();
        option->currentText = combo->currentText();
        option->currentIcon = combo->itemIcon(combo->currentIndex());
        option->iconSize = combo->iconSize();
        if (combo->hasFocus() && !option->editable) option->state |= QStyle::State_Selected;
        option->subControls = QStyle::SC_All;
    }
    // The property holds a stored answer, so it must be renewed whenever the text, width or font
    // changes.
    static void Mark(QComboBox* combo) {
        combo->setProperty(grendal::kWholeTextTips, ShowsCurrentCut(combo));
    }
};
}  // namespace

bool ShowsCurrentCut(const QComboBox* combo) {
    QStyleOptionComboBox option;
    CurrentTextTip::InitOption(combo, &option);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // The 2 pixels match the width given to elidedText, so a text counts as cut exactly when it is
    // wider than the room it is painted in.
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) > field.width() - 2;
}

void ShowWholeItems(QComboBox* combo) {
    if (!combo) return;
    int widest = 0;
    const QFontMetrics metrics = combo->view()->fontMetrics();
    for (int i = 0; i < combo->count(); ++i) {
        combo->setItemData(i, combo->itemText(i), Qt::ToolTipRole);
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    }
    const int room = 2 * combo->view()->frameWidth() + 24 +
                     combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    const QScreen* screen = combo->screen();
    const int limit = screen ? screen->availableGeometry().width() - 40 : 1000;
    // With a widest item of 300, a frame of 1 and a scroll bar of 16, room is 42 and the list gets
    // at least 342 pixels, unless the limit is smaller.
    combo->view()->setMinimumWidth(qMin(widest + room, limit));
    combo->view()->viewport()->setProperty(grendal::kWholeTextTips, true);
    // The property keeps repeated calls from adding a second filter and connection; the filter is
    // the box's child and goes with it.
    if (!combo->property(kWatched).toBool()) {
        combo->setProperty(kWatched, true);
        combo->installEventFilter(new CurrentTextTip(combo));
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [combo] { CurrentTextTip::Mark(combo); });
    }
    CurrentTextTip::Mark(combo);
}

}  // namespace tarvex
