#pragma once
// What the all-calls and typical-day screens share: single calls with a start time
// ("hh:mm" and AM/PM), a duration in minutes and a date combo filled with the days of
// the invoice's billing period. The all-calls screen gives every row its own date; the
// typical-day screen puts every row on the one day chosen in the combo.

#include "screens/callentry.h"

class CTarvexSingleCallEntry : public CTarvexInvoiceEntryBase {
    Q_OBJECT
public:
    CTarvexSingleCallEntry(unsigned dialogId, int fillStyle, const QString& dateLabel);

    QLineEdit* TimeEdit() const { return m_time; }
    QComboBox* AmPmCombo() const { return m_ampm; }
    QComboBox* DateCombo() const { return m_date; }
    // The time edit lost the focus: completed from the clock and given two-digit parts.
    void OnTimeLeft();

protected:
    tarvex::CallEntry EntryFromControls() const override;
    void ShowRowExtras(const tarvex::CallRowTexts& texts) override;
    int CheckRow(QString* error) override;
    void OnInvoiceTakenOver() override;
    void ActivateExtras() override;
    QStringList ColumnSamples() const override;
    QList<QWidget*> EntryFields() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool IsPm() const;

    QLineEdit* m_time;
    QComboBox* m_ampm;
    QComboBox* m_date;
    tarvex::MaskedEdit* m_timeMask;
};
