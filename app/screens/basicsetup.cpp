/*
 * Runs the wizard page where an invoice gets its date, its name and its phone lines. m_dates holds
 * the chosen date and m_accepted the texts last agreed to; the three lists only mirror them.
 * Arrows, keys, wheel and typing lead to OnDateMoved, which has OnDateChanged accept or put back
 * the move and then redraws the lists. Ticks live in the phone list alone until OnKillActive
 * passes its checks and SyncInvoicePhones carries them to the sheet's phone lines. Start fills the
 * page once, before its first use.
 */
#include "screens/basicsetup.h"

#include <grendal/listctrl.h>
#include <grendal/tour.h>
#include <orbly/document.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QWheelEvent>

#include "mainframe.h"
#include "screens/dialogtour.h"
#include "screens/imagelist.h"
#include "screens/linedialog.h"
#include "screens/screenjobs.h"
#include "screens/updown.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/beeper.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/namedcontrols.h"

using namespace tarvex;
using L = InvoiceDateLists;

namespace {
// The frame's tour step of this page, and the place among the page's steps of the one on
// the phone list, whose text names New Phone as the way to add a line.
constexpr int kTourStep = 5;
constexpr int kPhonesStep = 2;

// A date list whose typed keys go to the page, which finds the item and settles the date
// once the typing stops.
class DateListWidget : public QListWidget {
public:
    DateListWidget(std::function<void(const QString&)> typed, QWidget* parent)
        : QListWidget(parent), m_typed(std::move(typed)) {}
    // The base search is not called, so the list never moves by itself on a typed key; OnTyped
    // alone decides the row. An empty search text carries no key and is ignored.
    void keyboardSearch(const QString& search) override {
        if (!search.isEmpty()) m_typed(search);
    }

private:
    std::function<void(const QString&)> m_typed;
};

// Nothing can be selected in these lists: the current item is the choice, which is why other code
// reads currentRow and never a selection.
QListWidget* OneLineList(QWidget* parent, const QRect& r, unsigned id,
                         std::function<void(const QString&)> typed) {
    auto* list = AddNamedControl<DateListWidget>(parent, id, r, std::move(typed));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

// One item fills the list, so that only the chosen one shows: every item takes the size
// of the viewport (again whenever the viewport changes size), the chosen one at the top.
void FitItems(QListWidget* list) {
    // The size is compared before it is set, so items that already fit are left alone. The scroll
    // comes last because new item heights shift the place of the current one.
    const QSize one = list->viewport()->size();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->sizeHint() != one) list->item(i)->setSizeHint(one);
    if (QListWidgetItem* current = list->currentItem())
        list->scrollToItem(current, QAbstractItemView::PositionAtTop);
}
}  // namespace

CTarvexInvcWzdBasic::CTarvexInvcWzdBasic(CTarvexInvcWzd* sheet)
    : CTarvexBaseInvcWzd(171, 172, sheet) {
    AddNamedControl<QLabel>(this, 0, QRect(156, 8, 300, 18),
                            QStringLiteral("Invoice date (the \"as of\" date of the bill):"));
    const struct {
        L::List list;
        QRect rect;
        unsigned id;
        unsigned arrowsId;
    } lists[] = {{L::Month, QRect(156, 28, 104, 22), 1089, 1124},
                 {L::Day, QRect(282, 28, 40, 22), 1108, 1125},
                 {L::Year, QRect(344, 28, 58, 22), 1118, 1126}};
    m_typeAhead.setSingleShot(true);
    // Settling can put up a message box, so a page that is hidden when the interval ends forgets
    // the typed text instead.
    connect(&m_typeAhead, &QTimer::timeout, this, [this] {
        if (isVisible())
            SettleTyped();
        else
            DropTyped();
    });
    for (const auto& l : lists) {
        // The handlers below outlive the loop, so they take a copy of the list's number and not a
        // reference to the table entry.
        const L::List which = l.list;
        m_lists[l.list] = OneLineList(this, l.rect, l.id,
                                      [this, which](const QString& text) { OnTyped(which, text); });
        m_lists[l.list]->installEventFilter(this);
        m_lists[l.list]->viewport()->installEventFilter(this);
        m_arrows[l.list] = AddNamedControl<UpDownControl>(
            this, l.arrowsId, QRect(l.rect.right() + 1, l.rect.top(), 16, l.rect.height()));
        connect(m_arrows[l.list], &UpDownControl::deltaPos, this,
                [this, which](int delta) { OnStep(which, delta); });
        connect(m_lists[l.list], &QListWidget::currentRowChanged, this,
                [this, which](int row) { OnShownItemChanged(which, row); });
    }
    auto* nameLabel =
        AddNamedControl<QLabel>(this, 0, QRect(156, 60, 300, 18), QStringLiteral("Invoice n&ame:"));
    m_name = AddNamedControl<QLineEdit>(this, 1084, QRect(156, 78, 290, 22));
    m_name->setMaxLength(kMaxNameLength);
    nameLabel->setBuddy(m_name);
    m_name->installEventFilter(this);
    // Two signals with different reach: textChanged also follows setText, so m_strName stays in
    // step with names written by code, while textEdited comes only from the user. Code that sets
    // the name and wants a new title or the modified mark must ask for them itself, as
    // FillDefaultName does.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& t) { m_strName = t; });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_sheet->SetPropertiesTitle(t);
        m_sheet->SetModified();
    });

    AddNamedControl<QLabel>(this, 0, QRect(156, 110, 300, 18),
                            QStringLiteral("Phone lines of this invoice:"));
    m_phones = AddNamedControl<CTarvexListCtrl>(this, 1061, QRect(156, 128, 200, 150));
    m_phones->InsertColumn(0, QStringLiteral("Phone line"), 0, 176);
    // The one column takes the list's whole width, so that a long line name loses as
    // little as it can (and shows whole in its tooltip).
    m_phones->header()->setStretchLastSection(true);
    m_phones->header()->hide();
    m_phones->SetStateImageList(LoadImageList(173, 16, QColor(255, 0, 0)));
    m_phones->SetSmallImageList(LoadImageList(181, 18, QColor(255, 0, 0)));
    m_phones->viewport()->installEventFilter(this);
    m_phones->installEventFilter(this);
    connect(m_phones, &QTreeWidget::itemSelectionChanged, this,
            &CTarvexInvcWzdBasic::UpdateEditButton);
    // The click may have left the item unselected, and OnEditPhone works on the selected row, so
    // such a double click does nothing.
    connect(m_phones, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->isSelected()) OnEditPhone();
    });
    m_newPhone = AddNamedControl<QPushButton>(this, 1063, QRect(366, 128, 90, 26),
                                              QStringLiteral("&New Phone..."));
    m_editPhone = AddNamedControl<QPushButton>(this, 1064, QRect(366, 162, 90, 26),
                                               QStringLiteral("&Edit Phone..."));
    connect(m_newPhone, &QPushButton::clicked, this, &CTarvexInvcWzdBasic::OnNewPhone);
    connect(m_editPhone, &QPushButton::clicked, this, &CTarvexInvcWzdBasic::OnEditPhone);
}

void CTarvexInvcWzdBasic::showEvent(QShowEvent* event) {
    CTarvexBaseInvcWzd::showEvent(event);
    if (!m_started) Start();
}

// Called from showEvent or OnSetActive, whichever comes first; m_started keeps it to one run. The
// order matters: the default name is made from the month and year, so the dates must be ready
// before the name is tested for being blank.
void CTarvexInvcWzdBasic::Start() {
    m_started = true;
    m_name->setText(m_strName);
    m_name->setCursorPosition(0);  // a long name shows from its start
    FillPhoneList();
    // A lone line that is still unticked (state 1) gets its tick (state 2) at once, as there is
    // nothing else to choose.
    if (m_phones->GetItemCount() == 1 && m_phones->GetStateImage(0) == 1)
        m_phones->SetStateImage(0, 2);
    CTarvexDoc* doc = GetDocument();
    // Only this first refresh is handed the m_accepted entries. Later ones leave them alone, so
    // that OnDateChanged can still tell a new text from the one last accepted.
    m_dates.Refresh(Clock::Get().Now().date(), doc ? doc->GetYears() : QList<unsigned>(), m_stored,
                    &m_accepted[L::Year], &m_accepted[L::Month], &m_accepted[L::Day]);
    ShowDateLists();
    if (IsBlankName(m_name->text())) FillDefaultName();
    UpdateEditButton();
}

void CTarvexInvcWzdBasic::OnSetActive() {
    if (!m_started) Start();
    m_sheet->SetWizardButtons(false, true, false);
    // Needed again after Start, which may tick a lone line after FillPhoneList has already set the
    // OK button.
    UpdateOk();
    AdvanceTour();
}

// False keeps the wizard on this page. The checks run in the order date, name, lines, and the
// invoice's lines are touched only after the last one, so a refused leave changes none of them.
bool CTarvexInvcWzdBasic::OnKillActive() {
    // A date typed and not settled yet is the date the page is left with; kept old, the
    // page stays, showing it.
    if (!SettleTyped()) return false;
    if (const QString refusal = NameFaultText(CheckName(m_name->text())); !refusal.isEmpty()) {
        ModalBoxes::Get().Message(this, refusal, ProgramName(), MB_OK | MB_ICONEXCLAMATION);
        m_name->setFocus();
        m_name->selectAll();
        return false;
    }
    if (TickedLines().isEmpty()) {
        ModalBoxes::Get().Message(this,
                                  QStringLiteral("You must choose at least one phone for this "
                                                 "invoice"),
                                  QStringLiteral("No selected phone"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SyncInvoicePhones();
    return true;
}

// ---------------------------------------------------------------- dates

void CTarvexInvcWzdBasic::RefreshDates() {
    CTarvexDoc* doc = GetDocument();
    if (m_dates.Refresh(Clock::Get().Now().date(), doc ? doc->GetYears() : QList<unsigned>(),
                        m_stored))
        OnDateChanged(L::Month);
}

// Pending typing is settled first, so the step starts from the date the user sees. If that date is
// turned down, the step is dropped as well.
void CTarvexInvcWzdBasic::OnStep(L::List list, int delta) {
    if (!SettleTyped()) return;
    m_dates.Step(list, delta);
    OnDateMoved(list);
}

void CTarvexInvcWzdBasic::OnShownItemChanged(L::List list, int row) {
    // Set while OnTyped or ShowDateLists moves the rows; without this test their own changes would
    // come back here as choices of the user.
    if (m_showing) return;
    // Another key moved the list typed into: the date is the item it shows now.
    if (m_typedList == list)
        DropTyped();
    else if (!SettleTyped())
        return;
    if (row < 0 || row == m_dates.Selected(list)) return;
    if (m_dates.Select(list, m_lists[list]->item(row)->text())) OnDateMoved(list);
}

// Collects keys until the timer runs out: "1" and then "9" search for "19", not for "9". Keys for
// another list first settle what was typed before, and a refusal there drops the new key. A search
// without a match leaves the row where it is, but the text still grows and the wait starts anew.
void CTarvexInvcWzdBasic::OnTyped(L::List list, const QString& text) {
    if (m_typedList != list && !SettleTyped()) return;
    m_typedList = list;
    m_typed += text;
    QListWidget* widget = m_lists[list];
    QStringList items;
    for (int i = 0; i < widget->count(); ++i) items.append(widget->item(i)->text());
    if (const int row = TypeAheadRow(items, widget->currentRow(), m_typed); row >= 0) {
        // The row moves on trial only: m_dates still has the old date until SettleTyped compares
        // the two.
        const QScopedValueRollback showing(m_showing, true);
        widget->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        FitItems(widget);
    }
    m_typeAhead.start(QApplication::keyboardInputInterval());
}

// False only when the typed date was turned down and the old one stands. Nothing pending, a row
// equal to the chosen one or a selection that m_dates does not take all count as settled.
bool CTarvexInvcWzdBasic::SettleTyped() {
    if (m_typedList < 0) return true;
    const auto list = static_cast<L::List>(m_typedList);
    // Cleared before the date is tried: a message box on the way takes the focus from the list,
    // and the focus event would otherwise settle the same text a second time.
    DropTyped();
    const int row = m_lists[list]->currentRow();
    if (row < 0 || row == m_dates.Selected(list)) return true;
    if (!m_dates.Select(list, m_lists[list]->item(row)->text())) return true;
    return OnDateMoved(list);
}

void CTarvexInvcWzdBasic::DropTyped() {
    m_typeAhead.stop();
    m_typedList = -1;
    m_typed.clear();
}

// The result speaks for the moved list alone, not for a month that a refresh changed along the
// way.
bool CTarvexInvcWzdBasic::OnDateMoved(L::List list) {
    bool changed = false;
    if (list == L::Year) {
        // A new year is refreshed before it is checked, so that OnDateChanged judges a date taken
        // from lists already brought up to that year.
        RefreshDates();
        changed = OnDateChanged(L::Year);
    } else {
        changed = OnDateChanged(list);
    }
    // Once more, because a refused move has put the old item back and the other lists must agree
    // with it before they are shown.
    RefreshDates();
    ShowDateLists();
    return changed;
}

// Accepts or takes back the list's new text. An unchanged text passes without a question. Both
// refusals select the old text again and leave m_accepted as it was; the lists on the screen
// follow only when the caller runs ShowDateLists.
bool CTarvexInvcWzdBasic::OnDateChanged(L::List list) {
    const QString text = m_dates.Text(list);
    QString& last = m_accepted[list];
    if (text == last) return true;
    if (m_invoice) {
        // Refused here, before the build would fail on it.
        if (const QString refusal = AsOfDateRefusal(*m_invoice, m_dates.Date());
            !refusal.isEmpty()) {
            ModalBoxes::Get().Message(this, refusal, ProgramName(), MB_OK | MB_ICONEXCLAMATION);
            m_dates.Select(list, last);
            return false;
        }
    }
    if (m_bHasCalls) {
        if (ModalBoxes::Get().Message(this,
                                      QStringLiteral("This invoice already contains calls that "
                                                     "may be efected by this operation\nAre you "
                                                     "sure you want to continue?"),
                                      QStringLiteral("Invoice contains calls"),
                                      MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_dates.Select(list, last);
            return false;
        }
        // After a Yes the flag is down, so further date changes do not ask again.
        m_bHasCalls = false;
    }
    // The name follows the date as long as it still contains the old text: with "March 2024",
    // going from March to April gives "April 2024". Only the first occurrence changes, and a name
    // without the text stays as it is. The empty test is needed because an empty text is found at
    // position 0, which would put the new one in front of the name.
    if (list != L::Day && !last.isEmpty()) {
        QString name = m_name->text();
        const qsizetype at = name.indexOf(last);
        if (at >= 0) {
            name.replace(at, last.size(), text);
            m_name->setText(name);
            if (!m_name->hasFocus()) m_name->setCursorPosition(0);
        }
    }
    // Set only after the name was searched, which needs the old text.
    last = text;
    m_sheet->SetModified();
    return true;
}

void CTarvexInvcWzdBasic::ShowDateLists() {
    // clear and setCurrentRow both report a changed row; the flag keeps those reports from
    // OnShownItemChanged.
    const QScopedValueRollback showing(m_showing, true);
    for (L::List list : {L::Year, L::Month, L::Day}) {
        QListWidget* widget = m_lists[list];
        const QStringList items = m_dates.Items(list);
        QStringList shown;
        for (int i = 0; i < widget->count(); ++i) shown.append(widget->item(i)->text());
        // Lists with the same items are not rebuilt, only their current row is set.
        if (shown != items) {
            widget->clear();
            widget->addItems(items);
        }
        const int row = m_dates.Selected(list);
        if (row >= 0 && row < widget->count())
            widget->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        FitItems(widget);
    }
}

// The accepted texts are set to exactly what goes into the name, so that a later change in
// OnDateChanged finds and replaces them there.
void CTarvexInvcWzdBasic::FillDefaultName() {
    m_accepted[L::Month] = m_dates.Text(L::Month);
    m_accepted[L::Year] = m_dates.Text(L::Year);
    m_name->setText(LoadString(61220) + m_accepted[L::Month] + QLatin1Char(' ') +
                    m_accepted[L::Year]);
    m_sheet->SetPropertiesTitle(m_name->text());
    m_sheet->SetModified();
}

// Watches the name, the three date lists and the phone list. Only the up and down keys and the
// wheel over a date list are swallowed; the other events are acted on and then passed along.
bool CTarvexInvcWzdBasic::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::FocusOut && IsBlankName(m_name->text()))
        FillDefaultName();
    for (L::List list : {L::Year, L::Month, L::Day}) {
        QListWidget* widget = m_lists[list];
        // Up and down step as the arrows do (wrapping); every other key that moves the
        // shown item reaches the list, and its change reaches OnShownItemChanged.
        if (watched == widget && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // The sign is that of the arrows: 1 goes to the previous item, -1 to the next.
                OnStep(list, key == Qt::Key_Up ? 1 : -1);  // the previous or the next item
                return true;
            }
        }
        if (watched == widget->viewport() && event->type() == QEvent::Wheel) {
            // A notch up: the previous item, as Up; down: the next.
            if (const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y(); dy != 0)
                OnStep(list, dy > 0 ? 1 : -1);
            // Swallowed even when there is no vertical turn, or the list would scroll away from
            // its one visible item.
            return true;
        }
        if (watched == widget->viewport() && event->type() == QEvent::Resize) FitItems(widget);
        // Leaving the list settles what was typed into it; for the sheet's buttons their
        // own road does (Next and OK settle it, Cancel drops it), and for another window
        // the interval.
        if (watched == widget && event->type() == QEvent::FocusOut && m_typedList == list) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The focus has already moved on, so this is the widget that received it. A button
            // inside this page, such as New Phone, settles the date; a button outside it is left
            // to its own handling.
            QWidget* to = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                (!qobject_cast<QAbstractButton*>(to) || isAncestorOf(to)))
                SettleTyped();
        }
    }
    if ((watched == m_phones->viewport() && event->type() == QEvent::MouseButtonPress) ||
        (watched == m_phones && event->type() == QEvent::KeyPress)) {
        // The filter runs before the list has handled the click or key, so the ticks are still the
        // old ones. The queued call counts them afterwards, and the guarded pointer covers a page
        // deleted in between.
        QPointer<CTarvexInvcWzdBasic> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) self->UpdateOk();
            },
            Qt::QueuedConnection);
    }
    return CTarvexBaseInvcWzd::eventFilter(watched, event);
}

// ---------------------------------------------------------------- phone lines

QStringList CTarvexInvcWzdBasic::TickedLines() const {
    QStringList labels;
    for (int row = m_phones->GetNextStateSelectedItem(-1); row >= 0;
         row = m_phones->GetNextStateSelectedItem(row))
        labels.append(m_phones->GetItemText(row, 0));
    return labels;
}

// Tells whether leaving the page would change the invoice's lines, or whether a typed date still
// waits. A page that never started holds nothing. Both name lists are sorted, so B, A held against
// A, B ticked is no change.
bool CTarvexInvcWzdBasic::HoldsUnsavedChange() const {
    if (!m_started) return false;
    if (TypeAheadPending()) return true;
    const CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    if (!copy) return false;
    // The lines leaving the page would give the invoice (SyncInvoicePhones).
    QStringList held;
    for (int i = 0; i < copy->GetSize(); ++i) held.append(copy->ElementAt(i).GetName());
    QStringList ticked = TickedLines();
    held.sort();
    ticked.sort();
    return held != ticked;
}

// Rebuilds the list from the document's lines and then those found only in the invoice. State 1 is
// an unticked line, 2 a ticked one, and 3 a line the document does not have.
void CTarvexInvcWzdBasic::FillPhoneList() {
    // Must be read before the list is emptied: ticks not yet given to the invoice exist nowhere
    // else.
    QMap<QString, int> kept;  // the ticks of the lines listed before
    for (int row = 0; row < m_phones->GetItemCount(); ++row)
        kept.insert(m_phones->GetItemText(row, 0), m_phones->GetStateImage(row));
    m_phones->DeleteAllItems();
    CTarvexDoc* doc = GetDocument();
    const CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    QSet<QString> listed;
    auto add = [&](const CTarvexPhone& line, int state) {
        const int row =
            m_phones->InsertItem(m_phones->GetItemCount(), line.GetName(), line.GetType() == 'B');
        // A tick the user set or removed outweighs what the invoice holds. State 3 is not carried
        // over in either direction, so a line that has since come into the document gets 1 or 2
        // from the invoice.
        if (state != 3 && kept.contains(line.GetName()) && kept[line.GetName()] != 3)
            state = kept[line.GetName()];
        m_phones->SetStateImage(row, state);
        listed.insert(line.GetName());
    };
    if (doc) {
        const CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
        for (int i = 0; i < phones.GetSize(); ++i)
            add(phones.ElementAt(i),
                copy && copy->Find(phones.ElementAt(i).GetName()) != -1 ? 2 : 1);
    }
    if (copy)
        for (int i = 0; i < copy->GetSize(); ++i)
            if (!listed.contains(copy->ElementAt(i).GetName())) add(copy->ElementAt(i), 3);
    // Sorted last, since the row numbers used while adding hold only as long as rows go in at the
    // end.
    m_phones->sortItems(0, Qt::AscendingOrder);
    UpdateOk();
}

void CTarvexInvcWzdBasic::UpdateEditButton() {
    m_editPhone->setEnabled(m_phones->GetNextSelectedItem(-1) >= 0);
}

// OnKillActive refuses an invoice without a line, so OK is open only while a line is ticked. Code
// that changes ticks must call this afterwards.
void CTarvexInvcWzdBasic::UpdateOk() {
    m_sheet->EnableOk(!TickedLines().isEmpty());
}

// Makes the invoice's lines match the ticks in two passes. With A and B held and B and C ticked,
// the first pass removes A, keeps B and strikes it from the labels; the second adds C from the
// document. Kept lines are not copied again, so what was edited in them for this invoice survives.
void CTarvexInvcWzdBasic::SyncInvoicePhones() {
    QStringList labels = TickedLines();
    CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    CTarvexDoc* doc = GetDocument();
    if (!copy) return;
    for (int i = 0; i < copy->GetSize();) {
        if (labels.removeOne(copy->ElementAt(i).GetName())) {
            ++i;
            continue;
        }
        // The next line moves into this place, so the index stays.
        copy->RemoveAt(i);
        m_sheet->SetModified();
    }
    if (!doc) return;
    for (const QString& label : labels) {
        const int index = doc->GetPhoneHandler().Find(label);
        // A label the document does not have cannot be copied and is passed over.
        if (index == -1) continue;
        copy->Add(doc->GetPhoneHandler().GetAt(index));
        m_sheet->SetModified();
    }
}

// Repeats until the name is free in the invoice, as the new name may clash again. The name is both
// input and result: callers must look the line up by what it holds afterwards. False means the
// user cancelled or the document has no such line. The document and the sheet's lines must exist;
// both callers test that first.
bool CTarvexInvcWzdBasic::ResolveNameConflict(QString& name, char& type) {
    CTarvexDoc* doc = GetDocument();
    CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    const CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
    while (copy->Find(name) != -1) {
        ModalBoxes::Get().Message(this,
                                  QStringLiteral("A phone in this invoice already exists please "
                                                 "change its name."),
                                  QStringLiteral("Phone exists"), MB_OK | MB_ICONHAND);
        const int index = phones.Find(name);
        if (index == -1) return false;
        // A rename of the phone line as on Phone Lines: the invoices made from it follow.
        if (!EditDocumentLine(index, name, type, copy)) return false;
    }
    return true;
}

// The index must be valid in the document's phone lines. The name and type go to the dialog by
// reference, so they hold its answer when this returns true. Lines given in alsoUnique are a
// further set the new name must not clash with; null means there is none.
bool CTarvexInvcWzdBasic::EditDocumentLine(int index, QString& name, char& type,
                                           const CTarvexPhoneHandler* alsoUnique) {
    CTarvexDoc* doc = GetDocument();
    CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
    CTarvexInvoiceHandler& invoices = doc->GetInvoiceHandler();
    const QString label = phones.GetAt(index).GetName();
    // Handed to the dialog so that a name the invoices stand against can be turned down while it
    // is still open.
    const auto refusal = [&invoices, label](const QString& newName) {
        return InvoicesRefusingText(label, newName,
                                    InvoicesRefusingRename(invoices, label, newName));
    };
    // The dialog changes a copy; the change itself is the core's, as on Phone Lines.
    CTarvexPhoneHandler edited = phones;
    if (!EditPhone(edited, doc, GetFrame(), name, type, alsoUnique, refusal)) return false;
    BoxQuestions questions(this);
    FrameDocumentJobs jobs(doc, GetFrame(), this);
    ChangePhoneLine(phones, invoices, index, edited.GetAt(index), questions, jobs);
    return true;
}

bool CTarvexInvcWzdBasic::TourShowsPhones() const {
    const CMainFrame* frame = GetFrame();
    const CTarvexTour* tour = frame ? frame->GetTourWindow() : nullptr;
    // While this page's tour is up, the frame's counter already stands one past the page's own
    // step, at 6 and not 5.
    return tour && frame->GetTourId() != -1 && frame->GetTourStep() == kTourStep + 1 &&
           tour->GetCurrentStep() == kPhonesStep;
}

void CTarvexInvcWzdBasic::OnNewPhone() {
    // The button the tour's step names works there, by the mouse and by the keys.
    if (!TourShowsPhones() && IsActionVetoedByTour()) return;
    CTarvexDoc* doc = GetDocument();
    CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    if (!doc || !copy) return;
    QString name;
    char type = 'R';
    if (!CreatePhone(doc, GetFrame(), name, type)) return;
    // Cancel in the name question: the new line stays in the document only.
    if (ResolveNameConflict(name, type)) {
        const CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
        copy->Add(phones.GetAt(phones.Find(name)));
        m_sheet->SetModified();
    }
    FillPhoneList();
    UpdateEditButton();
}

// Takes one of two roads. A line the invoice already holds is edited there; any other is edited in
// the document and then joins the invoice. A name found in both places counts as the invoice's.
void CTarvexInvcWzdBasic::OnEditPhone() {
    if (IsActionVetoedByTour()) return;
    const int row = m_phones->GetNextSelectedItem(-1);
    if (row < 0) {
        Beeper::Get().Beep();
        UpdateEditButton();
        return;
    }
    CTarvexDoc* doc = GetDocument();
    CTarvexPhoneHandler* copy = m_sheet->GetPhones();
    if (!doc || !copy) return;
    CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
    const QString label = m_phones->GetItemText(row, 0);
    QString name = label;
    char type = 'R';
    bool accepted = false;
    QString joined;  // a line the edit brought into the invoice
    // The dialog changes a copy; the change itself is the core's, as on Phone Lines.
    CTarvexInvoiceHandler& invoices = doc->GetInvoiceHandler();
    BoxQuestions questions(this);
    FrameDocumentJobs jobs(doc, GetFrame(), this);
    if (copy->Find(label) != -1) {
        CTarvexPhoneHandler edited = *copy;
        if (EditPhone(edited, doc, GetFrame(), name, type, &phones)) {
            accepted = true;
            // The old label still finds the line, since the dialog renamed it only in the copy.
            const int index = copy->Find(label);
            // Stays -1 when the page has no invoice to look up.
            const int own = m_invoice ? invoices.FindKey(invoices.GetKey(m_invoice)) : -1;
            EditSheetLine(*copy, m_sheet->LineEdits(), phones, invoices, own, index,
                          edited.GetAt(index), questions, jobs);
        }
    } else if (const int index = phones.Find(label); index != -1) {
        if (EditDocumentLine(index, name, type, nullptr)) {
            accepted = true;
            // The dialog was not told of the invoice's names, so a clash is sorted out here.
            // Cancelling now keeps the document's change, but the line does not join.
            if (ResolveNameConflict(name, type)) {
                copy->Add(phones.GetAt(phones.Find(name)));
                joined = name;
            }
        }
    }
    if (accepted) {
        FillPhoneList();
        // The line that joined the invoice shows ticked, whatever its tick was before.
        for (int i = 0; !joined.isEmpty() && i < m_phones->GetItemCount(); ++i)
            if (m_phones->GetItemText(i, 0) == joined) m_phones->SetStateImage(i, 2);
        UpdateOk();
        m_sheet->SetModified();
    }
    UpdateEditButton();
}

// ---------------------------------------------------------------- tour

int CTarvexInvcWzdBasic::OnTourStep(int step) {
    // TourShowsPhones relies on the place of text 603 in the list below: a step put in before it
    // must raise kPhonesStep too, or New Phone stays blocked when the tour points to it.
    if (step != kTourStep) return -1;
    const auto right = CTarvexArrow::ArrowRight;
    // The tour lives on the sheet (its arrows reach the sheet's buttons).
    // Each arrow from the left, clear of the labels above the controls. The phone list's
    // step is the kPhonesStep-th (from 0).
    return ShowTourSteps(
        GetFrame(), m_sheet,
        {StepAt(601, right, m_lists[L::Month], m_sheet, 2, QString(), kTourContinue),
         StepAt(602, right, m_name, m_sheet, 1, kTourBack, kTourContinue),
         StepAt(603, right, m_phones, m_sheet, 1, kTourBack, kTourContinue),
         SheetButtonStep(604, CTarvexInvcWzd::ID_WIZNEXT)},
        0);
}
