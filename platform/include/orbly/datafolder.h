#pragma once

#include <QString>

// Where the phone-line file, the invoice files and the dialer's call file live.
// By default this is the per-user data folder shared by both programs
// (<generic data location>/Halvorix/Orbly); tests and tools may point it at a
// folder of their own. Set it before any handler loads or saves.
void OrblySetDataFolder(const QString& folder);  // empty: back to the default
QString OrblyDataFolder();

// A file of the data folder that could not be written: what it holds (an invoice's
// name; empty for the phone lines), its path and the system's reason.
struct OrblyFileFailure {
    QString what;
    QString path;
    QString reason;
};
