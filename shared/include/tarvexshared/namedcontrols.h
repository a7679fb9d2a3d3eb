#pragma once
// Controls named after their ids: the one builder of the screens, the wizard and the
// dialer's window. A control is a child of its parent at rect, named after its control id
// (0: no name) and handed back typed; it is found again by that name.

#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

namespace tarvex {

// args come before the parent (a label's or a button's text).
template <class T, class... Args>
T* AddNamedControl(QWidget* parent, unsigned id, const QRect& rect, Args&&... args) {
    auto* control = new T(std::forward<Args>(args)..., parent);
    control->setGeometry(rect);
    if (id) control->setObjectName(QString::number(id));
    return control;
}

// The parent's own control named after id, when it is a T (else null).
template <class T = QWidget>
T* FindNamedControl(const QWidget* parent, unsigned id) {
    return id ? parent->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace tarvex
