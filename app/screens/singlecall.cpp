/*
 * Runs the time, AM/PM, duration and date fields of a single call and exchanges their texts with
 * the base class's rows. OnTimeLeft completes the time from the clock on activation, when the
 * focus leaves the field and before a row is checked, and writes the edit, the AM/PM box and the
 * mask's stored text together. The date list is rebuilt whenever an invoice is taken over. The
 * fill style given to the constructor decides whether showing a row also moves the date.
 */
#include "screens/singlecall.h"

#include <orbly/invoice.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "framejobs.h"
#include "mainframe.h"
#include "screens/updown.h"
#include "tarvexshared/clock.h"

using namespace tarvex;

namespace {
constexpr unsigned kDuration = 1005, kTime = 1007, kAmPm = 1013, kDate = 1190;
}

CTarvexSingleCallEntry::CTarvexSingleCallEntry(unsigned dialogId, int fillStyle,
                                               const QString& dateLabel)
    : CTarvexInvoiceEntryBase(dialogId, fillStyle, kDuration) {
    AddLabel(QStringLiteral("Time of call:"), 332, kRowA, 120);
    m_time = AddControl<QLineEdit>(kTime, QRect(332, kRowA, 60, 24));
    m_ampm = AddControl<QComboBox>(kAmPm, QRect(396, kRowA, 58, 24));
    m_ampm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_timeMask = new MaskedEdit(m_time, MaskedEdit::Time);
    m_time->installEventFilter(this);
    AddLabel(QStringLiteral("Call duration: (Min.)"), 26, kRowB, 130);
    // The duration controls come from the base class and are placed in the second row here, the
    // spin at 26 + 70 = 96.
    m_duration->setGeometry(26, kRowB, 70, 24);
    m_durationSpin->setGeometry(96, kRowB, 16, 24);
    AddLabel(dateLabel, 168, kRowB, 150)->setObjectName(QStringLiteral("1006"));
    m_date = AddControl<QComboBox>(kDate, QRect(168, kRowB, 100, 24));
    m_tipControls += {m_time, m_ampm, m_date, m_duration};
}

QStringList CTarvexSingleCallEntry::ColumnSamples() const {
    return {QStringLiteral("Long Distance"), QStringLiteral("(XXX) XXX - XXXX"),
            QStringLiteral("To Location"),   QStringLiteral("88:88 AM"),
            QStringLiteral("88/88/88"),      QStringLiteral("Duration")};
}

QList<QWidget*> CTarvexSingleCallEntry::EntryFields() const {
    return {m_time, m_ampm, m_duration, m_date};
}

// With nothing selected in the box the time counts as AM.
bool CTarvexSingleCallEntry::IsPm() const {
    return m_ampm->currentText() == QLatin1String("PM");
}

void CTarvexSingleCallEntry::OnInvoiceTakenOver() {
    // Cleared first, or the days of the invoice before would stay in the list.
    m_date->clear();
    // A bill as of 03/15/98 with a period of 28 days lists 03/14/98 first and 02/15/98 last, so
    // index 0 below selects the latest day. Without an invoice the list stays empty and nothing is
    // selected.
    if (CTarvexInvoice* invoice = GetInvoice())
        for (const QDate& day : PeriodDatesNewestFirst(*invoice)) m_date->addItem(DateText(day));
    m_date->setCurrentIndex(m_date->count() > 0 ? 0 : -1);
}

void CTarvexSingleCallEntry::ActivateExtras() {
    OnTimeLeft();
}

// At 14:07 an empty field becomes 02:07 with PM, and a 9 typed alone becomes 09:07. The AM/PM box
// is touched only when the completion asks for it, so otherwise the user's choice stands.
void CTarvexSingleCallEntry::OnTimeLeft() {
    const CompletedTime done = CompleteTimeText(m_time->text(), Clock::Get().Now());
    if (done.setMarker) m_ampm->setCurrentIndex(done.pm ? 1 : 0);
    m_time->setText(done.text);
    // The mask keeps its own copy of the text, which has to follow each text set from code.
    m_timeMask->Stored() = done.text;
}

bool CTarvexSingleCallEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_time && event->type() == QEvent::FocusOut) OnTimeLeft();
    return CTarvexInvoiceEntryBase::eventFilter(watched, event);
}

CallEntry CTarvexSingleCallEntry::EntryFromControls() const {
    CallEntry entry = CTarvexInvoiceEntryBase::EntryFromControls();
    // The time goes without its marker, which travels separately in pm.
    entry.time = m_time->text();
    entry.pm = IsPm();
    entry.date = m_date->currentText();
    return entry;
}

void CTarvexSingleCallEntry::ShowRowExtras(const CallRowTexts& texts) {
    // "09:05 AM" has its blank at 5: the edit gets "09:05" and the last two characters, "AM",
    // select the marker.
    const qsizetype blank = texts.time.indexOf(QLatin1Char(' '));
    m_time->setText(blank >= 0 ? texts.time.left(blank) : texts.time);
    m_timeMask->Stored() = m_time->text();
    m_ampm->setCurrentIndex(m_ampm->findText(texts.time.right(2), Qt::MatchExactly));
    // On the typical-day screen the date box holds the one day of all rows, so showing a row must
    // not move it. A call dated outside the billing period is not found in the list, and the box
    // then keeps its day.
    if (GetFillStyle() == FillAllCalls) {
        const int found = m_date->findText(texts.date, Qt::MatchExactly);
        if (found >= 0) m_date->setCurrentIndex(found);
    }
}

int CTarvexSingleCallEntry::CheckRow(QString* error) {
    // A row added or updated from the keyboard, the cursor still in the time ("9:7"):
    // the time is completed first, as when the field is left, so the row stores the time
    // that was checked.
    OnTimeLeft();
    CFrameJobs* jobs = GetFrame() ? GetFrame()->GetJobs() : nullptr;
    // 0 means accepted, so without jobs or an invoice the row goes in unchecked.
    if (!jobs || !GetInvoice()) return 0;
    const CTarvexPhone line = CurrentLine();
    return jobs->CheckCall(m_duration->text(), line.GetType(), line.GetPlanName(), m_time->text(),
                           IsPm(), m_date->currentText(), line.GetNumber(), CheckArgumentTo(),
                           IsLongDistance(), error);
}
