#pragma once
// The list of the phone-line and invoice managers: large icons, one selection, sorted
// by label, labels edited in place. The screen decides whether an edit may start and
// what its end means: the list only reports the edited text and leaves the label as it
// was (the screen relabels the item when the rename stands).

#include <QFontMetrics>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QTimer>

namespace tarvex {

class ManagerList : public QListWidget {
    Q_OBJECT
public:
    explicit ManagerList(QWidget* parent = nullptr);

    // The item's row, -1 for none (the list is sorted, so rows change with labels).
    QListWidgetItem* SelectedItem() const;
    // Whether a label is being edited (the view's state can be reset under an editor
    // that a click opened, as its release ends).
    bool IsEditing() const { return state() == EditingState || m_editing.isValid(); }
    // Starts editing an item's label (as a click on the selected item's label does).
    void EditLabel(QListWidgetItem* item);
    // Starts editing an item's label with `text` in the editor, selected from `selectFrom`
    // to its end: a refused rename opens again on what was typed.
    void EditLabel(QListWidgetItem* item, const QString& text, int selectFrom);
    // Whether the label of `index` is the one being edited.
    bool IsEdited(const QModelIndex& index) const {
        return m_editing.isValid() && m_editing == index;
    }
    // The text in the label editor (empty when none is open).
    QString EditorText() const;
    // Whether the open label editor came from a click on the selected item (not from F2
    // or the program).
    bool EditOpenedByClick() const { return IsEditing() && m_byClick; }
    // Closes the label editor as Esc does.
    void CancelEdit();
    // Where an item's label stands: under its icon.
    QRect LabelRect(const QModelIndex& index) const;
    // The room between a label and either side of its cell.
    static constexpr int kLabelMargin = 6;
    // Whether a word of a label is wider than `width`: the label is then drawn broken
    // within the word.
    static bool HasWordWiderThan(const QString& label, const QFontMetrics& metrics, int width);

signals:
    // An edit wants to start on item: set *allow to false to refuse it.
    void beginLabelEdit(QListWidgetItem* item, bool* allow);
    // The edit ended: the text typed, or cancelled (Esc).
    void endLabelEdit(QListWidgetItem* item, const QString& text, bool cancelled);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool StartEdit(const QModelIndex& index, bool byClick, QEvent* event);

    QPersistentModelIndex m_editing;
    bool m_committed = false;
    bool m_byClick = false;
    // A click on the selected item's label waits the double-click time before it renames.
    QTimer m_renameDelay;
    QPersistentModelIndex m_clicked;
};

}  // namespace tarvex
