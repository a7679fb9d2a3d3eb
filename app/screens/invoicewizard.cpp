/*
 * Runs an invoice's details through one fixed-size dialog of stacked pages and collects what was
 * entered afterwards. RunInvoiceWizard fills the pages' members, adds the pages and opens the
 * dialog; a page copies its members into its controls when it first comes up. To change pages, the
 * sheet asks OnKillActive of the page on show, then ShowPage switches and calls OnSetActive of the
 * new one. Finish and OK ask the page on show, call OnWizardFinish on every page and close with a
 * result code. The sheet's changed flag helps decide whether anything is written, so a page
 * reports edits through SetModified.
 */
#include "screens/invoicewizard.h"

#include <grendal/tour.h>
#include <orbly/document.h>
#include <tarvexshared/tabchain.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <cstdio>

#include "commands.h"
#include "helpkey.h"
#include "mainframe.h"
#include "screens/basicsetup.h"
#include "screens/dialogtour.h"
#include "screens/screenjobs.h"
#include "tarvexcore/money.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/namedcontrols.h"
#include "tarvexshared/numbertext.h"
#include "view.h"

using namespace tarvex;

namespace {
// Fits the 480 by 384 sheet: 8 + 464 + 8 fills the width, and below the tabs a page ends at 34 +
// 300 = 334, above the rule at 342.
constexpr QSize kPageSize(464, 300);

// Drops the first character, the currency sign, before reading the number: "$12.50" gives 12.5.
// The text must carry that sign, since a bare "12.50" would be read as 2.5.
double AmountOf(const QString& text) {
    return LeadingDouble(text.mid(1));
}
}  // namespace

// ---------------------------------------------------------------- page base

CTarvexBaseInvcWzd::CTarvexBaseInvcWzd(unsigned dialogId, unsigned pictureId, CTarvexInvcWzd* sheet)
    : QWidget(nullptr),
      m_sheet(sheet),
      m_nHelpId(HID_BASE_RESOURCE + dialogId),
      m_picture(pictureId) {
    setFixedSize(kPageSize);
    // The frame only gives paintEvent the rectangle for the picture; the page itself paints it.
    // Mouse events pass through the frame to the page.
    m_pictureFrame = AddNamedControl<QWidget>(this, 1090, QRect(10, 10, 130, 280));
    m_pictureFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The lambda calls the virtual OnTourStep, so a step sent to the proxy reaches the derived
    // page's own version.
    m_tour = new TourStepProxy(this, [this](int step) { return OnTourStep(step); });
}

void CTarvexBaseInvcWzd::OnSetActive() {}

bool CTarvexBaseInvcWzd::OnKillActive() {
    return true;
}

void CTarvexBaseInvcWzd::OnWizardFinish() {}

bool CTarvexBaseInvcWzd::HoldsUnsavedChange() const {
    return false;
}

// -1 says that the page has no such step; the derived pages answer the same for steps that are not
// theirs.
int CTarvexBaseInvcWzd::OnTourStep(int) {
    return -1;
}

// True means the action must not go on: a tour is running (its id is not -1) and the user did not
// agree to end it. Without a frame or a tour nobody is asked.
bool CTarvexBaseInvcWzd::IsActionVetoedByTour() {
    CMainFrame* frame = GetFrame();
    if (!frame || frame->GetTourId() == -1) return false;
    return !frame->ConfirmEndTour(LoadString(61229));
}

void CTarvexBaseInvcWzd::DrawPicture(QPainter& painter, const QRect& rect) {
    if (!m_picture.IsNull()) m_picture.Paint(painter, nullptr, &rect);
}

CTarvexDoc* CTarvexBaseInvcWzd::GetDocument() const {
    return m_sheet ? m_sheet->GetDocument() : nullptr;
}

CMainFrame* CTarvexBaseInvcWzd::GetFrame() const {
    return m_sheet ? m_sheet->GetFrame() : nullptr;
}

QPoint CTarvexBaseInvcWzd::SheetButtonTip(QWidget* button) const {
    // The tour of a page lives on the sheet, so its arrow reaches the sheet's buttons.
    return ArrowTip(CTarvexArrow::ArrowDown, button, m_sheet);
}

TourStepDef CTarvexBaseInvcWzd::SheetButtonStep(unsigned text, int buttonId) const {
    return StepAt(text, CTarvexArrow::ArrowDown, m_sheet->Button(buttonId), m_sheet, 1, kTourBack,
                  QString());
}

void CTarvexBaseInvcWzd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawPicture(painter, m_pictureFrame->geometry());
}

void CTarvexBaseInvcWzd::AdvanceTour() {
    if (CMainFrame* frame = GetFrame()) frame->AdvanceTourStep(m_tour, 0);
}

// ---------------------------------------------------------------- sheet

CTarvexInvcWzd::CTarvexInvcWzd(CMainFrame* frame, CTarvexDoc* document, bool wizardMode,
                               const QString& invoiceName)
    : QDialog(frame), m_frame(frame), m_document(document), m_bWizard(wizardMode) {
    setFixedSize(480, 384);
    // The page is looked up when the key is pressed, so help follows the page on show; with no
    // page yet, the frame's topic is used.
    AddHelpKey(this, [this] {
        const CTarvexBaseInvcWzd* page = GetActivePage();
        return page ? page->GetHelpId() : HID_FRAME;
    });
    m_prefix = m_bWizard ? QStringLiteral("Tarvex!Ovra Invoice Wizard - ") : QString();
    int top = 8;
    // Only the properties skin has a tab bar. In the wizard m_tabs stays null, and the other
    // methods test that pointer before they touch the tabs.
    if (!m_bWizard) {
        m_tabs = AddNamedControl<QTabBar>(this, 12320, QRect(8, 8, 464, 26));
        m_tabs->setExpanding(false);
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
            // ShowPage sets m_switching while it moves the bar itself, and the bar reports -1 when
            // it has no current tab; neither is a request for another page.
            if (m_switching || index < 0) return;
            // By the time this signal comes the bar already shows the new tab. When the page on
            // show refuses to be left, the bar is put back to the page still in the stack, with
            // signals blocked so that this handler does not run again for the correction.
            if (!SetActivePage(index)) {
                const bool was = m_tabs->blockSignals(true);
                m_tabs->setCurrentIndex(GetActiveIndex());
                m_tabs->blockSignals(was);
            }
        });
        // The pages in turn from anywhere on the sheet, as the tab bar's arrows do.
        auto turn = [this](const QList<QKeySequence>& keys, int by) {
            auto* shortcut = new QShortcut(this);
            shortcut->setKeys(keys);
            connect(shortcut, &QShortcut::activated, this, [this, by] {
                const int count = m_tabs->count();
                if (count < 2) return;
                // Adding count before the remainder keeps the step back from going negative: with
                // three tabs, from 0 by -1 gives (0 - 1 + 3) % 3 = 2, and from 2 by 1 gives 6 % 3
                // = 0.
                const int index = (m_tabs->currentIndex() + by + count) % count;
                // This goes through the currentChanged handler, so the page on show may still
                // refuse; the active index is compared afterwards for that reason.
                m_tabs->setCurrentIndex(index);
                // The keys go into the page turned to, also from the tabs: the arrows then
                // move its choice at once.
                if (GetActiveIndex() == index) FocusFirstStop(GetActivePage());
            });
        };
        turn({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
        // Qt reports Shift+Tab as Backtab on some platforms, so both forms are bound.
        turn({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
        top = 34;
        SetPropertiesTitle(invoiceName);
    }
    m_stack = AddNamedControl<QStackedWidget>(this, 0, QRect(QPoint(8, top), kPageSize));
    m_stack->setFrameShape(m_bWizard ? QFrame::NoFrame : QFrame::StyledPanel);
    auto* rule = AddNamedControl<QFrame>(this, 0, QRect(8, 342, 464, 4));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto button = [this](const QString& text, unsigned id, int x) {
        auto* b = AddNamedControl<QPushButton>(this, id, QRect(x, 352, 84, 26), text);
        // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would then take over Enter. Turned off, Enter in a field goes to the button that
        // setDefault names.
        b->setAutoDefault(false);
        return b;
    };
    if (m_bWizard) {
        m_back = button(QStringLiteral("< &Back"), ID_WIZBACK, 196);
        m_next = button(QStringLiteral("Ne&xt >"), ID_WIZNEXT, 280);
        // Shares its place with Next at x 280; SetWizardButtons shows one of the two at a time.
        m_finish = button(QStringLiteral("&Edit Calls"), ID_WIZFINISH, 280);
        m_finish->hide();
        m_next->setDefault(true);
        connect(m_back, &QPushButton::clicked, this, &CTarvexInvcWzd::OnBack);
        connect(m_next, &QPushButton::clicked, this, &CTarvexInvcWzd::OnNext);
        connect(m_finish, &QPushButton::clicked, this, &CTarvexInvcWzd::OnFinish);
    } else {
        m_ok = button(QStringLiteral("OK"), 1, 296);
        m_ok->setDefault(true);
        connect(m_ok, &QPushButton::clicked, this, &CTarvexInvcWzd::OnOk);
    }
    m_cancel = button(QStringLiteral("Cancel"), 2, 388);
    // The button says what it does; Esc and the close button ask first (reject).
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void CTarvexInvcWzd::SetPropertiesTitle(const QString& invoiceName) {
    if (!m_bWizard) setWindowTitle(QStringLiteral("Properties of ") + invoiceName);
}

// Adding the first page shows it at once, and so runs its OnSetActive before the dialog is open.
// Whatever a page reads there must be set before it is added.
void CTarvexInvcWzd::AddPage(CTarvexBaseInvcWzd* page) {
    m_pages.append(page);
    m_stack->addWidget(page);
    if (m_tabs) {
        // The first tab added becomes current and would signal a page change; blocked, the switch
        // is left to ShowPage below.
        const bool was = m_tabs->blockSignals(true);
        m_tabs->addTab(m_prefix + page->Caption());
        m_tabs->blockSignals(was);
    }
    // The stack has already made its first widget current, so SetActivePage(0) would return early
    // and OnSetActive would not run. ShowPage is therefore called directly.
    if (m_pages.size() == 1) ShowPage(0);
}

void CTarvexInvcWzd::ChainControls() {
    // The pages are made after the buttons: Tab walks the tabs, the page on show, then
    // the buttons. Chained while shown (Qt chains hidden controls unreliably).
    if (isVisible())
        SetTabChain({m_tabs, GetActivePage(), m_back, m_next, m_finish, m_ok, m_cancel});
}

void CTarvexInvcWzd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ChainControls();
    // Opened, the sheet gives the keyboard to the page's first field (not to the tabs)
    // and shows where it is, as after a Tab: the user who opened it by keys goes on typing.
    if (m_keyboardGiven) return;
    m_keyboardGiven = true;
    if (CTarvexBaseInvcWzd* page = GetActivePage()) FocusFirstStop(page);
}

int CTarvexInvcWzd::GetPageCount() const {
    return static_cast<int>(m_pages.size());
}

// An index out of range gives null.
CTarvexBaseInvcWzd* CTarvexInvcWzd::GetPage(int index) const {
    return m_pages.value(index);
}

CTarvexBaseInvcWzd* CTarvexInvcWzd::GetActivePage() const {
    return qobject_cast<CTarvexBaseInvcWzd*>(m_stack->currentWidget());
}

int CTarvexInvcWzd::GetActiveIndex() const {
    return m_stack->currentIndex();
}

// Asking for the page already on show succeeds without calling its OnKillActive. An index out of
// range is refused, so Next on the last page does nothing.
bool CTarvexInvcWzd::SetActivePage(int index) {
    if (index < 0 || index >= m_pages.size()) return false;
    if (index == GetActiveIndex()) return true;
    if (CTarvexBaseInvcWzd* page = GetActivePage(); page && !page->OnKillActive()) return false;
    ShowPage(index);
    return true;
}

// Switches without asking: the caller has already had the consent of the page on show and must
// pass a valid index.
void CTarvexInvcWzd::ShowPage(int index) {
    m_switching = true;
    m_stack->setCurrentIndex(index);
    if (m_tabs) m_tabs->setCurrentIndex(index);
    m_switching = false;
    CTarvexBaseInvcWzd* page = m_pages[index];
    if (m_bWizard) setWindowTitle(m_prefix + page->Caption());
    page->OnSetActive();
    // Chained after OnSetActive, because the page may have swapped Next for Finish there and the
    // chain must follow the buttons as they now are.
    ChainControls();
    // A page brought by Next or Back takes the keys at its first field, its text selected
    // so that what is typed replaces it, wherever the focus was (the hidden page may have
    // handed it on into this one); a tab chosen from the keyboard keeps them.
    if (!isVisible() || (m_tabs && QApplication::focusWidget() == m_tabs)) return;
    FocusFirstStop(page);
}

// Next and Finish exclude each other, and the default goes with the visible one, so Enter moves on
// or finishes. For example (true, false, true) hides Next and makes Edit Calls the default. In the
// properties skin these buttons do not exist, hence the early return.
void CTarvexInvcWzd::SetWizardButtons(bool back, bool next, bool finish) {
    if (!m_bWizard) return;
    m_back->setEnabled(back);
    m_next->setVisible(!finish);
    m_next->setEnabled(next);
    m_finish->setVisible(finish);
    m_next->setDefault(!finish);
    m_finish->setDefault(finish);
}

void CTarvexInvcWzd::EnableOk(bool enable) {
    if (m_ok) m_ok->setEnabled(enable);
}

QPushButton* CTarvexInvcWzd::Button(int id) const {
    return FindNamedControl<QPushButton>(this, id);  // no button has a negative id
}

void CTarvexInvcWzd::OnBack() {
    const int index = GetActiveIndex();
    if (index <= 0) return;
    if (CTarvexBaseInvcWzd* page = GetActivePage(); page && !page->OnKillActive()) return;
    // Moved back only once the page has agreed to be left, and before ShowPage, since the page
    // shown may advance the tour from its OnSetActive.
    if (m_frame) m_frame->AddTourSteps(-2);
    ShowPage(index - 1);
}

void CTarvexInvcWzd::OnNext() {
    SetActivePage(GetActiveIndex() + 1);
}

// Only the page on show is asked; the others gave their consent when they were left.
// OnWizardFinish then runs on every page, including any the user did not open, so a page must cope
// with being saved before its controls were filled.
void CTarvexInvcWzd::OnFinish() {
    if (CTarvexBaseInvcWzd* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (CTarvexBaseInvcWzd* page : m_pages) page->OnWizardFinish();
    done(ID_WIZFINISH);
}

// The flag covers changes already reported to the sheet; the pages are asked as well, since a
// choice on the page on show is reported only when that page is left.
bool CTarvexInvcWzd::HasUnsavedChange() const {
    if (m_bChanged) return true;
    for (const CTarvexBaseInvcWzd* page : m_pages)
        if (page->HoldsUnsavedChange()) return true;
    return false;
}

void CTarvexInvcWzd::reject() {
    // Esc and the window's close button throw away what was changed only when the user
    // says so: Esc is also the key that leaves the tour's window. (Closed as the program
    // ends, nobody is asked: the program's end keeps nothing of an open sheet.)
    const bool ending = m_frame && m_frame->IsEnding();
    if (HasUnsavedChange() && !ending &&
        ModalBoxes::Get().Message(this, LoadString(61680), windowTitle(), MB_DISCARD_QUESTION) !=
            IDYES)
        return;
    done(2);
}

// As OnFinish, but with result 1. A refusal by the page on show keeps the sheet open and nothing
// is saved.
void CTarvexInvcWzd::OnOk() {
    if (CTarvexBaseInvcWzd* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (CTarvexBaseInvcWzd* page : m_pages) page->OnWizardFinish();
    done(1);
}

// ---------------------------------------------------------------- Invoice Summary

CTarvexInvcWzdSummary::CTarvexInvcWzdSummary(CTarvexInvcWzd* sheet)
    : CTarvexBaseInvcWzd(169, 180, sheet) {
    auto* intro = AddNamedControl<QLabel>(
        this, 0, QRect(156, 10, 296, 44),
        QStringLiteral("Enter the long distance and the international charges of your phone "
                       "bill, as the bill's summary shows them."));
    intro->setWordWrap(true);
    auto row = [this](const QString& label, int y, unsigned id) {
        auto* text = AddNamedControl<QLabel>(this, 0, QRect(156, y, 170, 22), label);
        auto* edit = AddNamedControl<QLineEdit>(this, id, QRect(332, y, 110, 22));
        edit->setAlignment(Qt::AlignRight);
        text->setBuddy(edit);
        return edit;
    };
    m_ld = row(QStringLiteral("&Long distance charges:"), 66, 1141);
    m_intl = row(QStringLiteral("&International charges:"), 100, 1142);
    auto* rule = AddNamedControl<QFrame>(this, 0, QRect(332, 130, 110, 4));
    rule->setFrameShape(QFrame::HLine);
    m_total = row(QStringLiteral("Total charges:"), 140, 1144);
    // The total is computed, so it can be neither typed into nor reached with Tab.
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    m_ldMask = new MaskedEdit(m_ld, MaskedEdit::Amount);
    m_intlMask = new MaskedEdit(m_intl, MaskedEdit::Amount);
    for (QLineEdit* edit : {m_ld, m_intl}) {
        edit->installEventFilter(this);
        // textEdited comes only from the user's editing, so amounts set by the program do not mark
        // the sheet changed. textChanged comes for both, which keeps m_strLd and m_strIntl equal
        // to the edits at all times.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { OnAmountEdited(edit); });
        connect(edit, &QLineEdit::textChanged, this, [this] {
            m_strLd = m_ld->text();
            m_strIntl = m_intl->text();
        });
    }
}

// Fills the edits once, on whichever comes first: Qt's show event or OnSetActive, which calls this
// with a null event. Later shows must not overwrite what the user typed.
void CTarvexInvcWzdSummary::showEvent(QShowEvent* event) {
    CTarvexBaseInvcWzd::showEvent(event);
    if (m_started) return;
    m_started = true;
    // Each setText reads both edits back into the texts: set both from copies.
    const QString ld = m_strLd, intl = m_strIntl;
    m_ld->setText(ld);
    m_intl->setText(intl);
    m_ldMask->Stored() = m_strLd;
    m_intlMask->Stored() = m_strIntl;
    // The last accepted amounts start as the invoice's own; OnAmountLeft goes back to them when
    // the user declines to clear an amount.
    m_strLastLd = m_strLd;
    m_strLastIntl = m_strIntl;
    Recompute();
}

double CTarvexInvcWzdSummary::Total() const {
    return AmountOf(m_ld->text()) + AmountOf(m_intl->text());
}

void CTarvexInvcWzdSummary::OnAmountEdited(QLineEdit*) {
    m_sheet->SetModified();
    Recompute();
}

void CTarvexInvcWzdSummary::Recompute() {
    m_total->setText(MoneyText(Total()));
    // In the properties skin OK is greyed while the total is zero. The wizard has no OK button, so
    // there OnKillActive alone holds the user back.
    m_sheet->EnableOk(Total() > 0);
}

void CTarvexInvcWzdSummary::OnSetActive() {
    // The edits must be filled before Recompute reads them; still empty, they would not give the
    // invoice's total.
    if (!m_started) showEvent(nullptr);
    m_sheet->SetWizardButtons(true, true, false);
    Recompute();
    AdvanceTour();
}

// Refuses every way of leaving the page, Back included, until the two amounts add up to more than
// zero. One of them may be zero.
bool CTarvexInvcWzdSummary::OnKillActive() {
    if (Total() > 0) return true;
    ModalBoxes::Get().Message(this, QStringLiteral("You must enter the total cost of your invoice"),
                              QStringLiteral("No total cost"), MB_OK | MB_ICONEXCLAMATION);
    // Back at the first amount, its text selected, so that what is typed replaces it.
    FocusFirstStop(this);
    return false;
}

bool CTarvexInvcWzdSummary::eventFilter(QObject* watched, QEvent* event) {
    // The question in OnAmountLeft moves the focus itself; m_asking keeps such a focus loss from
    // asking again. The event is still handed on, so the edit sees its own focus change.
    if (event->type() == QEvent::FocusOut && (watched == m_ld || watched == m_intl) && !m_asking)
        OnAmountLeft(static_cast<QLineEdit*>(watched));
    return CTarvexBaseInvcWzd::eventFilter(watched, event);
}

void CTarvexInvcWzdSummary::OnAmountLeft(QLineEdit* edit) {
    // The references pick one amount's flag, last text and mask, so that the rest serves both
    // edits alike.
    const bool ld = edit == m_ld;
    int& hasCalls = ld ? m_bHasLdCalls : m_bHasIntlCalls;
    QString& last = ld ? m_strLastLd : m_strLastIntl;
    MaskedEdit* mask = ld ? m_ldMask : m_intlMask;
    const double value = AmountOf(edit->text());
    if (value == 0.0 && hasCalls) {
        m_asking = true;
        const int answer = ModalBoxes::Get().Message(
            this,
            (ld ? QStringLiteral("Long Distance") : QStringLiteral("International")) +
                QStringLiteral(" calls exist in this invoice, if you remove there summary they "
                               "will be removed.\nAre you sure you want to continue?"),
            QStringLiteral("Invoice contains calls"), MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        // On anything but yes the old amount returns: "$25.00" changed to "$0.00" reads "$25.00"
        // again. The mask's stored text must follow the edit, and setText brings the page's string
        // back through textChanged.
        if (answer != IDYES) {
            edit->setText(last);
            mask->Stored() = last;
            Recompute();
            // The focus is still on its way to another widget here, so it is fetched back only
            // after this event is done. The edit could be gone by then, hence the QPointer.
            QPointer<QLineEdit> target(edit);
            QMetaObject::invokeMethod(
                this,
                [target] {
                    if (target) target->setFocus();
                },
                Qt::QueuedConnection);
            return;
        }
        // Having said yes, the user is not asked about this amount again while the sheet is open.
        hasCalls = 0;
        return;
    }
    // An accepted amount is rewritten in the money format and becomes the one to fall back to.
    last = MoneyText(value);
    edit->setText(last);
    mask->Stored() = last;
    Recompute();
}

int CTarvexInvcWzdSummary::OnTourStep(int step) {
    if (step != 6) return -1;
    return ShowTourSteps(
        GetFrame(), m_sheet,
        {StepAt(701, CTarvexArrow::ArrowLeft, m_ld, m_sheet, 4, QString(), kTourContinue),
         StepAt(702, CTarvexArrow::ArrowLeft, m_intl, m_sheet, 4, kTourBack, kTourContinue),
         SheetButtonStep(703, CTarvexInvcWzd::ID_WIZNEXT)},
        0);
}

// ---------------------------------------------------------------- Fill Style

CTarvexInvcWzdFillType::CTarvexInvcWzdFillType(CTarvexInvcWzd* sheet)
    : CTarvexBaseInvcWzd(177, 166, sheet) {
    const char* radios[] = {"I want to enter a rough estimate of my calls.",
                            "I want to detail a typical day of my calls.",
                            "I want to detail all of my calls."};
    const unsigned ids[] = {1086, 1087, 1088};
    const unsigned descriptionIds[] = {1234, 1235, 1236};
    // The index is the style's number throughout: in the radios, in m_nFillType and in the answer
    // of ChosenStyle. Rows are 90 apart, so style 2 has its heading at 24 + 180 = 204 and its
    // radio at 232.
    for (int i = 0; i < 3; ++i) {
        // These widgets stay empty and only hold the place of the headings, which paintEvent draws
        // into their rectangles.
        m_descriptions[i] =
            AddNamedControl<QWidget>(this, descriptionIds[i], QRect(156, 24 + i * 90, 300, 24));
        m_descriptions[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_radios[i] = AddNamedControl<QRadioButton>(this, ids[i], QRect(170, 52 + i * 90, 290, 24),
                                                    QString::fromLatin1(radios[i]));
        // clicked is sent for the user's choice but not for setChecked, so putting a refused
        // choice back does not ask again.
        connect(m_radios[i], &QRadioButton::clicked, this, [this, i] { OnStyleChosen(i); });
    }
}

void CTarvexInvcWzdFillType::showEvent(QShowEvent* event) {
    CTarvexBaseInvcWzd::showEvent(event);
    if (m_started) return;
    m_started = true;
    // A style outside 0 to 2 leaves all radios off; ChosenStyle then gives -1 and SaveData keeps
    // the stored number until the user picks one.
    if (m_nFillType >= 0 && m_nFillType <= 2) m_radios[m_nFillType]->setChecked(true);
}

void CTarvexInvcWzdFillType::OnStyleChosen(int style) {
    // Only the properties skin sets m_invoice, so a new invoice's style is not checked here. The
    // stored style is accepted without a check.
    if (!m_invoice || style == m_nFillType) return;
    const QString refusal = FillStyleRefusal(*m_invoice, style);
    if (refusal.isEmpty()) return;
    ModalBoxes::Get().Message(this, refusal, ProgramName(), MB_OK | MB_ICONEXCLAMATION);
    if (m_nFillType >= 0 && m_nFillType <= 2) m_radios[m_nFillType]->setChecked(true);
}

void CTarvexInvcWzdFillType::OnSetActive() {
    if (!m_started) showEvent(nullptr);
    // The last page: Back stays, and Edit Calls takes the place of Next.
    m_sheet->SetWizardButtons(true, false, true);
    AdvanceTour();
}

int CTarvexInvcWzdFillType::ChosenStyle() const {
    for (int i = 0; i < 3; ++i)
        if (m_radios[i]->isChecked()) return i;
    return -1;
}

bool CTarvexInvcWzdFillType::HoldsUnsavedChange() const {
    return m_started && ChosenStyle() != -1 && ChosenStyle() != m_nFillType;
}

// Runs when the page is left and again at Finish or OK. The second call finds the choice equal to
// m_nFillType and marks nothing, so looking at the page without choosing another style leaves the
// sheet unchanged.
void CTarvexInvcWzdFillType::SaveData() {
    if (!m_started) return;
    const int chosen = ChosenStyle();
    if (chosen == -1) return;
    if (chosen != m_nFillType) m_sheet->SetModified();
    m_nFillType = chosen;
}

bool CTarvexInvcWzdFillType::OnKillActive() {
    SaveData();
    return true;
}

void CTarvexInvcWzdFillType::OnWizardFinish() {
    SaveData();
}

void CTarvexInvcWzdFillType::paintEvent(QPaintEvent* event) {
    // The base's painter ends when this call returns; only then may a second painter begin on the
    // same widget.
    CTarvexBaseInvcWzd::paintEvent(event);
    QPainter painter(this);
    QFont bold = m_radios[0]->font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::WindowText));
    const char* texts[] = {"Quick session, rough results.",
                           "For users with repetitious calling patterns.",
                           "Full session, most accurate results."};
    for (int i = 0; i < 3; ++i)
        painter.drawText(m_descriptions[i]->geometry(),
                         Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                         QString::fromLatin1(texts[i]));
}

int CTarvexInvcWzdFillType::OnTourStep(int step) {
    if (step != 7) return -1;
    // The arrow comes from the left, clear of the bold heading; the text keeps clear of
    // all three choices.
    TourStepDef first =
        StepAt(801, CTarvexArrow::ArrowRight, m_radios[0], m_sheet, 3, QString(), kTourContinue);
    // Joins the three rows, each from its heading's top left to its radio's bottom right, in the
    // sheet's coordinates, because the tour step is placed on the sheet.
    for (int i = 0; i < 3; ++i)
        first.subject |=
            QRect(m_descriptions[i]->mapTo(m_sheet, QPoint(0, 0)),
                  m_radios[i]->mapTo(m_sheet, QPoint(m_radios[i]->width(), m_radios[i]->height())));
    return ShowTourSteps(GetFrame(), m_sheet,
                         {first, SheetButtonStep(802, CTarvexInvcWzd::ID_WIZFINISH)}, 0);
}

// ---------------------------------------------------------------- running the sheet

int RunInvoiceWizard(CTarvexView* view, CTarvexInvoice* invoice, int wizardMode,
                     const std::function<void(const InvoiceSheetValues&)>& write) {
    // With nothing to work on, the answer is the same as for Cancel.
    if (!view || !invoice) return 2;
    CTarvexDoc* document = view->GetDocument();
    CMainFrame* frame = view->GetFrame();
    const bool wizard = wizardMode != 0;
    CTarvexInvcWzd sheet(frame, document, wizard, invoice->GetName());

    // The pages have no parent until AddPage puts them into the stack, which then owns them. They
    // live as long as the sheet, so their members can still be read after the dialog has closed.
    auto* basic = new CTarvexInvcWzdBasic(&sheet);
    basic->m_strName = invoice->GetName();
    // An invoice without a valid date leaves the page's own default in place.
    if (invoice->GetDateAsOf().isValid()) {
        const QDate asOf = invoice->GetDateAsOf();
        basic->m_stored = {asOf.month(), asOf.day(), asOf.year()};
    }
    if (!wizard) basic->m_invoice = invoice;
    basic->m_bHasCalls = invoice->GetNumberOfCalls(FillTypicalDay) > 0 ||
                         invoice->GetNumberOfCalls(FillAllCalls) > 0;

    auto* summary = new CTarvexInvcWzdSummary(&sheet);
    summary->m_strLd = MoneyText(invoice->GetLdTotalCharges());
    summary->m_strIntl = MoneyText(invoice->GetIntlTotalCharges());
    // Looks for one call of each kind, and stops once both are found. The flags make the summary
    // page ask before an amount is set to zero.
    for (const CTarvexCallDetail& call : invoice->GetCallDetailHandler(-1).Calls()) {
        if (summary->m_bHasLdCalls && summary->m_bHasIntlCalls) break;
        if (call.GetCallType() == CallInternational) summary->m_bHasIntlCalls = 1;
        if (call.GetCallType() == CallLongDistance) summary->m_bHasLdCalls = 1;
    }

    auto* fill = new CTarvexInvcWzdFillType(&sheet);
    fill->m_nFillType = invoice->GetInvoiceType();
    if (!wizard) fill->m_invoice = invoice;

    // The sheet works on this local object, and its content reaches the result only through
    // values.phones, so a cancelled sheet leaves it unused. It is set before the first AddPage
    // because that call already activates a page.
    CTarvexPhoneHandler phones = invoice->GetPhoneHandler();
    sheet.SetPhones(&phones);
    // The order of adding is the order of the steps and tabs; the fill style must stay last, as it
    // is the page that offers Edit Calls.
    sheet.AddPage(basic);
    sheet.AddPage(summary);
    sheet.AddPage(fill);
    int result = ModalBoxes::Get().Dialog(sheet, QStringLiteral("Invoice Wizard"));
    // Any other way of closing counts as Cancel, so the code below deals with 12325, 1 and 2 only.
    if (result != CTarvexInvcWzd::ID_WIZFINISH && result != 1) result = 2;
    InvoiceSheetValues values;
    if (!WizardWrites(result, sheet.IsChanged(), wizard)) {
        // OK on details that did not change: the operation still builds an unbuilt invoice.
        values.unchanged = true;
        // The callback is told only about OK in the properties skin; a cancelled sheet or an
        // unchanged new invoice does not reach it.
        if (write && !wizard && result == 1) write(values);
        return WizardResult(result, sheet.IsChanged());
    }

    values.name = basic->m_strName;
    const QDate asOf = basic->AsOfDate();
    values.asOfMonth = asOf.month();
    values.asOfDay = asOf.day();
    values.asOfYear = asOf.year();
    values.phones = phones;
    values.lineEdits = sheet.LineEdits();
    values.ldText = summary->m_strLd;
    values.intlText = summary->m_strIntl;
    values.fillStyle = fill->m_nFillType;
    // With a callback the writing is its task, and the invoice is not written here as well.
    if (write) {
        write(values);
        return WizardResult(result, true);
    }
    // Stands in as an empty list when there is no document, so that the reference has something
    // that lives on to bind to.
    static const CTarvexInvoiceHandler kNoInvoices;
    const CTarvexInvoiceHandler& invoices = document ? document->GetInvoiceHandler() : kNoInvoices;
    WriteBackInvoice(*invoice, invoices, values,
                     [&](const QString& text) { return BoxQuestions(view).ShiftCalls(text); });
    return WizardResult(result, true);
}
