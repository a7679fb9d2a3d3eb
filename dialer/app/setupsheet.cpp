/*
 * Builds the setup dialog from four pages and gathers what they hold back into one DialerSettings.
 * SetValues creates the pages from a copy of the caller's settings and puts them in a stack,
 * steered by tabs or by wizard buttons. Each page keeps the settings in its own members beside its
 * widgets: OnKillActive reads and checks the widgets, and Store writes only the members. GoTo and
 * Finish therefore call OnKillActive before they leave a page forward or accept the sheet, and
 * Values then merges the four pages over the copy.
 */
#include "app/setupsheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/calderindlg.h"
#include "calderinrules/numberrules.h"
#include "calderinrules/programname.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/tabchain.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {

// Handed to the mask as its text for an unknown place and compared with the label in OnKillActive,
// so both uses must keep the same string.
const QString kUnknownPlace = QStringLiteral("Unknown location !");

// The pattern shuts out signs and letters but accepts an empty field and sets no limit on length,
// so the pages still have to check for missing and oversized numbers. The edit owns its validator.
QLineEdit* DigitsEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// A decimal number, or 0 for text that is not one.
int NumberOf(const QString& text) {
    bool ok = false;
    // Empty text and a value beyond the range of int both clear ok and give 0. Callers for which 0
    // is a valid entry must tell these cases apart themselves.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The page's frame: a box around the controls of the page.
QGroupBox* Frame(QWidget* page) {
    auto* frame = new QGroupBox(page);
    // The layout is installed on the page itself, so the caller puts its own layout on the
    // returned box, not on the page.
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(frame);
    return frame;
}

}  // namespace

CSetupPage::CSetupPage(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {
    setFont(DialerFont());
}

// Shows the error box first and sets the focus after it, so that the keyboard ends up on the field
// to correct. The result is false in every case, which lets a check end with "return Refuse(...)".
bool CSetupPage::Refuse(const QString& text, QWidget* focus) {
    tarvex::ModalBoxes::Get().Message(this, text, QStringLiteral("Error"),
                                      tarvex::MB_OK | tarvex::MB_ICONHAND);
    if (focus) focus->setFocus();
    return false;
}

// Fills the plan list for the stored plan type and selects the stored plan. A plan that is in
// neither position of that list counts as not listed, whatever the stored flag says.
CPersonalDetailsPage::CPersonalDetailsPage(const DialerSettings& s, const QStringList& residential,
                                           const QStringList& business, QWidget* parent)
    : CSetupPage(QStringLiteral("Personal phone details"), parent),
      m_number(s.UserPhoneNumber),
      m_plan(s.Plan),
      m_residentialPlans(residential),
      m_businessPlans(business),
      m_homeFlag(s.PlanTypeHome),
      m_notListedFlag(1 - s.PlanListed) {
    QGroupBox* frame = Frame(this);
    auto* grid = new QGridLayout(frame);
    m_phone = new QLineEdit(frame);
    m_place = new QLabel(frame);
    m_home = new QRadioButton(QStringLiteral("Home"), frame);
    m_business = new QRadioButton(QStringLiteral("Business"), frame);
    m_plans = new QComboBox(frame);
    m_notListed = new QCheckBox(QStringLiteral("My plan is not listed"), frame);
    grid->addWidget(new QLabel(QStringLiteral("Your phone number"), frame), 0, 0);
    grid->addWidget(m_home, 0, 1);
    grid->addWidget(m_phone, 1, 0);
    grid->addWidget(m_business, 1, 1);
    grid->addWidget(m_place, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Your carrier & plan"), frame), 3, 0);
    grid->addWidget(m_plans, 4, 0);
    grid->addWidget(m_notListed, 4, 1);
    // The text is set before the mask is created and first applied, so that a number with no known
    // place already shows the string OnKillActive looks for.
    tarvex::CTarvexMasks::SetUnknownPlaceText(kUnknownPlace);
    m_mask = new tarvex::MaskedEdit(m_phone, tarvex::MaskedEdit::PhoneNumber, m_place);

    (s.PlanTypeHome ? m_home : m_business)->setChecked(true);
    // Fill selects entry 0, so the stored plan can be selected only after this call.
    Fill(s.PlanTypeHome);
    // A name that occurs twice selects its last entry; -1 means the plan is missing from the list.
    const int found =
        int((s.PlanTypeHome ? m_residentialPlans : m_businessPlans).lastIndexOf(m_plan));
    m_notListed->setChecked(found < 0 || m_notListedFlag);
    if (found >= 0) m_plans->setCurrentIndex(found);
    // The click handler below flips this flag instead of reading the box, so the flag has to agree
    // with the box from the start. Without this line a missing plan would show a ticked box with
    // flag 0, and the first click would untick the box but set the flag to 1.
    if (found < 0) m_notListedFlag = 1;
    m_plans->setEnabled(!m_notListed->isChecked());
    m_phone->setText(m_number);
    // A field without digits stays empty: the mask would show its skeleton "()  - ",
    // on a first run and when every digit has been deleted.
    if (!m_number.isEmpty()) m_mask->Apply();
    connect(m_mask, &tarvex::MaskedEdit::rewritten, this, [this] {
        if (DigitsOnly(m_phone->text()).isEmpty()) m_phone->clear();
    });

    // The handlers hang on clicked, which setChecked does not emit, so the setup above does not
    // run them. Choosing a type refills the list and drops the earlier plan selection.
    connect(m_home, &QRadioButton::clicked, this, [this] { Fill(true); });
    connect(m_business, &QRadioButton::clicked, this, [this] { Fill(false); });
    connect(m_notListed, &QCheckBox::clicked, this, [this] {
        m_notListedFlag = !m_notListedFlag;
        m_plans->setEnabled(!m_notListedFlag);
    });
    m_phone->setFocus();
}

// Also records the type for Store. With an empty plan list there is no entry 0, and the box stays
// without a selection.
void CPersonalDetailsPage::Fill(bool home) {
    m_homeFlag = home;
    m_plans->clear();
    m_plans->addItems(home ? m_residentialPlans : m_businessPlans);
    m_plans->setCurrentIndex(0);
}

bool CPersonalDetailsPage::OnKillActive() {
    // Only the digits are kept, so the brackets and dashes of the mask do not reach the settings.
    m_number = DigitsOnly(m_phone->text());
    if (m_number.isEmpty())
        return Refuse(QStringLiteral("You must enter your phone number."), m_phone);
    // The place label doubles as the check of the number: a number passes only if the label shows
    // a place other than the unknown text.
    const QString place = m_place->text();
    if (place.isEmpty() || place == kUnknownPlace)
        return Refuse(QStringLiteral("Unknown location for your phone number."), m_phone);
    // With "not listed" ticked, the first plan of the current list is stored as a stand-by, and
    // PlanListed 0 marks it as not the user's own.
    m_plan = m_notListedFlag ? m_plans->itemText(0) : m_plans->currentText();
    return true;
}

void CPersonalDetailsPage::Store(DialerSettings& s) const {
    s.UserPhoneNumber = m_number;
    s.Plan = m_plan;
    s.PlanTypeHome = m_homeFlag;
    // The setting and the check box have opposite senses: a ticked box, flag 1, is stored as
    // PlanListed 0.
    s.PlanListed = 1 - m_notListedFlag;
}

CCallingHabitsPage::CCallingHabitsPage(const DialerSettings& s, QWidget* parent)
    : CSetupPage(QStringLiteral("Calling Habits"), parent),
      m_ldMinutes(s.LdDuration),
      m_intlMinutes(s.IntlDuration) {
    QGroupBox* frame = Frame(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Enter your best guess as to the length of your "
                                              "call."),
                               frame),
                    0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("This is because plans may change price with "
                                              "duration of call."),
                               frame),
                    1, 0, 1, 3);
    grid->addWidget(
        new QLabel(QStringLiteral("We need this to provide you the cheapest solution"), frame), 2,
        0, 1, 3);
    m_ld = DigitsEdit(frame);
    m_intl = DigitsEdit(frame);
    grid->addWidget(new QLabel(QStringLiteral("Within the U.S."), frame), 3, 0);
    grid->addWidget(m_ld, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minutes"), frame), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("International"), frame), 4, 0);
    grid->addWidget(m_intl, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minutes"), frame), 4, 2);
    m_ld->setText(QString::number(m_ldMinutes));
    m_intl->setText(QString::number(m_intlMinutes));
    m_ld->setFocus();
}

bool CCallingHabitsPage::OnKillActive() {
    // Both fields are read before either is judged, so that one message can name both. Empty or
    // overflowing text arrives as 0 and fails the lower limit.
    m_intlMinutes = NumberOf(m_intl->text());
    m_ldMinutes = NumberOf(m_ld->text());
    // A duration the dialer can rate: 1 to 999 minutes.
    const bool intlBad = m_intlMinutes < 1 || m_intlMinutes > kMaxMinutes;
    const bool ldBad = m_ldMinutes < 1 || m_ldMinutes > kMaxMinutes;
    if (!intlBad && !ldBad) return true;
    QString part;
    if (intlBad) part = QStringLiteral("International ");
    // With both durations bad, the text becomes "International and Long-Distance"; with only the
    // domestic one bad, it is "Long-Distance".
    if (ldBad)
        part += intlBad ? QStringLiteral("and Long-Distance") : QStringLiteral("Long-Distance");
    // The keyboard goes to the first field the message names.
    return Refuse(QStringLiteral("You must enter the %1 duration.").arg(part),
                  intlBad ? m_intl : m_ld);
}

void CCallingHabitsPage::Store(DialerSettings& s) const {
    s.LdDuration = m_ldMinutes;
    s.IntlDuration = m_intlMinutes;
}

// Copies the four settings into members and sets the widgets from them. The radio buttons then
// update their flags at each click, while the two numbers are read only in OnKillActive.
CBestRatePage::CBestRatePage(const DialerSettings& s, QWidget* parent)
    : CSetupPage(QStringLiteral("Best rate"), parent),
      m_bestRate(s.BestRateOn),
      m_minSaving(s.MinSaving),
      m_realTimeFlag(s.RealTimeOn),
      m_customTime(s.CustomTime) {
    QGroupBox* frame = Frame(this);
    auto* layout = new QVBoxLayout(frame);
    auto* best = new QGroupBox(QStringLiteral("Best Rate"), frame);
    auto* bestGrid = new QGridLayout(best);
    m_on = new QRadioButton(QStringLiteral("On"), best);
    m_off = new QRadioButton(QStringLiteral("Off"), best);
    auto* when =
        new QLabel(QStringLiteral("When \"Best Rate\" is On, savings are activated"), best);
    auto* greater = new QLabel(QStringLiteral("when savings are greater than"), best);
    m_saving = DigitsEdit(best);
    m_saving->setFixedWidth(48);
    auto* unit = new QLabel(QStringLiteral("cents/min"), best);
    bestGrid->addWidget(m_on, 0, 0);
    bestGrid->addWidget(when, 0, 1, 1, 3);
    bestGrid->addWidget(m_off, 1, 0);
    bestGrid->addWidget(greater, 1, 1);
    bestGrid->addWidget(m_saving, 1, 2);
    bestGrid->addWidget(unit, 1, 3);
    // The labels are included with the field so that EnableSaving greys the whole phrase, not just
    // the number.
    m_savingParts = {when, greater, m_saving, unit};
    auto* simulation = new QGroupBox(QStringLiteral("Accelerated Simulation"), frame);
    auto* simGrid = new QGridLayout(simulation);
    m_realTime = new QRadioButton(QStringLiteral("Real time (1 Sec intervals)"), simulation);
    m_custom = new QRadioButton(QStringLiteral("Custom time:"), simulation);
    m_interval = DigitsEdit(simulation);
    m_interval->setFixedWidth(36);
    simGrid->addWidget(m_realTime, 0, 0, 1, 3);
    simGrid->addWidget(m_custom, 1, 0);
    simGrid->addWidget(m_interval, 1, 1);
    simGrid->addWidget(new QLabel(QStringLiteral("Second intervals"), simulation), 1, 2);
    layout->addWidget(best);
    layout->addWidget(simulation);
    // One group for each pair keeps the two choices independent: picking On or Off does not
    // disturb the simulation mode.
    auto* bestGroup = new QButtonGroup(this);
    bestGroup->addButton(m_on);
    bestGroup->addButton(m_off);
    auto* simGroup = new QButtonGroup(this);
    simGroup->addButton(m_realTime);
    simGroup->addButton(m_custom);

    (m_bestRate ? m_on : m_off)->setChecked(true);
    EnableSaving(m_bestRate);
    m_saving->setText(QString::number(m_minSaving));
    (m_realTimeFlag ? m_realTime : m_custom)->setChecked(true);
    // The interval can be edited only in custom mode; the two click handlers below keep that rule.
    m_interval->setEnabled(!m_realTimeFlag);
    m_interval->setText(QString::number(m_customTime));
    connect(m_on, &QRadioButton::clicked, this, [this] {
        m_bestRate = 1;
        EnableSaving(true);
    });
    connect(m_off, &QRadioButton::clicked, this, [this] {
        m_bestRate = 0;
        EnableSaving(false);
    });
    connect(m_realTime, &QRadioButton::clicked, this, [this] {
        m_realTimeFlag = 1;
        m_interval->setEnabled(false);
    });
    connect(m_custom, &QRadioButton::clicked, this, [this] {
        m_realTimeFlag = 0;
        m_interval->setEnabled(true);
    });
}

void CBestRatePage::EnableSaving(bool on) {
    for (QWidget* w : std::as_const(m_savingParts)) w->setEnabled(on);
}

// Checks the saving first and the interval second, and stops at the first one refused. Both are
// checked whichever radio buttons are chosen, even if their field is disabled.
bool CBestRatePage::OnKillActive() {
    m_minSaving = NumberOf(m_saving->text());
    if (m_minSaving < 0)
        return Refuse(QStringLiteral("In order to activate the %1 savings feature, you need to "
                                     "enter the minimum savings amount")
                          .arg(ProgramName()),
                      m_saving);
    // A number too large for an int is refused too, never taken as 0.
    const bool unreadable =
        m_minSaving == 0 && m_saving->text().contains(QRegularExpression(QStringLiteral("[1-9]")));
    // "0" and "000" contain no digit from 1 to 9 and pass as a real zero. "99999999999" does not
    // fit an int, so it is read as 0, but its nonzero digits mark it as unreadable and it is
    // refused.
    if (m_minSaving > kMaxMinSaving || unreadable)
        return Refuse(QStringLiteral("The minimum savings amount must be 0 through %1 cents.")
                          .arg(kMaxMinSaving),
                      m_saving);
    m_customTime = NumberOf(m_interval->text());
    // A stored interval of 0 would fail here even in real-time mode; SetValues replaces it with 5
    // before the page is built.
    if (m_customTime < 1 || m_customTime > kMaxCustomTime)
        return Refuse(QStringLiteral("The Simulation intervals must be 1 through 99 seconds"),
                      m_interval);
    return true;
}

void CBestRatePage::Store(DialerSettings& s) const {
    s.BestRateOn = m_bestRate;
    s.MinSaving = m_minSaving;
    s.RealTimeOn = m_realTimeFlag;
    s.CustomTime = m_customTime;
}

CModemPage::CModemPage(const DialerSettings& s, const QStringList& lines, QWidget* parent)
    : CSetupPage(QStringLiteral("Modem"), parent),
      m_names(lines),
      m_prefixValue(s.Prefix.trimmed()) {
    QGroupBox* frame = Frame(this);
    auto* grid = new QGridLayout(frame);
    m_lines = new QComboBox(frame);
    m_status = new QLabel(frame);
    m_status->setAlignment(Qt::AlignCenter);
    m_prefix = new QLineEdit(frame);
    auto* external = new QLabel(QStringLiteral("For external line, dial"), frame);
    auto* pause = new QLabel(QStringLiteral("first, with \",\" used for pause"), frame);
    grid->addWidget(new QLabel(QStringLiteral("Please select your modem :"), frame), 0, 0, 1, 3);
    grid->addWidget(m_lines, 1, 0, 1, 3);
    grid->addWidget(m_status, 2, 0, 1, 3);
    grid->addWidget(external, 3, 0);
    grid->addWidget(m_prefix, 3, 1);
    grid->addWidget(pause, 3, 2);
    m_prefix->setText(m_prefixValue);
    // The starting point for OnPrefixEdited, which compares each edit with the last text it
    // accepted.
    m_prefixAccepted = m_prefixValue;
    // textEdited is emitted for the user's changes and not for setText, so text set by the program
    // does not come back through the check.
    connect(m_prefix, &QLineEdit::textEdited, this, &CModemPage::OnPrefixEdited);
    // Without a modem the prefix is switched off as well, and OnKillActive relies on that to skip
    // its check.
    if (m_names.isEmpty()) {
        for (QWidget* w : {static_cast<QWidget*>(m_lines), static_cast<QWidget*>(m_prefix),
                           static_cast<QWidget*>(external), static_cast<QWidget*>(pause)})
            w->setEnabled(false);
        m_status->setText(QStringLiteral("No device was found."));
    }
    m_lines->addItems(m_names);
    // No stored device selects the first line. A stored device that is missing leaves -1, which
    // shows no selection instead of quietly picking another modem, and its message replaces the
    // one about no devices.
    int selected = int(m_names.lastIndexOf(s.DeviceName));
    if (s.DeviceName.isEmpty() && !m_names.isEmpty()) selected = 0;
    if (!s.DeviceName.isEmpty() && selected < 0)
        m_status->setText(QStringLiteral("The device %1 was not found.").arg(s.DeviceName));
    m_lines->setCurrentIndex(selected);
    m_selected = m_lines->currentIndex();
}

namespace {

// How many characters of text no line dials in front of a number.
qsizetype UndialableInPrefix(const QString& text) {
    qsizetype count = 0;
    QString refusal;
    // Each code point is tested on its own. Going through UCS-4 makes a character outside the
    // basic plane count once, not as two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        DialablePrefix(QString::fromUcs4(&c, 1), &refusal);
        if (!refusal.isEmpty()) ++count;
    }
    return count;
}

}  // namespace

// Judges the change, not just the text: an edit is taken back only if the new text is refused and
// holds more undialable characters than the accepted one. If the stored prefix has two of them,
// deleting one gives 1 against 2 and is kept, while adding one gives 3 against 2 and is taken
// back.
void CModemPage::OnPrefixEdited(const QString& text) {
    QString refusal;
    DialablePrefix(text, &refusal);
    // A prefix kept by hand with such a character can still be mended piece by piece.
    if (!refusal.isEmpty() && UndialableInPrefix(text) > UndialableInPrefix(m_prefixAccepted)) {
        // m_prefixAccepted stays as it was on this path, so the next edit is again measured
        // against the last accepted text.
        TakeBackEdit(m_prefix, m_prefixAccepted, text.size());
        Refuse(refusal, m_prefix);
        return;
    }
    m_prefixAccepted = text;
}

bool CModemPage::OnKillActive() {
    // A prefix is checked where the user can change it (the field is off without a modem).
    QString refusal;
    // OnPrefixEdited may let a faulty prefix stand while it is being mended, so the whole text has
    // to pass here before the page can be left.
    if (m_prefix->isEnabled()) DialablePrefix(m_prefix->text(), &refusal);
    if (!refusal.isEmpty()) return Refuse(refusal, m_prefix);
    m_selected = m_lines->currentIndex();
    m_prefixValue = m_prefix->text().trimmed();
    return true;
}

void CModemPage::Store(DialerSettings& s) const {
    // With no selection the index is -1 and DeviceName keeps its stored value, so a modem that is
    // missing for now is not forgotten.
    if (m_selected >= 0 && m_selected < m_names.size()) s.DeviceName = m_names.at(m_selected);
    s.Prefix = m_prefixValue;
}

CSetupSheet::CSetupSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calderin - Setup"));
    setFont(DialerFont());
}

// Builds the whole content of the dialog, so it has to be called once for each sheet, and before
// Finish or Values, which index the pages without a check.
void CSetupSheet::SetValues(const DialerSettings& s, const QStringList& residential,
                            const QStringList& business, const QStringList& lines) {
    m_in = s;
    if (m_in.CustomTime == 0) m_in.CustomTime = 5;
    m_wizard = s.UserPhoneNumber.isEmpty();
    // Values casts the pages by position, so this order and the casts there must change together.
    // The pages start without a parent; adding them to the stack gives them one.
    m_pages = {new CPersonalDetailsPage(m_in, residential, business), new CCallingHabitsPage(m_in),
               new CBestRatePage(m_in), new CModemPage(m_in, lines)};
    auto* layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    const QSize pageSize = DialogRect(0, 0, 222, 108).size();
    for (CSetupPage* page : std::as_const(m_pages)) {
        page->setMinimumSize(pageSize);
        m_stack->addWidget(page);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (m_wizard) {
        m_backButton = new QPushButton(QStringLiteral("< &Back"), this);
        m_nextButton = new QPushButton(QStringLiteral("&Next >"), this);
        m_finishButton = new QPushButton(QStringLiteral("Finish"), this);
        connect(m_backButton, &QPushButton::clicked, this, [this] { GoTo(CurrentPage() - 1); });
        connect(m_nextButton, &QPushButton::clicked, this, [this] { GoTo(CurrentPage() + 1); });
        connect(m_finishButton, &QPushButton::clicked, this, &CSetupSheet::Finish);
        for (QPushButton* b : {m_backButton, m_nextButton, m_finishButton}) buttons->addWidget(b);
        auto* title = new QLabel(this);
        title->setObjectName(QStringLiteral("wizardTitle"));
        QFont bold = DialerFont(true);
        title->setFont(bold);
        layout->addWidget(title);
    } else {
        m_tabs = new QTabBar(this);
        // The tabs are added before the signal is connected, so the automatic selection of the
        // first tab does not call GoTo.
        for (CSetupPage* page : std::as_const(m_pages)) m_tabs->addTab(page->Caption());
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
            if (index != m_stack->currentIndex()) GoTo(index);
        });
        layout->addWidget(m_tabs);
        m_okButton = new QPushButton(QStringLiteral("OK"), this);
        m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
        m_okButton->setDefault(true);
        connect(m_okButton, &QPushButton::clicked, this, &CSetupSheet::Finish);
        buttons->addWidget(m_okButton);
        buttons->addWidget(m_cancelButton);
    }
    // The tab branch has already made its Cancel button beside OK; this one serves the wizard,
    // where it follows Finish.
    if (m_cancelButton == nullptr) {
        m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
        buttons->addWidget(m_cancelButton);
    }
    // The button says what it does; Esc and the close button ask first (reject).
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    layout->addWidget(m_stack);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowPage(0);
}

int CSetupSheet::CurrentPage() const {
    return m_stack ? m_stack->currentIndex() : -1;
}

// The stack is the authority on the current page, and tabs and buttons are brought into line with
// it. No check of the page being left happens here; that is the task of GoTo. During SetValues the
// dialog is not yet visible, so the focus is not moved.
void CSetupSheet::ShowPage(int index, bool focusFirst) {
    m_stack->setCurrentIndex(index);
    if (m_tabs) {
        // Without the blocker, setting the tab would emit currentChanged, whose handler can call
        // GoTo again.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    if (m_wizard) {
        // The page's answer is a bit mask. The modem page returns Back | Finish, 1 + 4 = 5, so
        // Next is disabled and Finish becomes the default button.
        const int wanted = m_pages[index]->WizardButtons();
        m_backButton->setEnabled(wanted & CSetupPage::Back);
        m_nextButton->setEnabled(wanted & CSetupPage::Next);
        m_finishButton->setEnabled(wanted & CSetupPage::Finish);
        // Enter goes on: Next where there is one, else Finish.
        m_nextButton->setDefault(wanted & CSetupPage::Next);
        m_finishButton->setDefault(!(wanted & CSetupPage::Next) && (wanted & CSetupPage::Finish));
        if (auto* title = findChild<QLabel*>(QStringLiteral("wizardTitle")))
            title->setText(m_pages[index]->Caption());
        // A page brought by Next or Back takes the keys at its first field, its text
        // selected, so that a number typed replaces the one shown.
        if (isVisible() && focusFirst) tarvex::FocusFirstStop(m_pages[index]);
    }
}

bool CSetupSheet::GoTo(int index) {
    if (index < 0 || index >= m_pages.size() || index == CurrentPage()) return false;
    // Back in the wizard leaves without the check; every other change asks the page.
    const bool back = m_wizard && index < CurrentPage();
    // When a tab is clicked, the tab bar has already moved but the stack has not, so CurrentPage()
    // still names the page being left.
    if (!back && !m_pages[CurrentPage()]->OnKillActive()) {
        // The tab bar goes back to the page that refused; the keyboard stays on the field
        // its message named.
        ShowPage(CurrentPage(), false);
        return false;
    }
    ShowPage(index);
    return true;
}

// Checking the current page is enough: a page left by tab or Next has passed its check, and one
// left by Back must be passed again with Next before Finish is enabled. Tab pages never visited
// still hold the values they were built with.
bool CSetupSheet::Finish() {
    if (!m_pages[CurrentPage()]->OnKillActive()) return false;
    accept();
    return true;
}

void CSetupSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can get further show events, for example when it is restored. Taking the snapshot
    // again would make the user's edits look like the opening state.
    if (m_shown) return;
    m_shown = true;
    m_shownValues = tarvex::EnteredValues(this);
}

void CSetupSheet::reject() {
    // The question comes only if the entries differ from those at the first showing. Any answer
    // but yes leaves the sheet open.
    if (m_shown && tarvex::EnteredValues(this) != m_shownValues &&
        tarvex::ModalBoxes::Get().Message(
            this, QStringLiteral("Close the setup without keeping what you entered?"),
            windowTitle(), tarvex::MB_DISCARD_QUESTION) != tarvex::IDYES)
        return;
    QDialog::reject();
}

DialerSettings CSetupSheet::Values() const {
    // Starting from the copy carries over the settings that no page edits.
    DialerSettings s = m_in;
    static_cast<CPersonalDetailsPage*>(m_pages[0])->Store(s);
    static_cast<CCallingHabitsPage*>(m_pages[1])->Store(s);
    static_cast<CBestRatePage*>(m_pages[2])->Store(s);
    static_cast<CModemPage*>(m_pages[3])->Store(s);
    return s;
}

}  // namespace calderin
