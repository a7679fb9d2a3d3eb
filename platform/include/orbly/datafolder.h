#pragma once

#include <QString>

// Where the phone-line file, the invoice files and the dialer's call file live.
// By default this is the per-user data folder shared by both programs
// (<generic data location>/Halvorix/Orbly); tests and tools may point it at a
// folder of their own. Set it before any handler loads or saves.
void OrblySetDataFolder(const QString& folder);  // empty: back to the default
QString OrblyDataFolder();

// Whether the file at path is a symbolic link to a file outside the data folder. Neither
// program writes through such a link: the main program's saves put a file of their own in
// its place, and the dialer records no call through it (and says why).
bool OrblyLinksOutOfDataFolder(const QString& path);

// A file of the data folder that could not be written: what it holds (an invoice's
// name; empty for the phone lines), its path and the system's reason.
struct OrblyFileFailure {
    QString what;
    QString path;
    QString reason;
    // The file would be larger than the readers take (kOrblyMaxFileBytes): trying again
    // writes nothing until what it holds is smaller.
    bool tooLarge = false;
};

// A file of the data folder that another program changed after it was read or written
// here, put aside before it was saved over: what it holds (an invoice's name), its path
// and the path it was kept under.
struct OrblyKeptFile {
    QString what;
    QString path;
    QString keptAs;
};

// The one writer of a data folder: an exclusive lock on the folder itself (no file
// is added to it), held while the object lives (and dropped by the system when the
// process ends), so that two copies of the main program never both write one folder,
// whatever runtime folder or session each was started from. The dialer appends to
// its call file under a lock of its own and does not take this one.
class OrblyDataFolderLock {
public:
    enum Result { Taken, InUse, Failed };
    OrblyDataFolderLock() = default;
    ~OrblyDataFolderLock();
    OrblyDataFolderLock(const OrblyDataFolderLock&) = delete;
    OrblyDataFolderLock& operator=(const OrblyDataFolderLock&) = delete;

    // Takes the lock of the current data folder (making the folder when it is
    // missing): Taken, InUse when another holds it, Failed when the folder could not
    // be made or opened (it is then of no use to anyone; its files say why).
    Result Acquire();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
