#pragma once

#include <QByteArray>
#include <QString>

// The largest file the programs read: far above anything they write or ship (an
// invoice of 100,000 calls is some 30 MB, the texts and help pages are kilobytes), so
// a larger file is none of theirs and is refused before it fills the memory.
constexpr qint64 kOrblyMaxFileBytes = 64LL * 1024 * 1024;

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
