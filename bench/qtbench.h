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

}  // namespace tarvexbench
