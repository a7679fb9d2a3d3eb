// What a process started by a test does with a signal, read from /proc/<pid>/status
// (Linux): a test waits until the program has set up its handler (or ignores the signal)
// before it sends one, instead of waiting a fixed time.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarvex {

// True when the line named field ("SigCgt:", "SigIgn:") of the process's status has the
// bit of signalNumber; false when the process or the line is not there.
inline bool ProcessSignalBit(qint64 pid, const char* field, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly)) return false;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(name)) continue;
        bool ok = false;
        const qulonglong mask = line.mid(name.size()).trimmed().toULongLong(&ok, 16);
        return ok && ((mask >> (signalNumber - 1)) & 1);
    }
    return false;
}

// The process has a handler of its own for the signal.
inline bool ProcessCatchesSignal(qint64 pid, int signalNumber) {
    return ProcessSignalBit(pid, "SigCgt:", signalNumber);
}

// The process ignores the signal.
inline bool ProcessIgnoresSignal(qint64 pid, int signalNumber) {
    return ProcessSignalBit(pid, "SigIgn:", signalNumber);
}

}  // namespace tarvex
