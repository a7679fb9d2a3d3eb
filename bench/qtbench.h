#pragma once
// What the benchmarks of the main program share: the residential long-distance calls of
// their invoices, and a main that runs them offscreen in the C locale.
#include <benchmark/benchmark.h>
#include <orbly/calldetail.h>

#include <QApplication>
#include <QDateTime>
#include <clocale>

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

// The benchmarks' main: widgets offscreen, numbers in the C locale.
inline int RunOffscreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvexbench
