// The store's load of one invoice at the call bound, each load in a new process: a
// user's built invoice (about 36 MB) and the one with the longest names. Beside the
// load, the same process kind reads the file's bytes plainly; the counters are the
// load (load_ms), the plain read (read_ms), their ratio (load_per_read, target: at most
// 3), the peak memory of the loading process (peak_mb, target for the built invoice:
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
    double loadMs = 0, readMs = 0, peakMb = 0;
    for (auto _ : state) {
        const auto read = tarvexbench::RunChild(QStringLiteral("read"), path);
        const auto load = tarvexbench::RunChild(QStringLiteral("load"), folder);
        if (!read.ok || !load.ok) {
            state.SkipWithError(qPrintable(read.ok ? load.error : read.error));
            return;
        }
        state.SetIterationTime(load.ms / 1000.0);
        loadMs += load.ms;
        readMs += read.ms;
        peakMb = std::max(peakMb, load.peakMb);
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["load_per_read"] = loadMs / readMs;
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
