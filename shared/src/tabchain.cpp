#include <tarvexshared/tabchain.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace tarvex {

namespace {
bool TakesTab(const QWidget* widget, const QWidget* root) {
    return widget != root && root->isAncestorOf(widget) && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

// The controls inside root that pass `keep`, each once, in chain order from root on (the
// chain is a ring through the whole window: one round is enough).
template <class Keep>
QList<QWidget*> Walk(QWidget* root, Keep keep) {
    QList<QWidget*> found;
    if (!root) return found;
    for (QWidget* widget = root->nextInFocusChain(); widget && widget != root;
         widget = widget->nextInFocusChain())
        if (TakesTab(widget, root) && keep(widget) && !found.contains(widget)) found.append(widget);
    return found;
}
}  // namespace

void SetTabChain(const QList<QWidget*>& controls) {
    QList<QWidget*> stops;
    for (QWidget* control : controls) {
        if (!control) continue;
        // A control that takes no focus itself (a chart, a page) stands for those inside
        // it that do (its scroll bar, its fields): Qt chains only controls that take focus.
        if (control->focusPolicy() == Qt::NoFocus)
            stops += FocusableIn(control);
        else
            stops.append(control);
    }
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QList<QWidget*> FocusableIn(QWidget* root) {
    return Walk(root, [](QWidget*) { return true; });
}

QList<QWidget*> TabStops(QWidget* root) {
    return Walk(
        root, [root](QWidget* widget) { return widget->isVisibleTo(root) && widget->isEnabled(); });
}

namespace {
bool SameGroup(const QRadioButton* a, const QRadioButton* b) {
    if (a->group() || b->group()) return a->group() == b->group();
    return a->autoExclusive() && b->autoExclusive() && a->parentWidget() == b->parentWidget();
}
}  // namespace

bool FocusFirstStop(QWidget* root) {
    const QList<QWidget*> stops = TabStops(root);
    if (stops.isEmpty()) return false;
    // A group of radio buttons is entered at its chosen one, as Tab enters it: Space then
    // keeps the choice instead of changing it to the first.
    QWidget* first = stops.first();
    if (auto* radio = qobject_cast<QRadioButton*>(first); radio && !radio->isChecked()) {
        for (QRadioButton* other : root->findChildren<QRadioButton*>())
            if (other->isChecked() && other->isVisibleTo(root) && other->isEnabled() &&
                SameGroup(radio, other))
                first = other;
    }
    first->setFocus(Qt::TabFocusReason);
    // It shows that it has the keyboard (its focus frame), as after a Tab: the keyboard's
    // user sees where his keys go.
    root->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
    return true;
}

QStringList EnteredValues(const QWidget* root) {
    QStringList values;
    if (!root) return values;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            values.append(edit->text());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            values.append(combo->currentText());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
                 button && button->isCheckable())
            values.append(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return values;
}

}  // namespace tarvex
