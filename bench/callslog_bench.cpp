// The dialer's calls log on a call file of 40,000 and of 400,000 calls: the time from the
// command to the dialog on show and painted (counter shown_ms; target: under 0.2 s
// whatever the file holds), as the benchmark's time, to every row in, and the longest
// time the window's thread did not answer meanwhile (counter stall_ms, a 10 ms timer's
// longest gap; target: under 250 ms). Peak memory: run one size alone under
// /usr/bin/time -v (--benchmark_filter=CallsLog/400000).
#include <benchmark/benchmark.h>
#include <orbly/callimport.h>
#include <orbly/datafolder.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>

#include "app/callslogdlg.h"
#include "qtbench.h"
#include "stallwatch.h"

namespace {

// A call file of `count` calls to numbers counting up, written at once.
bool WriteCallFile(int count) {
    const QString path = CTarvexImport::DefaultCallFilePath();
    CTarvexCallDetail call;
    call.SetTnFrom("2012001234");
    call.SetTnTo("3105550000");
    call.SetUserPlan("AT&T One Rate Plus");
    call.SetTime(QDateTime(QDate(1998, 3, 4), QTime(10, 0)));
    call.SetDurationSec(95);
    call.SetAmount(1.25);
    if (!CTarvexImport().ExportCalderinCalls(call, path + ".one")) return false;
    QFile one(path + ".one");
    if (!one.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = one.readLine();
    const QByteArray record = one.readLine();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(header);
    for (int i = 0; i < count; ++i)
        file.write(QByteArray(record).replace("3105550000", QByteArray::number(3105550000LL + i)));
    return true;
}

void BM_CallsLog(benchmark::State& state) {
    const int calls = int(state.range(0));
    QTemporaryDir data;
    OrblySetDataFolder(data.path());
    if (!WriteCallFile(calls)) state.SkipWithError("no call file");
    double shownMs = 0, stallMs = 0;
    for (auto _ : state) {
        tarvexbench::StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        calderin::CCallsLogDlg log;
        log.Fill();
        log.show();
        const QImage painted = log.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        shownMs += double(clock.nsecsElapsed()) / 1e6;
        watch.Start();  // the dialog is up: the stalls of its filling
        QEventLoop loop;
        QObject::connect(&log, &calderin::CCallsLogDlg::filled, &loop, &QEventLoop::quit);
        if (log.IsFilling()) loop.exec();
        stallMs = std::max(stallMs, watch.Stop());
        if (log.Model()->rowCount() != calls) state.SkipWithError("not every call");
    }
    state.counters["shown_ms"] = benchmark::Counter(shownMs / double(state.iterations()));
    state.counters["stall_ms"] = benchmark::Counter(stallMs);
    OrblySetDataFolder(QString());
}
BENCHMARK(BM_CallsLog)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
