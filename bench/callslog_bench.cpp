// The dialer's calls log on a call file of 40,000 and of 400,000 calls: the time from the
// command to the dialog on show and painted (counter shown_ms; target: under 0.2 s
// whatever the file holds) and, as the benchmark's time, to every row in. Peak memory:
// run one size alone under /usr/bin/time -v (--benchmark_filter=CallsLog/400000).
#include <benchmark/benchmark.h>
#include <orbly/callimport.h>
#include <orbly/datafolder.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include "app/callslogdlg.h"
#include "qtbench.h"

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
    double shownMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        calderin::CCallsLogDlg log;
        log.Fill();
        log.show();
        const QImage painted = log.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        shownMs += double(clock.nsecsElapsed()) / 1e6;
        QEventLoop loop;
        QObject::connect(&log, &calderin::CCallsLogDlg::filled, &loop, &QEventLoop::quit);
        if (log.IsFilling()) loop.exec();
        if (log.Model()->rowCount() != calls) state.SkipWithError("not every call");
    }
    state.counters["shown_ms"] = benchmark::Counter(shownMs / double(state.iterations()));
    OrblySetDataFolder(QString());
}
BENCHMARK(BM_CallsLog)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
