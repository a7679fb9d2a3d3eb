#pragma once
// The main of the benchmarks with widgets: offscreen, numbers in the C locale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>

namespace tarvexbench {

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
