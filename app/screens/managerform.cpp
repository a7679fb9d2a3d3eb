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
}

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
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, &CTarvexManagerForm::FitGrid);
    connect(m_list->model(), &QAbstractItemModel::dataChanged, this, &CTarvexManagerForm::FitGrid);
    connect(m_list, &ManagerList::beginLabelEdit, this, &CTarvexManagerForm::OnBeginLabelEdit);
    connect(m_list, &ManagerList::endLabelEdit, this, &CTarvexManagerForm::OnEndLabelEdit);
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
    auto* item = new QListWidgetItem(label);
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
}  // namespace

void CTarvexManagerForm::FitGrid() {
    // Every label shows whole: the cells widen so that no word is broken (up to as wide as
    // two cells side by side allow: a longer word is broken) and grow a line for each line
    // that the longest label needs beyond two.
    if (m_fitting) return;
    const QScopedValueRollback fitting(m_fitting, true);  // its own size hints change data
    if (!m_baseGrid.isValid()) m_baseGrid = m_list->gridSize();
    const QFontMetrics metrics = m_list->fontMetrics();
    constexpr int kTextRoom = 2 * ManagerList::kLabelMargin;
    const int spacing = m_list->spacing();
    const int widest =
        std::max(m_baseGrid.width(), (m_list->viewport()->width() - 3 * spacing) / 2);
    int width = m_baseGrid.width();
    for (int i = 0; i < m_list->count(); ++i)
        for (const QString& word : m_list->item(i)->text().split(' ', Qt::SkipEmptyParts))
            width = std::max(width, metrics.horizontalAdvance(word) + kTextRoom);
    width = std::min(width, widest);
    int lines = 2;
    for (int i = 0; i < m_list->count(); ++i)
        lines =
            std::max(lines, LabelLines(m_list->item(i)->text(), m_list->font(), width - kTextRoom));
    const QSize grid(width, m_baseGrid.height() + (lines - 2) * metrics.lineSpacing());
    if (grid != m_list->gridSize()) m_list->setGridSize(grid);
    // The list sizes an item by its words kept whole: an item with a word wider than its
    // cell takes the whole cell, where the word is drawn broken.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const QSize hint = ManagerList::HasWordWiderThan(item->text(), metrics, width - kTextRoom)
                               ? grid
                               : QSize();
        if (item->sizeHint() != hint) item->setSizeHint(hint);  // again here: no change then
    }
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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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
        // The old name stays; the label edit reopens on it.
        ModalBoxes::Get().Message(this, refusal, QStringLiteral("Error Renaming %1").arg(m_kind),
                                  MB_OK | MB_ICONHAND);
        m_list->setFocus();
        QPointer<CTarvexManagerForm> self(this);
        const QString label = oldName;
        QMetaObject::invokeMethod(
            this,
            [self, label] {
                if (!self) return;
                const auto found = self->m_list->findItems(label, Qt::MatchExactly);
                if (!found.isEmpty()) self->m_list->EditLabel(found.first());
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
            QStringLiteral("Confirm %1 Delete").arg(m_kind), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    delete item;
    DeleteStored(index);
    UpdateButtons();
}
