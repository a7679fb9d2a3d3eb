#pragma once
// The tooltip a pointer resting on a control brings, for the tests of the controls that
// show a cut text whole in their tooltips.

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// The tooltip a pointer resting at `at` of `widget` brings (empty: none).
inline QString TipAt(QWidget* widget, QPoint at) {
    QToolTip::hideText();
    // A tooltip still up after the wait shows in the answer; the wait itself says nothing.
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000));
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
