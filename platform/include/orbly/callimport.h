#pragma once

#include <orbly/calldetail.h>
#include <orbly/generator.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

// Calls recorded by other programs. The one source is the dialer, "Calderin!",
// whose call file the dialer appends to (ExportCalderinCalls) while the main
// program may read it (ImportCalls, ImportCalderinCalls): both sides take a
// lock on the file, and a record is one line written at once, so a reader
// never sees half a record. A line left half-written by a crash is skipped.
// Neither side waits long for the lock: when another program holds the file
// locked for LockWait() milliseconds (2 s), the export fails and an import
// answers ErrLock.
//
// Results: ImportCalls answers the number of calls read (>= 0) or a negative
// code; ImportCalderinCalls answers 0 on success or a negative code;
// ExportCalderinCalls answers nonzero on success. GetErrorMessage has a text
// for every negative code.
class CTarvexImport {
public:
    enum Error {
        ErrUnknownSource = -1,
        ErrNoFile = -2,
        ErrOpen = -3,
        ErrLock = -4,
        ErrRead = -5,
        ErrNotCallFile = -6,
        ErrNewerFormat = -7,
        ErrNotAFile = -8,  // a folder, a pipe or a device in the call file's place
        ErrTooLarge = -9,  // no longer answered: a call file of any size is read whole
    };

    CTarvexImport() = default;
    virtual ~CTarvexImport() = default;

    // Names of the programs calls can be imported from; answers their number.
    int GetImportFromTypeList(QStringList& names) const;
    int HasSingleFile(const QString& source) const;  // nonzero: one known file
    // Appends the source's calls to `calls`; an empty path reads the source's own
    // file. Answers the number of calls read, or a negative code (calls untouched).
    // unreadable (may be null): the records that could not be read (damaged, or longer
    // than any the dialer writes). A stop request (may be null) ends the reading early
    // with the calls read so far. progress (may be empty) is told the bytes of the file
    // read of its size, every kCallProgressStep calls and once the whole file is read.
    int ImportCalls(CTarvexCallDetailHandler& calls, const QString& source,
                    const QString& path = QString(), int* unreadable = nullptr,
                    const std::atomic<bool>* stop = nullptr, const CallProgress& progress = {});
    // A part of the calls read, handed on as it is read; false ends the reading.
    using CallPart = std::function<bool(CTarvexCallDetailHandler& part)>;
    // ImportCalls a part at a time: every part of at most kCallProgressStep calls goes to
    // `take` as soon as it is read, so that a reader keeps only the calls it wants, however
    // long the file. Answers the number of calls read (up to where `take` ended it), or a
    // negative code (the parts handed before are then to be forgotten). progress is told
    // the bytes read after each part was taken.
    int ImportCallsInParts(const CallPart& take, const QString& source,
                           const QString& path = QString(), int* unreadable = nullptr,
                           const std::atomic<bool>* stop = nullptr,
                           const CallProgress& progress = {});
    QString GetErrorMessage(int code) const;
    QString GetDefaultPath(const QString& source) const;  // folder of the source's file
    QString GetDefaultFile(const QString& source) const;  // its file name
    QString GetDefaultExt(const QString& source) const;   // its extension, no dot

    // The dialer's side. An empty path (or nullptr) means the default call file.
    int ExportCalderinCalls(const CTarvexCallDetail& call, const QString& path = QString());
    int ExportCalderinCalls(const CTarvexCallDetail& call, std::nullptr_t) {
        return ExportCalderinCalls(call, QString());
    }
    // Replaces `calls` with every recorded call. A missing call file means no
    // call was recorded yet: 0 and an empty list.
    int ImportCalderinCalls(CTarvexCallDetailHandler& calls, const QString& path = QString());
    int ImportCalderinCalls(CTarvexCallDetailHandler& calls, std::nullptr_t) {
        return ImportCalderinCalls(calls, QString());
    }

    static QString CalderinSourceName() { return QStringLiteral("Calderin!"); }
    static QString DefaultCallFilePath();

    // How long an export or import tries for the call file's lock, in milliseconds, for
    // every CTarvexImport of the process (tests shorten it).
    static constexpr int kDefaultLockWait = 2000;
    static int LockWait();
    static void SetLockWait(int milliseconds);
};

// Reads the dialer's call file a part at a time, for a reader that shows calls as they
// come. Open takes the lock only while it takes the file's size and checks the header;
// the calls are then read in the file's order without holding it.
class CCalderinCallReader {
public:
    // An empty path reads the default call file.
    explicit CCalderinCallReader(const QString& path = QString());
    ~CCalderinCallReader();
    CCalderinCallReader(const CCalderinCallReader&) = delete;
    CCalderinCallReader& operator=(const CCalderinCallReader&) = delete;

    // 0, or a negative code of CTarvexImport: ErrNoFile when the dialer has recorded
    // nothing yet. An empty file, or one with only a header cut short, holds no call: 0,
    // and Read finds none.
    int Open();
    // Appends up to `most` more calls to `calls`; answers their number, 0 when there are
    // no more, or ErrRead (the calls appended before stay). A stop request (may be null),
    // looked at before each chunk of the file is read, ends the read at once with what it
    // has, even inside a record too long to be one; a later Read goes on from there.
    int Read(CTarvexCallDetailHandler& calls, int most, const std::atomic<bool>* stop = nullptr);
    // The whole records read so far that hold no call (damaged, or longer than any record
    // the dialer writes). A last line cut short is not counted: it may still be written.
    int Unreadable() const { return m_unreadable; }
    // How far through the file the reading has come: the bytes taken of its size when
    // opened (the whole size once every call has been read).
    qint64 Taken() const { return m_taken; }
    qint64 Size() const { return m_size; }

private:
    struct State;
    QString m_path;
    std::unique_ptr<State> m_state;
    int m_unreadable = 0;
    qint64 m_taken = 0, m_size = 0;
};
