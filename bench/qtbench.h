#pragma once
// What the benchmarks of the main program share: the residential long-distance calls of
// their invoices, and (offscreen.h) a main that runs them offscreen in the C locale.
#include <benchmark/benchmark.h>
#include <orbly/calldetail.h>
#include <orbly/invoice.h>

#include <QDateTime>

#include "offscreen.h"

namespace tarvexbench {

// Call number `index` of a line: one of four destinations in turn.
inline CTarvexCallDetail LongDistanceCall(int index, const QString& from, const QString& line,
                                          const QString& plan, const QDateTime& time,
                                          unsigned seconds) {
    static const char* const destinations[] = {"2125551234", "3125551234", "4155551234",
                                               "7132181234"};
    CTarvexCallDetail call;
    call.SetTnFrom(from);
    call.SetTnTo(QString::fromLatin1(destinations[index % 4]));
    call.SetCallType(CallLongDistance);
    call.SetBusResInd('R');
    call.SetCallName(line);
    call.SetUserPlan(plan);
    call.SetTime(time);
    call.SetDurationSec(seconds);
    return call;
}

// Call number `index` of a line as a user's real bill has them: every call to a number of
// its own, in one of many area codes in turn.
inline CTarvexCallDetail DistinctCall(int index, const QString& from, const QString& line,
                                      const QString& plan, const QDateTime& time,
                                      unsigned seconds) {
    static const int areas[] = {212, 312, 415, 713, 206, 617, 305, 503, 404, 202, 303, 602,
                                214, 702, 801, 215, 313, 612, 816, 504, 919, 615, 907, 808};
    constexpr int kAreas = int(sizeof(areas) / sizeof(areas[0]));
    CTarvexCallDetail call = LongDistanceCall(index, from, line, plan, time, seconds);
    const int subscriber = 2000000 + (index / kAreas) * 37 % 7000000;
    call.SetTnTo(QString::number(areas[index % kAreas]) + QString::number(subscriber));
    return call;
}

// Calls held as the store's reader holds a file's: in a list with room to spare (reserved
// from the file's size).
inline CTarvexCallDetailHandler HeldAsRead(const CTarvexCallDetailHandler& calls) {
    QList<CTarvexCallDetail> held;
    held.reserve(qsizetype(calls.GetSize()) * 2);
    held.append(calls.Calls().cbegin(), calls.Calls().cend());
    return CTarvexCallDetailHandler(std::move(held));
}

// The line "Home" of the benchmarks' all-calls invoices.
inline CTarvexPhone HomeLine() {
    return CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2012001234"), 'R',
                        QStringLiteral("AT&T Basic"));
}

// An all-calls invoice as of 15 March 1998 whose line "Home" has `count` calls: each to a
// number of its own (`distinct`, a user's real bill) or to one of four numbers.
inline CTarvexInvoice HomeLineInvoice(const QString& name, int count, bool distinct) {
    const CTarvexPhone home = HomeLine();
    CTarvexPhoneHandler lines;
    lines.Add(home);
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(20.0);
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c < count; ++c) {
        const QDateTime time = start.addSecs(qint64(c % 2000) * 1200);
        const auto make = distinct ? DistinctCall : LongDistanceCall;
        calls.Add(
            make(c, home.GetNumber(), home.GetName(), home.GetPlanName(), time, 60 + c % 900));
    }
    invoice.SetCallDetailHandler(HeldAsRead(calls), FillAllCalls);
    return invoice;
}

}  // namespace tarvexbench
