#pragma once
// The dialer's call file as the dialer leaves it, for the tests and the benchmarks that
// import from it. Widget-free (TarvexCoreTestSupport).
#include <orbly/calldetail.h>

#include <QString>
#include <functional>

namespace tarvex {

// Writes the call file at `path` afresh: its header, then one record a line for
// callAt(0) .. callAt(count - 1), written as it goes (a million calls never held at once).
// Every record is the dialer's record of callAt(0) with the number called, the start and
// the duration of its own call. False when the dialer's export or a write failed.
bool WriteDialerCallFile(const QString& path, qint64 count,
                         const std::function<CTarvexCallDetail(qint64)>& callAt);

}  // namespace tarvex
