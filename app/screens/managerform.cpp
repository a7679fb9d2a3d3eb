#include "screens/managerform.h"

#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

#include "commands.h"
#include "mainframe.h"
#include "screens/managerlist.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/beeper.h"
#include "tarvexshared/modalboxes.h"

using namespace tarvex;

namespace {
constexpr unsigned kGotoTip = 1078;
constexpr int kTextRoom = 2 * ManagerList::kLabelMargin;
}  // namespace

// An item of a manager's list: a new label is fitted at once (only that label is laid
// out, unless the cells must change for it).
class ManagerItem : public QListWidgetItem {
public:
    ManagerItem(const QString& label, CTarvexManagerForm* form)
        : QListWidgetItem(label), m_form(form) {}
    void setData(int role, const QVariant& value) override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QListWidgetItem::setData(role, value);
            return;
        }
        const QString before = text();
        QListWidgetItem::setData(role, value);
        if (listWidget() && text() != before) m_form->FitLabel(this);
    }

private:
    CTarvexManagerForm* m_form;
};

CTarvexManagerForm::CTarvexManagerForm(unsigned dialogId, const QString& addNewText,
                                       const QString& kind, const QString& article,
                                       const QList<std::pair<unsigned, QString>>& buttons)
    : CTarvexBaseForm(dialogId), m_addNewText(addNewText), m_kind(kind), m_article(article) {
    m_list = new ManagerList(this);
    m_list->setGeometry(20, 56, 440, 290);
    m_list->setIconSize(QSize(61, 48));
    m_list->setGridSize(QSize(104, 86));
    m_pFramedCtrl = m_list;
    int y = 56;
    for (const auto& [id, caption] : buttons) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::number(id));
        button->setGeometry(476, y, 92, 26);
        y += 34;
        const unsigned command = id;
        connect(button, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        m_buttons.append(button);
        if (m_buttons.size() > 1) {
            m_selectionButtons.append(id);
            button->setEnabled(false);
            m_deleteId = id;
        }
    }
    // The column is as wide as its widest caption needs, centred where it stands.
    int width = 92;
    for (QPushButton* button : m_buttons) width = std::max(width, button->sizeHint().width());
    for (QPushButton* button : m_buttons)
        button->setGeometry(476 + 46 - width / 2, button->y(), width, 26);
    auto* mainMenu = new QPushButton(QStringLiteral("&Main Menu"), this);
    mainMenu->setObjectName(QStringLiteral("1000"));
    mainMenu->setGeometry(12, 359, 80, 26);
    connect(mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
    m_buttons.append(mainMenu);
    m_goto = new QWidget(this);
    m_goto->setObjectName(QStringLiteral("1078"));
    m_goto->setGeometry(484, 16, 80, 24);
    m_pGotoButton = m_goto;
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CTarvexManagerForm::UpdateButtons);
    // Each label is fitted as it comes, changes (ManagerItem) or goes.
    QAbstractItemModel* model = m_list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) FitLabel(m_list->item(row));
            });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) ForgetLabel(m_list->item(row));
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_fitting || !m_baseGrid.isValid()) return;
        if (WidthForWords() != m_fitWidth || m_fitFont != m_list->font())
            FitGrid();
        else
            ApplyGrid(nullptr);
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_labelFits.clear();
        m_wordWidths.clear();
        m_lineCounts.clear();
    });
    connect(m_list, &ManagerList::beginLabelEdit, this, &CTarvexManagerForm::OnBeginLabelEdit);
    connect(m_list, &ManagerList::endLabelEdit, this, &CTarvexManagerForm::OnEndLabelEdit);
}

CTarvexManagerForm::~CTarvexManagerForm() {
    // The list goes after this form's measures: its last changes are no longer fitted.
    m_list->model()->disconnect(this);
}

QPushButton* CTarvexManagerForm::Button(unsigned id) const {
    for (QPushButton* b : m_buttons)
        if (b->objectName() == QString::number(id)) return b;
    return nullptr;
}

QListWidgetItem* CTarvexManagerForm::AddNewItem() const {
    for (int i = 0; i < m_list->count(); ++i)
        if (IsAddNewItem(m_list->item(i))) return m_list->item(i);
    return nullptr;
}

bool CTarvexManagerForm::IsAddNewItem(const QListWidgetItem* item) const {
    return item && item->data(Qt::UserRole).toBool();
}

void CTarvexManagerForm::SetImages(const QList<QPixmap>& images) {
    m_images = images;
    if (!images.isEmpty()) m_list->setIconSize(images.first().size());
}

QListWidgetItem* CTarvexManagerForm::AddItem(const QString& label, int image) {
    auto* item = new ManagerItem(label, this);
    if (image >= 0 && image < m_images.size()) item->setIcon(QIcon(m_images[image]));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_list->addItem(item);
    return item;
}

void CTarvexManagerForm::FillList(const QList<std::pair<QString, int>>& items) {
    QListWidgetItem* addNew = nullptr;
    {
        const QScopedValueRollback fitting(m_fitting, true);
        m_list->clear();
        addNew = AddItem(m_addNewText, 0);
        addNew->setData(Qt::UserRole, true);
        for (const auto& [label, image] : items) AddItem(label, image);
    }
    FitGrid();
    m_list->setCurrentItem(addNew, QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

namespace {
// The lines a label takes at a width, broken as the list draws it: between words, and
// within a word only where the word alone is wider than the line.
int LabelLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Counts `by` more (or fewer) items of `value`.
void Count(std::map<int, int>& counts, int value, int by) {
    auto it = counts.try_emplace(value, 0).first;
    it->second += by;
    if (it->second <= 0) counts.erase(it);
}
}  // namespace

CTarvexManagerForm::LabelFit CTarvexManagerForm::MeasureWords(const QString& text) const {
    LabelFit fit;
    fit.text = text;
    const QFontMetrics metrics = m_list->fontMetrics();
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        fit.wordWidth = std::max(fit.wordWidth, metrics.horizontalAdvance(word) + kTextRoom);
    return fit;
}

int CTarvexManagerForm::LabelLinesAt(const QString& text, int width) const {
    return LabelLines(text, m_list->font(), width - kTextRoom);
}

int CTarvexManagerForm::WidthForWords() const {
    // The cells widen so that no word is broken, up to as wide as two cells side by side
    // allow (a longer word is broken).
    const int widest =
        std::max(m_baseGrid.width(), (m_list->viewport()->width() - 3 * m_list->spacing()) / 2);
    int width = m_baseGrid.width();
    if (!m_wordWidths.empty()) width = std::max(width, m_wordWidths.rbegin()->first);
    return std::min(width, widest);
}

void CTarvexManagerForm::FitGrid() {
    // Every label shows whole: the cells are as wide as WidthForWords and grow a line for
    // each line that the longest label needs beyond two.
    if (m_fitting) return;
    const QScopedValueRollback fitting(m_fitting, true);  // its own size hints change data
    if (!m_baseGrid.isValid()) m_baseGrid = m_list->gridSize();
    m_labelFits.clear();
    m_wordWidths.clear();
    m_lineCounts.clear();
    m_fitFont = m_list->font();
    for (int i = 0; i < m_list->count(); ++i) {
        const LabelFit fit = MeasureWords(m_list->item(i)->text());
        Count(m_wordWidths, fit.wordWidth, 1);
        m_labelFits.insert(m_list->item(i), fit);
    }
    m_fitWidth = WidthForWords();
    for (LabelFit& fit : m_labelFits) {
        fit.lines = LabelLinesAt(fit.text, m_fitWidth);
        Count(m_lineCounts, fit.lines, 1);
    }
    const QSize grid = FittedGrid();
    if (grid != m_list->gridSize()) m_list->setGridSize(grid);
    for (auto it = m_labelFits.cbegin(); it != m_labelFits.cend(); ++it) {
        const QSize hint = it->wordWidth > m_fitWidth ? grid : QSize();
        if (it.key()->sizeHint() != hint) it.key()->setSizeHint(hint);
    }
}

QSize CTarvexManagerForm::FittedGrid() const {
    const int lines = m_lineCounts.empty() ? 2 : std::max(2, m_lineCounts.rbegin()->first);
    return QSize(m_fitWidth,
                 m_baseGrid.height() + (lines - 2) * m_list->fontMetrics().lineSpacing());
}

void CTarvexManagerForm::FitLabel(QListWidgetItem* item) {
    if (m_fitting || !item) return;
    if (!m_baseGrid.isValid() || m_fitFont != m_list->font()) {
        FitGrid();
        return;
    }
    ForgetLabel(item);
    LabelFit fit = MeasureWords(item->text());
    Count(m_wordWidths, fit.wordWidth, 1);
    m_labelFits.insert(item, fit);
    if (WidthForWords() != m_fitWidth) {  // the cells change: every label again
        FitGrid();
        return;
    }
    fit.lines = LabelLinesAt(fit.text, m_fitWidth);
    Count(m_lineCounts, fit.lines, 1);
    m_labelFits.insert(item, fit);
    ApplyGrid(item);
}

void CTarvexManagerForm::ForgetLabel(const QListWidgetItem* item) {
    const auto it = m_labelFits.constFind(const_cast<QListWidgetItem*>(item));  // a key only
    if (it == m_labelFits.cend()) return;
    Count(m_wordWidths, it->wordWidth, -1);
    if (it->lines > 0) Count(m_lineCounts, it->lines, -1);
    m_labelFits.erase(it);
}

void CTarvexManagerForm::ApplyGrid(QListWidgetItem* changed) {
    // The list sizes an item by its words kept whole: an item with a word wider than its
    // cell takes the whole cell, where the word is drawn broken.
    const QScopedValueRollback fitting(m_fitting, true);  // size hints change data
    const QSize grid = FittedGrid();
    if (grid != m_list->gridSize()) {
        m_list->setGridSize(grid);
        for (auto it = m_labelFits.cbegin(); it != m_labelFits.cend(); ++it)
            if (it->wordWidth > m_fitWidth && it.key()->sizeHint() != grid)
                it.key()->setSizeHint(grid);
    }
    if (!changed) return;
    const QSize hint = m_labelFits.value(changed).wordWidth > m_fitWidth ? grid : QSize();
    if (changed->sizeHint() != hint) changed->setSizeHint(hint);
}

void CTarvexManagerForm::UpdateButtons() {
    QListWidgetItem* item = m_list->SelectedItem();
    const bool stored = item && !IsAddNewItem(item);
    for (unsigned id : m_selectionButtons)
        if (QPushButton* b = Button(id)) b->setEnabled(stored);
    if (GetFrame())
        if (QAction* a = GetFrame()->GetMenuAction(m_deleteId)) a->setEnabled(stored);
    m_defaultCommand = stored ? ID_KEY_EDIT : ID_KEY_NEW;
}

void CTarvexManagerForm::UpdateOptionsMenu() {
    UpdateButtons();
}

void CTarvexManagerForm::AddToolTips() {
    for (QPushButton* b : m_buttons) AddToolTip(b, b->objectName().toUInt());
}

bool CTarvexManagerForm::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && m_goto) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (m_goto->geometry().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), LoadToolTip(kGotoTip), this, m_goto->geometry());
            return true;
        }
    }
    return CTarvexBaseForm::event(e);
}

bool CTarvexManagerForm::PreTranslateKey(QObject* receiver, QKeyEvent* event) {
    // Enter on a button presses it; on the list it opens the selected item.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !EnterButton(receiver, event);
    // Enter in a label editor that a click on the selected item opened, its text
    // unchanged: the click meant the item, not a rename; Enter does what it does on it.
    QListWidgetItem* edited = m_list->EditOpenedByClick() ? m_list->currentItem() : nullptr;
    if (enter && m_bEditingLabel && edited && m_list->EditorText() == edited->text() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        m_list->CancelEdit();
        PostCommand(m_defaultCommand);
        return true;
    }
    if (enter && !m_bEditingLabel && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        CTarvexBaseForm::PreTranslateKey(receiver, event);
        PostCommand(m_defaultCommand);
        return true;
    }
    return CTarvexBaseForm::PreTranslateKey(receiver, event);
}

void CTarvexManagerForm::OnBeginLabelEdit(QListWidgetItem* item, bool* allow) {
    if (IsAddNewItem(item)) {
        *allow = false;
        return;
    }
    m_bEditingLabel = true;
}

void CTarvexManagerForm::OnEndLabelEdit(QListWidgetItem* item, const QString& text,
                                        bool cancelled) {
    m_bEditingLabel = false;
    const QString oldName = item->text();
    const int index = FindStored(oldName);
    // The name rule of the dialogs: trimmed, not blank, no control character, not too long.
    const QString name = text.trimmed();
    // The same name again is no rename.
    if (cancelled || index == -1 || text.isEmpty() || name == oldName) return;
    const QString refusal = RenameRefusal(oldName, name);
    if (!refusal.isEmpty()) {
        // The old name stays; the label edit reopens on what was typed, selected (as the
        // line dialog keeps it): past the longest name, the part beyond it. A blank name
        // reopens on the old one.
        ModalBoxes::Get().Message(this, refusal, QStringLiteral("Error Renaming %1").arg(m_kind),
                                  MB_OK | MB_ICONHAND);
        m_list->setFocus();
        QPointer<CTarvexManagerForm> self(this);
        const QString label = oldName;
        const NameFault fault = CheckName(name);
        const QString typed = fault == NameFault::Blank ? oldName : text;
        const int selectFrom =
            fault == NameFault::TooLong ? static_cast<int>(text.indexOf(name)) + kMaxNameLength : 0;
        QMetaObject::invokeMethod(
            this,
            [self, label, typed, selectFrom] {
                if (!self) return;
                const auto found = self->m_list->findItems(label, Qt::MatchExactly);
                if (!found.isEmpty()) self->m_list->EditLabel(found.first(), typed, selectFrom);
            },
            Qt::QueuedConnection);
        return;
    }
    item->setText(name);
    RenameStored(index, oldName, name);
}

QString CTarvexManagerForm::RenameRefusal(const QString& oldName, const QString& newName) const {
    const NameFault fault = CheckName(newName);
    return RenameRefusalText(oldName, fault, fault == NameFault::None && FindStored(newName) != -1);
}

QString CTarvexManagerForm::RenameRefusalText(const QString& oldName, NameFault fault,
                                              bool taken) const {
    switch (fault) {
        case NameFault::None:
            return taken ? QStringLiteral(
                               "Cannot rename '%1': %2 with the name you specified already "
                               "exists. Specify a different name.")
                               .arg(oldName, m_article)
                         : QString();
        case NameFault::Blank:
            return LoadString(61352).arg(oldName);
        case NameFault::ControlCharacter:
            return LoadString(61410).arg(oldName);
        case NameFault::TooLong:
            return LoadString(61353).arg(oldName, QString::number(kMaxNameLength));
    }
    return QString();
}

void CTarvexManagerForm::DeleteSelected() {
    if (IsActionVetoedByTour()) return;
    QListWidgetItem* item = m_list->SelectedItem();
    if (!item) {
        Beeper::Get().Beep();
        return;
    }
    const int index = FindStored(item->text());
    if (index == -1) return;
    if (ModalBoxes::Get().Message(
            this, QStringLiteral("Are you sure you want to delete '%1'?").arg(item->text()),
            QStringLiteral("Confirm %1 Delete").arg(m_kind), MB_DISCARD_QUESTION) != IDYES)
        return;
    delete item;
    DeleteStored(index);
    UpdateButtons();
}
