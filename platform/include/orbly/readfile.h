#pragma once

#include <QByteArray>
#include <QString>

// The largest file the programs read, and the largest the store writes: what an invoice
// at the call bound (CTarvexGm::kMaxCalls, 200,000 calls) takes with the longest texts the
// rules accept, with room to spare. One stored call is at most about 600 bytes: some 200
// of keys, numbers and its time; its line's name, at most 64 characters (the name rule),
// each at most 3 bytes in UTF-8 (a quote or a backslash takes 2 once escaped, control
// characters are refused): 192; a plan name of the catalogue, a country of the country
// list and its two numbers, well under 64 bytes each. 200,000 such calls are about
// 120 MB. A larger file is none of the programs' and is refused before it fills the
// memory; only texts that no rule holds (a name longer than the rule, kept from an older
// file) can take an invoice past it, and the writer then refuses it and says so.
constexpr qint64 kOrblyMaxFileBytes = 128LL * 1024 * 1024;

// Why a file could not be read.
enum class OrblyFileRead {
    Read,
    Missing,   // no such file
    NotAFile,  // a folder, a pipe, a device or a socket in the file's place
    TooLarge,  // larger than kOrblyMaxFileBytes
    NoFolder,  // a file stands where a folder of its path should be
    Failed,    // the system refused to open or read it (permission, input/output)
};

// Reads a whole file when it is a regular file of at most kOrblyMaxFileBytes, without
// waiting on a pipe or reading a device. `why`, when given, receives the user's words
// for a refusal ("it is a folder, not a file", "Permission denied", ...).
OrblyFileRead OrblyReadFile(const QString& path, QByteArray& bytes, QString* why = nullptr);

// The same check without reading: Read when `path` is a regular file within the limit,
// Missing when there is none; a refusal's words go to `why` as above. For files that
// other code reads (the settings through QSettings).
OrblyFileRead OrblyCheckFile(const QString& path, QString* why = nullptr);
