/*
 * Adds the count of calls a month and the time of day to the entry fields the base class makes,
 * and carries their texts between the controls and the base's rows through its overrides.
 * ApplyCallsPerMonthDefault puts the count in order at three moments: on activation with an empty
 * field, when the focus leaves it, and before a row is checked. A row has neither a clock time nor
 * a date of its own, so the check is made with a time that stands for its day period and with the
 * invoice's as-of date.
 */
#include "screens/roughestimate.h"

#include <grendal/tour.h>
#include <orbly/invoice.h>

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "commands.h"
#include "framejobs.h"
#include "mainframe.h"
#include "screens/updown.h"

using namespace tarvex;

namespace {
constexpr unsigned kDialog = 179;
constexpr unsigned kDuration = 1168, kCallsPerMonth = 1169, kTimeOfDay = 1170, kCallsSpin = 1172;
}  // namespace

CTarvexInvoiceEstimate::CTarvexInvoiceEstimate()
    : CTarvexInvoiceEntryBase(kDialog, FillRoughEstimate, kDuration) {
    m_strTitle = QStringLiteral("Rough Estimate");
    AddLabel(QStringLiteral("Average call duration: (Min.)"), 332, kRowA, 126);
    // The base class has already made the duration field and its spin; they only get their places
    // here, the spin flush with the edit's right edge (332 + 70 = 402).
    m_duration->setGeometry(332, kRowA, 70, 24);
    m_durationSpin->setGeometry(402, kRowA, 16, 24);
    AddLabel(QStringLiteral("Number of calls per Month:"), 26, kRowB, 130);
    // The validator set below limits the number of digits, not the value: for a maximum of 9999
    // the pattern is [0-9]{0,4}, which still lets an empty field and 0 through.
    // ApplyCallsPerMonthDefault deals with those.
    m_callsPerMonth = AddControl<QLineEdit>(kCallsPerMonth, QRect(26, kRowB, 70, 24));
    // A count: digits only, at most the largest count the spin gives.
    m_callsPerMonth->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[0-9]{0,%1}").arg(QString::number(kMaxCallsPerMonth).size())),
        m_callsPerMonth));
    m_callsSpin = AddControl<UpDownControl>(kCallsSpin, QRect(96, kRowB, 16, 24));
    AddLabel(QStringLiteral("Calls are usually placed during the:"), 168, kRowB, 160);
    m_timeOfDay = AddControl<QComboBox>(kTimeOfDay, QRect(168, kRowB, 150, 24));
    m_callsPerMonth->installEventFilter(this);
    connect(m_callsSpin, &UpDownControl::deltaPos, this, [this](int delta) {
        m_callsPerMonth->setText(SpunCallsPerMonth(m_callsPerMonth->text(), delta));
    });
    m_tipControls += {m_duration, m_callsPerMonth, m_callsSpin, m_timeOfDay};
}

// Fills only what is empty, so a repeated activation keeps the count and the period already
// chosen.
void CTarvexInvoiceEstimate::ActivateExtras() {
    if (m_callsPerMonth->text().isEmpty()) ApplyCallsPerMonthDefault();
    if (m_timeOfDay->count() == 0) {
        m_timeOfDay->addItems(
            {DayPeriodName(PeriodDay), DayPeriodName(PeriodEvening), DayPeriodName(PeriodNight)});
        m_timeOfDay->setCurrentIndex(0);
    }
}

// The default depends on the call type: an empty field becomes 25 for a long-distance call and 10
// for an international one.
void CTarvexInvoiceEstimate::ApplyCallsPerMonthDefault() {
    m_callsPerMonth->setText(NormalizedCallsPerMonth(m_callsPerMonth->text(), IsLongDistance()));
}

bool CTarvexInvoiceEstimate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_callsPerMonth && event->type() == QEvent::FocusOut)
        ApplyCallsPerMonthDefault();
    return CTarvexInvoiceEntryBase::eventFilter(watched, event);
}

QList<QWidget*> CTarvexInvoiceEstimate::EntryFields() const {
    return {m_duration, m_callsPerMonth, m_timeOfDay};
}

CallEntry CTarvexInvoiceEstimate::EntryFromControls() const {
    CallEntry entry = CTarvexInvoiceEntryBase::EntryFromControls();
    entry.callsPerMonth = m_callsPerMonth->text();
    entry.timeOfDay = m_timeOfDay->currentText();
    return entry;
}

// A period name that is not in the list gives index -1, which leaves no period selected.
void CTarvexInvoiceEstimate::ShowRowExtras(const CallRowTexts& texts) {
    m_callsPerMonth->setText(texts.callsPerMonth);
    m_timeOfDay->setCurrentIndex(m_timeOfDay->findText(texts.timeOfDay, Qt::MatchExactly));
}

int CTarvexInvoiceEstimate::CheckRow(QString* error) {
    // A row added or updated from the keyboard, the cursor still in the field: the count
    // is held to its bounds first, as when the field is left.
    ApplyCallsPerMonthDefault();
    CFrameJobs* jobs = GetFrame() ? GetFrame()->GetJobs() : nullptr;
    CTarvexInvoice* invoice = GetInvoice();
    // 0 lets the row in, so without jobs or an invoice it passes unchecked; a refusal is another
    // value.
    if (!jobs || !invoice) return 0;
    QString time;
    bool pm = false;
    // The period is turned into a time the check can use, such as 11:00 PM for Night; a period of
    // 0 counts as Day.
    int period = DayPeriodFromName(m_timeOfDay->currentText());
    DayPeriodCheckTime(period == 0 ? PeriodDay : period, time, pm);
    const QString date = DateText(invoice->GetDateAsOf());
    const CTarvexPhone line = CurrentLine();
    // For an international call the destination passed here is the country's name, such as France,
    // instead of a number.
    return jobs->CheckCall(m_duration->text(), line.GetType(), line.GetPlanName(), time, pm, date,
                           line.GetNumber(), CheckArgumentTo(), IsLongDistance(), error);
}

// The order of the rows is the order of the tour's steps, counted from 0: 910, at step 8, offers
// another call and points at no control, and 911 follows at step 9. A row put in between would
// shift both.
QList<EntryTourRow> CTarvexInvoiceEstimate::TourRows() {
    const int down = CTarvexArrow::ArrowDown;
    const int left = CTarvexArrow::ArrowLeft;
    // Each arrow clear of the labels and inside the form.
    return {{902, m_phone, down},
            {903, m_callType, down},
            {904, m_number, down},
            {905, m_duration, CTarvexArrow::ArrowUp},
            {906, m_callsPerMonth, left, m_callsSpin},
            {907, m_timeOfDay, left},
            {908, Button(IDC_ADD), down},
            {909, Button(IDC_REMOVE), CTarvexArrow::ArrowRight},
            {910, nullptr, 0},
            {911, Button(IDC_ANALYZE), down}};
}
