#pragma once
// The order in which Tab walks the controls of a screen or a dialog: the form as it is
// read, top to bottom and left to right within a group, the entry fields first, then
// the buttons that act on them (Add / Update / Remove), then the buttons at the bottom.
// Qt's own order is the order of creation, which the screens do not follow (the base
// form's buttons come before a screen's own fields, a list made at the first activation
// comes last): each screen and dialog names its order once its controls exist.

#include <QList>
#include <QStringList>

class QWidget;

namespace tarvex {

// Chains `controls` in list order for Tab (and back for Shift+Tab). Null entries are
// passed over; a control that takes no focus stands for the ones inside it that do; Tab
// itself passes over the hidden and disabled ones, so a list may name both controls of a
// place of which only one shows.
void SetTabChain(const QList<QWidget*>& controls);

// The controls inside `root` that take focus by Tab, shown or hidden, in their present
// chain order: a part of a form (a wizard's pages) to chain as a whole.
QList<QWidget*> FocusableIn(QWidget* root);

// What Tab meets inside `root`, from the first focusable control on: the visible,
// enabled controls that take focus by Tab, each once, in chain order.
QList<QWidget*> TabStops(QWidget* root);

// Gives the keys to the first Tab stop inside `root` (a wizard page brought by Next or
// Back), a line edit's text selected so that what is typed replaces it; a group of radio
// buttons at its chosen one. False when `root` has no stop.
bool FocusFirstStop(QWidget* root);

// What the user has entered inside `root`, as text: each line edit's text, each combo
// box's shown item and each check box's or radio button's state, in the order the
// controls were made. Two readings differ when something was typed or chosen in between
// (a dialog asks before Esc throws that away).
QStringList EnteredValues(const QWidget* root);

}  // namespace tarvex
