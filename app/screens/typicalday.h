#pragma once
// The "Typical Day" screen: the calls of one typical day (fill style 1), all on the day
// chosen in "Calls were placed on:", which becomes the invoice's sample day. The
// invoice build repeats them on every day of the billing period.

#include "screens/singlecall.h"

class CTarvexInvoiceSample : public CTarvexSingleCallEntry {
    Q_OBJECT
public:
    CTarvexInvoiceSample();
    // The day the combo shows (null without an invoice).
    QDate ChosenDay() const;

protected:
    void OnInvoiceTakenOver() override;
    QDate TypicalDay() const override { return ChosenDay(); }
    bool StoresRowsAsHeld() const override { return false; }  // each put on the day
    void AfterStore() override;
    QStringList ColumnSamples() const override;
    QList<tarvex::EntryTourRow> TourRows() override;
};
