#include "screens/managerlist.h"

#include <QLineEdit>

namespace tarvex {

ManagerList::ManagerList(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSpacing(6);
}

QListWidgetItem* ManagerList::SelectedItem() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void ManagerList::EditLabel(QListWidgetItem* item) {
    if (item) edit(indexFromItem(item), AllEditTriggers, nullptr);
}

bool ManagerList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == QAbstractItemView::NoEditTriggers || !index.isValid())
        return QListWidget::edit(index, trigger, event);
    if (trigger != AllEditTriggers && !(editTriggers() & trigger)) return false;
    if (state() == EditingState) return false;
    QListWidgetItem* item = itemFromIndex(index);
    bool allow = true;
    emit beginLabelEdit(item, &allow);
    if (!allow) return false;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_editing = index;
    m_committed = false;
    const bool started = QListWidget::edit(index, AllEditTriggers, event);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (!started) m_editing = QPersistentModelIndex();
    return started;
}

void ManagerList::commitData(QWidget*) {
    m_committed = true;  // the text is read in closeEditor; the label is the screen's
}

void ManagerList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : QString();
    const bool cancelled = !m_committed || hint == QAbstractItemDelegate::RevertModelCache;
    QListWidgetItem* item = m_editing.isValid() ? itemFromIndex(m_editing) : nullptr;
    m_editing = QPersistentModelIndex();
    m_committed = false;
    QListWidget::closeEditor(editor, hint);
    if (item) emit endLabelEdit(item, text, cancelled);
}

}  // namespace tarvex
