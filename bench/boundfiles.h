#pragma once
// The measures of a fresh process that the benchmarks at the call bound share, over a data
// folder holding one invoice at the bound (a user's built invoice, or the one with the
// longest names: tarvextestsupport/boundinvoice.h).
// A benchmark runs each measure in a new process (this program started again with
// --bound-child), so no load reuses memory an earlier one touched.
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "tarvextestsupport/boundinvoice.h"

namespace tarvexbench {

// The invoice itself is the tests' (tarvextestsupport/boundinvoice.h).
using tarvex::BoundFile;
using tarvex::WriteBoundInvoice;

// The data folder holding one invoice at the bound, made once a run.
inline QString BoundFolder(BoundFile kind) {
    static std::map<BoundFile, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[kind];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QString before = OrblyDataFolder();
        OrblySetDataFolder(folder->path());
        const bool written = WriteBoundInvoice(kind);
        OrblySetDataFolder(before);
        if (!written) return QString();
    }
    return folder->path();
}

inline QString BoundFilePath(const QString& folder) {
    return folder + QStringLiteral("/invoice-0001.json");
}

// Peak resident memory of this process so far, in MB (VmHWM).
inline double PeakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// What a child process measured: milliseconds and its peak memory.
struct ChildMeasure {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
    double otherMs = 0;  // a second time when the measure has one
    QString error;
};

// Runs this program again as `--bound-child <what> <argument>` and reads the line it
// prints: "<ms> <peak MB> [<other ms>]" or "error <words>".
inline ChildMeasure RunChild(const QString& what, const QString& argument) {
    ChildMeasure measure;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--bound-child"), what, argument});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit) {
        measure.error = QStringLiteral("the child process did not end");
        return measure;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() >= 2 && words.first() != "error") {
        measure.ms = words.at(0).toDouble(&measure.ok);
        measure.peakMb = words.at(1).toDouble();
        if (words.size() > 2) measure.otherMs = words.at(2).toDouble();
    } else {
        measure.error = QString::fromUtf8(words.join(' '));
    }
    return measure;
}

// The child's answer.
inline int ChildAnswer(double ms, double otherMs = 0) {
    std::printf("%.3f %.1f %.3f\n", ms, PeakMemoryMb(), otherMs);
    return 0;
}
inline int ChildError(const char* words) {
    std::printf("error %s\n", words);
    return 1;
}

// A plain read of the file's bytes into new memory, as a program reads a file whole.
inline int ChildPlainRead(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ChildError("cannot open the file");
    const qint64 size = file.size();
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(size)]);
    if (file.read(bytes.get(), size) != size) return ChildError("short read");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    volatile char sum = 0;
    for (qint64 i = 0; i < size; i += 4096) sum = static_cast<char>(sum + bytes[size_t(i)]);
    return ChildAnswer(ms);
}

// The store's load of the data folder (the invoice handler's Load).
inline int ChildStoreLoad(const QString& folder) {
    OrblySetDataFolder(folder);
    QElapsedTimer clock;
    clock.start();
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    const int loaded = invoices.Load(failed);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (loaded != 1 || invoices.ElementAt(0).GetNumberOfGeneratedCalls() != 199980)
        return ChildError("the invoice did not load whole");
    return ChildAnswer(ms);
}

}  // namespace tarvexbench
