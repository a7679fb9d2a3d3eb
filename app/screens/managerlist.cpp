/*
 * Lists items as large icons and runs the renaming of their labels, without writing a new label
 * itself. A request passes edit(), which filters triggers and holds back a click for the
 * double-click time, then StartEdit, which lets the screen refuse through beginLabelEdit. When the
 * editor closes, closeEditor hands the typed text to endLabelEdit, and the screen decides what
 * becomes of it. m_editing marks the one item being edited from start to close, and the delegate
 * draws labels and places the editor.
 */
#include "screens/managerlist.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace tarvex {

namespace {
constexpr int kLabelMargin = ManagerList::kLabelMargin;

// The label editor: a framed edit in the item's own cell, under its icon, never wider
// than the cell (the text scrolls within it), so it covers no neighbour's label.
class LabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(true);
        edit->setAlignment(Qt::AlignHCenter);
        return edit;
    }
    // The editor opens with the label selected: what is typed replaces it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->selectAll();
    }
    // The label being edited shows in its editor only. A label with a word wider than the
    // cell is drawn here, broken within the word: the style would cut it with "...".
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* list = qobject_cast<const ManagerList*>(option.widget);
        const bool edited = list && list->IsEdited(index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        // Measured against the cell, as the screen sizes the cells.
        const int cell =
            list && list->gridSize().isValid() ? list->gridSize().width() : option.rect.width();
        // This matches the form's test of wordWidth against the fitted width, where the two
        // margins are added to the word instead of taken from the cell. The two must change
        // together, or a label is measured one way and drawn the other.
        const bool broken = ManagerList::HasWordWiderThan(text, metrics, cell - 2 * kLabelMargin);
        if (!list || (!edited && !broken)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        // Cleared only after initStyleOption, which would fill it in again. The style then draws
        // the icon and background but no label.
        shown.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, view);
        if (edited) return;
        // The text starts 4 pixels under the icon, the same offset that updateEditorGeometry gives
        // the editor.
        const QRect place =
            option.rect.adjusted(kLabelMargin, shown.decorationSize.height() + 4, -kLabelMargin, 0);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected)
            painter->fillRect(metrics.boundingRect(place, flags, text).adjusted(-2, 0, 2, 0),
                              option.palette.color(QPalette::Highlight));
        painter->setFont(option.font);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(place, flags, text);
        painter->restore();
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        const QRect cell = option.rect;
        const int height = editor->sizeHint().height();
        // The editor sits under the icon but moves up rather than past the cell's bottom edge. In
        // a cell from 0 to 85 with a 48 pixel icon, an editor 22 high goes to min(52, 64) = 52,
        // and one 40 high to min(52, 46) = 46.
        const int top =
            std::min(cell.top() + option.decorationSize.height() + 4, cell.bottom() + 1 - height);
        editor->setGeometry(cell.left(), top, cell.width(), height);
    }
};
}  // namespace

ManagerList::ManagerList(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Labels decide the order, so a row number says nothing about when an item was added and can
    // change after a rename.
    setSortingEnabled(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSpacing(6);
    setItemDelegate(new LabelDelegate(this));
    m_renameDelay.setSingleShot(true);
    // The selection may have moved during the delay, so it is checked again before the editor
    // opens.
    connect(&m_renameDelay, &QTimer::timeout, this, [this] {
        if (m_clicked.isValid() && selectionModel()->isSelected(m_clicked))
            StartEdit(m_clicked, true, nullptr);
    });
}

// Only spaces separate words, and a word exactly as wide as the limit still fits. A label without
// words gives false.
bool ManagerList::HasWordWiderThan(const QString& label, const QFontMetrics& metrics, int width) {
    const QStringList words = label.split(' ', Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) {
        return metrics.horizontalAdvance(word) > width;
    });
}

QRect ManagerList::LabelRect(const QModelIndex& index) const {
    return visualRect(index).adjusted(0, iconSize().height() + 2, 0, 0);
}

QString ManagerList::EditorText() const {
    auto* editor = m_editing.isValid() ? qobject_cast<QLineEdit*>(indexWidget(m_editing)) : nullptr;
    return editor ? editor->text() : QString();
}

// The revert hint makes closeEditor report a cancel, so endLabelEdit still reaches the screen.
void ManagerList::CancelEdit() {
    if (QWidget* editor = m_editing.isValid() ? indexWidget(m_editing) : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// The selected item can differ from the current one: a list just filled has a current item but no
// selection.
QListWidgetItem* ManagerList::SelectedItem() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void ManagerList::EditLabel(QListWidgetItem* item) {
    if (item) edit(indexFromItem(item), AllEditTriggers, nullptr);
}

// The text is replaced after the editor has opened with the item's label. With 20 characters,
// selectFrom 15 selects the last five, while 30 is clamped to 20 and selects nothing.
void ManagerList::EditLabel(QListWidgetItem* item, const QString& text, int selectFrom) {
    if (!item || !edit(indexFromItem(item), AllEditTriggers, nullptr)) return;
    auto* editor = qobject_cast<QLineEdit*>(indexWidget(m_editing));
    if (!editor) return;
    editor->setText(text);
    const int length = static_cast<int>(text.size());
    selectFrom = std::clamp(selectFrom, 0, length);
    editor->setSelection(selectFrom, length - selectFrom);
}

bool ManagerList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == QAbstractItemView::NoEditTriggers || !index.isValid())
        return QListWidget::edit(index, trigger, event);
    // AllEditTriggers, which EditLabel passes, skips this filter and the click delay below.
    if (trigger != AllEditTriggers && !(editTriggers() & trigger)) return false;
    if (trigger == SelectedClicked) {
        // A click on the selected item renames it only on its label, not on its icon, and
        // only once no second click made it a double click (which opens the item).
        if (event &&
            (event->type() == QEvent::MouseButtonRelease ||
             event->type() == QEvent::MouseButtonPress) &&
            !LabelRect(index).contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return false;
        m_clicked = index;
        m_renameDelay.start(QApplication::doubleClickInterval());
        return false;
    }
    return StartEdit(index, false, event);
}

bool ManagerList::StartEdit(const QModelIndex& index, bool byClick, QEvent* event) {
    if (state() == EditingState || m_editing.isValid()) return false;
    QListWidgetItem* item = itemFromIndex(index);
    if (!item) return false;
    bool allow = true;
    emit beginLabelEdit(item, &allow);
    if (!allow) return false;
    // The base view opens no editor on an item that lacks this flag, so it is set just for the
    // call and taken away again.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_editing = index;
    m_committed = false;
    m_byClick = byClick;
    const bool started = QListWidget::edit(index, AllEditTriggers, event);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // An index left here would make the check at the top refuse every later edit.
    if (!started) m_editing = QPersistentModelIndex();
    return started;
}

void ManagerList::mouseDoubleClickEvent(QMouseEvent* event) {
    m_renameDelay.stop();  // the two clicks open the item: no rename
    QListWidget::mouseDoubleClickEvent(event);
}

// The base version is not called, because it would write the text into the model before the screen
// has checked the name.
void ManagerList::commitData(QWidget*) {
    m_committed = true;  // the text is read in closeEditor; the label is the screen's
}

void ManagerList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : QString();
    const bool cancelled = !m_committed || hint == QAbstractItemDelegate::RevertModelCache;
    QListWidgetItem* item = m_editing.isValid() ? itemFromIndex(m_editing) : nullptr;
    // Cleared before the base call and the signal, so a repeated close emits nothing and a handler
    // may start a new edit. The item and text are taken first, while the index and editor are
    // still at hand.
    m_editing = QPersistentModelIndex();
    m_committed = false;
    QListWidget::closeEditor(editor, hint);
    if (item) emit endLabelEdit(item, text, cancelled);
}

}  // namespace tarvex
