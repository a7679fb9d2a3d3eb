#pragma once
// What the benchmarks of the main program share: the residential long-distance calls of
// their invoices, and (offscreen.h) a main that runs them offscreen in the C locale.
#include <benchmark/benchmark.h>
#include <orbly/calldetail.h>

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

}  // namespace tarvexbench
