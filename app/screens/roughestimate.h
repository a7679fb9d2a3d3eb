#pragma once
// The "Rough Estimate" screen: the calls of an invoice of fill style 0 as calling
// habits, one row per destination and time of day with its average duration and calls
// a month. Imported calls are condensed into such rows.

#include "screens/callentry.h"

class CTarvexInvoiceEstimate : public CTarvexInvoiceEntryBase {
    Q_OBJECT
public:
    CTarvexInvoiceEstimate();

    QLineEdit* CallsPerMonthEdit() const { return m_callsPerMonth; }
    tarvex::UpDownControl* CallsPerMonthSpin() const { return m_callsSpin; }
    QComboBox* TimeOfDayCombo() const { return m_timeOfDay; }

protected:
    tarvex::CallEntry EntryFromControls() const override;
    void ShowRowExtras(const tarvex::CallRowTexts& texts) override;
    int CheckRow(QString* error) override;
    void ActivateExtras() override;
    QList<tarvex::EntryTourRow> TourRows() override;
    QList<QWidget*> EntryFields() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyCallsPerMonthDefault();

    QLineEdit* m_callsPerMonth;
    tarvex::UpDownControl* m_callsSpin;
    QComboBox* m_timeOfDay;
};
