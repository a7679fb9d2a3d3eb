#pragma once
// The calls and the invoice the tests of the reports share (their sums in the core's
// tests, the screen in app/screens/tests).

#include <orbly/calldetail.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QDateTime>

namespace tarvex::reportstest {

inline CTarvexCallDetail Call(const QDateTime& time, int type, unsigned seconds, double dollars) {
    CTarvexCallDetail call;
    call.SetTime(time);
    call.SetCallType(type);
    call.SetDurationSec(seconds);
    call.SetAmount(dollars);
    return call;
}

inline QDateTime At(int month, int day, int hour, int minute) {
    return QDateTime(QDate(1998, month, day), QTime(hour, minute));
}

// Generated calls as of 15 March 1998 (a period of 28 days, 15 February to 14 March):
// long distance on its first and last day, international on 2 March, a call of another
// type on 3 March, one on the as-of day itself and one before the period.
inline CTarvexCallDetailHandler MarchCalls() {
    CTarvexCallDetailHandler calls;
    calls.Add(Call(At(2, 15, 0, 30), CallLongDistance, 600, 1.00));   // Sunday, slot 0
    calls.Add(Call(At(3, 14, 23, 10), CallLongDistance, 120, 0.50));  // Saturday, slot 27
    calls.Add(Call(At(3, 2, 13, 0), CallInternational, 300, 3.00));   // Monday, slot 15
    calls.Add(Call(At(3, 3, 8, 0), 1, 60, 0.10));                     // Tuesday, slot 16
    calls.Add(Call(At(3, 15, 9, 0), CallLongDistance, 60, 0.25));     // the as-of Sunday
    calls.Add(Call(At(2, 10, 10, 0), CallLongDistance, 180, 0.40));   // before the period
    return calls;
}

inline CTarvexInvoice Invoice(const QString& name, const CTarvexCallDetailHandler& calls,
                              const QString& plan = "AT&T Basic") {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    CTarvexPhone phone;
    phone.SetName("Home");
    phone.SetNumber("2012001234");
    phone.SetPlanName(plan);
    phones.Add(phone);
    invoice.SetPhoneHandler(phones);
    invoice.SetGeneratedCallDetailHandler(calls);
    return invoice;
}

}  // namespace tarvex::reportstest
