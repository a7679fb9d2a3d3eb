// The store's load of one invoice at the call bound, each load in a new process: a
// user's built invoice (about 36 MB) and the one with the longest names. Side by side in
// the same run, each in a process of its own: a plain streamed read of the file's bytes
// (read_ms) and a careful reader of the same file (the file mapped, rapidjson's SAX reader,
// compact calls, texts kept once; careful_cpu_ms). The counters are the load (load_ms, its
// CPU time load_cpu_ms), load_per_read, load_per_careful (CPU time to CPU time, target: at
// most 2), the peak memory of the loading process (peak_mb, target for the built invoice:
// under 160 MB) and the file's size (file_mb). The benchmark's time is the load.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <clocale>

#include "boundfiles.h"

namespace {

using tarvexbench::BoundFile;

void BM_LoadInvoiceAtTheBound(benchmark::State& state, BoundFile kind) {
    const QString folder = tarvexbench::BoundFolder(kind);
    if (folder.isEmpty()) {
        state.SkipWithError("the invoice at the bound was not made");
        return;
    }
    const QString path = tarvexbench::BoundFilePath(folder);
    double loadMs = 0, loadCpuMs = 0, readMs = 0, carefulCpuMs = 0, peakMb = 0;
    for (auto _ : state) {
        const auto read = tarvexbench::RunChild(QStringLiteral("read"), path);
        const auto careful = tarvexbench::RunChild(QStringLiteral("careful"), path);
        const auto load = tarvexbench::RunChild(QStringLiteral("load"), folder);
        for (const auto* measure : {&read, &careful, &load})
            if (!measure->ok) {
                state.SkipWithError(qPrintable(measure->error));
                return;
            }
        state.SetIterationTime(load.ms / 1000.0);
        loadMs += load.ms;
        loadCpuMs += load.otherMs;
        readMs += read.ms;
        carefulCpuMs += careful.otherMs;
        peakMb = std::max(peakMb, load.peakMb);
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["load_cpu_ms"] = loadCpuMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["careful_cpu_ms"] = carefulCpuMs / n;
    state.counters["load_per_read"] = loadMs / readMs;
    state.counters["load_per_careful"] = loadCpuMs / carefulCpuMs;
    state.counters["peak_mb"] = peakMb;
    state.counters["file_mb"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK_CAPTURE(BM_LoadInvoiceAtTheBound, built, BoundFile::Built)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadInvoiceAtTheBound, longest_names, BoundFile::LongestNames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bound-child") == 0) {
        const QString argument = QString::fromLocal8Bit(argv[3]);
        if (std::strcmp(argv[2], "read") == 0) return tarvexbench::ChildPlainRead(argument);
        if (std::strcmp(argv[2], "load") == 0) return tarvexbench::ChildStoreLoad(argument);
        if (std::strcmp(argv[2], "careful") == 0) return tarvexbench::ChildCarefulRead(argument);
        return tarvexbench::ChildError("unknown measure");
    }
    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--make-bound-file") == 0) {
        // The invoice at the bound written into a data folder, to load it by hand.
        OrblySetDataFolder(QString::fromLocal8Bit(argv[3]));
        const bool longest = std::strcmp(argv[2], "longest_names") == 0;
        return tarvexbench::WriteBoundInvoice(longest ? BoundFile::LongestNames : BoundFile::Built)
                   ? 0
                   : 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
