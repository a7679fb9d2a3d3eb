/*
 * Sets up the shared single-call entry form for one kind of bill, by passing its dialog number,
 * fill style and date label to the base class and by listing the controls the tour points at.
 */
#include "screens/allcalls.h"

#include <grendal/tour.h>
#include <orbly/invoice.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "commands.h"
#include "screens/updown.h"

using namespace tarvex;

CTarvexInvoiceFull::CTarvexInvoiceFull()
    : CTarvexSingleCallEntry(184, FillAllCalls, QStringLiteral("Date of call:")) {
    m_strTitle = QStringLiteral("Detailed Invoice");
}

// Row 1010 names no control and no arrow; the duration row names its spin control too.
QList<EntryTourRow> CTarvexInvoiceFull::TourRows() {
    const int down = CTarvexArrow::ArrowDown;
    const int left = CTarvexArrow::ArrowLeft;
    // Each arrow clear of the labels and inside the form.
    return {{1002, m_phone, down},
            {1003, m_callType, down},
            {1004, m_number, down},
            {1005, m_time, CTarvexArrow::ArrowUp},
            {1006, m_date, left},
            {1007, m_duration, left, m_durationSpin},
            {1008, Button(IDC_ADD), down},
            {1009, Button(IDC_REMOVE), CTarvexArrow::ArrowRight},
            {1010, nullptr, 0},
            {1011, Button(IDC_ANALYZE), down}};
}
