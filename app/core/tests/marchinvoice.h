#pragma once
// The invoice the entry-editing and import tests start from.

#include <orbly/invoice.h>
#include <orbly/phone.h>

namespace tarvex::entrytest {

// "March" (as of 15 March 1998, sample day 2 March) of `style` with its one line Home,
// (201) 200-1234 on AT&T Basic, and no calls.
inline CTarvexInvoice MarchOfHome(int style) {
    CTarvexInvoice invoice;
    invoice.SetName("March");
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    invoice.SetPhoneHandler(lines);
    invoice.SetInvoiceType(style);
    invoice.SetSampleDayDate(3, 2, 1998);
    return invoice;
}

}  // namespace tarvex::entrytest
