/*
 * Keeps the date combo box and the invoice's sample day in step, on top of the single call entry
 * form. Taking over an invoice selects its sample day in the combo box; choosing a date or storing
 * the rows passes the date shown to OnSampleDayChosen. The day isn't held in a member here: it is
 * parsed from the combo box text each time.
 */
#include "screens/typicalday.h"

#include <grendal/tour.h>
#include <orbly/invoice.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "commands.h"
#include "screens/updown.h"
#include "tarvexcore/importcalls.h"

using namespace tarvex;

CTarvexInvoiceSample::CTarvexInvoiceSample()
    : CTarvexSingleCallEntry(182, FillTypicalDay, QStringLiteral("Calls were placed on:")) {
    m_strTitle = QStringLiteral("Typical Day");
    // activated comes only from the user's choice, so the setCurrentIndex in OnInvoiceTakenOver
    // doesn't set the sample day again.
    connect(m_date, &QComboBox::activated, this, [this] { OnSampleDayChosen(ChosenDay()); });
}

QStringList CTarvexInvoiceSample::ColumnSamples() const {
    return {QStringLiteral("Long Distance   "), QStringLiteral("(XXX) XXX - XXXX   "),
            QStringLiteral("To Location"), QStringLiteral("Duration"), QStringLiteral("88:88 AM")};
}

void CTarvexInvoiceSample::OnInvoiceTakenOver() {
    CTarvexSingleCallEntry::OnInvoiceTakenOver();
    if (CTarvexInvoice* invoice = GetInvoice()) {
        // The dates must be in the combo box by now. A sample day not listed there selects the
        // first date, and an empty list selects nothing.
        const int found = m_date->findText(DateText(ShownSampleDay(*invoice)), Qt::MatchExactly);
        m_date->setCurrentIndex(found >= 0 ? found : (m_date->count() > 0 ? 0 : -1));
    }
}

QDate CTarvexInvoiceSample::ChosenDay() const {
    return m_date->count() > 0 ? ParseDateText(m_date->currentText()) : QDate();
}

void CTarvexInvoiceSample::AfterStore() {
    // The rows stored, all of them go on the day shown, which is the invoice's sample day:
    // the core's one road, as when the day is chosen.
    OnSampleDayChosen(ChosenDay());
}

QList<EntryTourRow> CTarvexInvoiceSample::TourRows() {
    const int down = CTarvexArrow::ArrowDown;
    const int left = CTarvexArrow::ArrowLeft;
    // Each arrow clear of the labels and inside the form.
    return {{1102, m_phone, down},
            {1103, m_date, left},
            {1104, m_callType, down},
            {1105, m_number, down},
            {1106, m_time, CTarvexArrow::ArrowUp},
            {1107, m_duration, left, m_durationSpin},
            {1108, Button(IDC_ADD), down},
            {1109, Button(IDC_REMOVE), CTarvexArrow::ArrowRight},
            {1110, nullptr, 0},
            {1111, Button(IDC_ANALYZE), down}};
}
