#pragma once
// The list of the phone-line and invoice managers: large icons, one selection, sorted
// by label, labels edited in place. The screen decides whether an edit may start and
// what its end means: the list only reports the edited text and leaves the label as it
// was (the screen relabels the item when the rename stands).

#include <QListWidget>

namespace tarvex {

class ManagerList : public QListWidget {
    Q_OBJECT
public:
    explicit ManagerList(QWidget* parent = nullptr);

    // The item's row, -1 for none (the list is sorted, so rows change with labels).
    QListWidgetItem* SelectedItem() const;
    // Whether a label is being edited.
    bool IsEditing() const { return state() == EditingState; }
    // Starts editing an item's label (as a click on the selected item's label does).
    void EditLabel(QListWidgetItem* item);

signals:
    // An edit wants to start on item: set *allow to false to refuse it.
    void beginLabelEdit(QListWidgetItem* item, bool* allow);
    // The edit ended: the text typed, or cancelled (Esc).
    void endLabelEdit(QListWidgetItem* item, const QString& text, bool cancelled);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;

private:
    QPersistentModelIndex m_editing;
    bool m_committed = false;
};

}  // namespace tarvex
