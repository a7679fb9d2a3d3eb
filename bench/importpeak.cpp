// An import of the dialer's call file as the entry screen's worker reads it, into the empty
// rough estimate "Office import" of the walk's data folder (made by boundwalk), through the
// store's reading, the real rating service and the program's shares of the bar. Prints the
// import's time, how long the bar stood still at most (and where), what it read and added,
// and the process's peak memory. Run it under /usr/bin/time -v for the peak as the system
// counts it.
//
//   importpeak <data folder> <call file>
#include <orbly/callimport.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <clocale>
#include <cstdio>

#include "tarvexcore/entryediting.h"
#include "tarvexcore/importcalls.h"

namespace {

// The process's peak resident size in kB (VmHWM), or -1.
long PeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 3) {
        std::fprintf(stderr, "usage: importpeak <data folder> <call file>\n");
        return 2;
    }
    OrblySetDataFolder(QString::fromLocal8Bit(argv[1]));
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    invoices.Load(failed);
    const int index = invoices.Find(QStringLiteral("Office import"));
    if (index < 0) {
        std::fprintf(stderr, "importpeak: no invoice 'Office import' in %s\n", argv[1]);
        return 1;
    }
    const long loaded = PeakKilobytes();
    tarvex::EntryEditing editing;
    editing.TakeOver(&invoices.ElementAt(index));
    const tarvex::ImportRequest request = editing.ImportRequestFor(
        CTarvexImport::CalderinSourceName(), QString::fromLocal8Bit(argv[2]),
        QStringLiteral("Office"), QDate());

    QElapsedTimer clock;
    qint64 lastMoved = 0, longestStill = 0;
    int percent = -1, stillAt = 0;
    tarvex::ServiceImportRating rating;
    clock.start();
    const tarvex::ImportRead read = tarvex::ReadRecordedCalls(
        tarvex::CallSources::Get(), request, rating, [&](qint64 done, qint64 total) {
            const int now = total > 0 ? int(done * 100 / total) : 0;
            if (now == percent) return;
            const qint64 at = clock.elapsed();
            if (at - lastMoved > longestStill) {
                longestStill = at - lastMoved;
                stillAt = percent;
            }
            lastMoved = at;
            percent = now;
        });
    const qint64 took = clock.elapsed();
    std::printf("import: %lld ms; the bar stood still at most %lld ms (at %d %%)\n",
                static_cast<long long>(took), static_cast<long long>(longestStill), stillAt);
    std::printf("read %d calls, %d matching, %d added, refused at the bound: %lld\n",
                read.outcome.read, read.matching, read.outcome.added,
                static_cast<long long>(read.outcome.wouldHold));
    std::printf("peak memory: %ld kB with the invoices loaded, %ld kB after the import\n", loaded,
                PeakKilobytes());
    return read.code < 0 ? 1 : 0;
}
