#pragma once
// The main of the benchmarks with widgets: offscreen, numbers in the C locale, the local
// time zone read once as the programs read it.
#include <benchmark/benchmark.h>
#include <tarvexshared/clock.h>

#include <QApplication>
#include <clocale>

namespace tarvexbench {

inline int RunOffscreen(int argc, char** argv) {
    tarvex::KeepLocalTimeZone();  // as the programs do
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb with a DISPLAY measures on a
    // real X server).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvexbench
