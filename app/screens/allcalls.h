#pragma once
// The "Detailed Invoice" screen: every call of a bill (fill style 2), each with its own
// date. Imported calls are taken as they are.

#include "screens/singlecall.h"

class CTarvexInvoiceFull : public CTarvexSingleCallEntry {
    Q_OBJECT
public:
    CTarvexInvoiceFull();

protected:
    QList<tarvex::EntryTourRow> TourRows() override;
};
