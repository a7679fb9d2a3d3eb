#include <fcntl.h>
#include <orbly/callimport.h>
#include <orbly/datafolder.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "storage.h"

using namespace orbly_detail;

// The call file: a first line "CALDERIN-CALLS <version>", then one call a line
// as a compact JSON object. Writers append under an exclusive lock, readers
// read under a shared one.

namespace {

const QByteArray kHeaderWord = QByteArrayLiteral("CALDERIN-CALLS ");

std::atomic<int> g_lockWait{CTarvexImport::kDefaultLockWait};

QByteArray HeaderLine() {
    return kHeaderWord + QByteArray::number(kFormatVersion) + '\n';
}

// Takes the lock, trying again and again (after pauses growing from half a millisecond
// to five) until the wait is over: a program that holds the file locked for long makes
// the caller fail instead of hang.
bool TakeLock(int fd, int lockKind, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + wait;
    Clock::duration pause = std::chrono::microseconds(500);
    for (;;) {
        if (::flock(fd, lockKind | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        const Clock::time_point now = Clock::now();
        if (now >= end) return false;
        std::this_thread::sleep_for(std::min(pause, end - now));
        pause = std::min<Clock::duration>(2 * pause, std::chrono::milliseconds(5));
    }
}

// Holds an open descriptor and its lock until it goes out of scope.
class LockedFile {
public:
    LockedFile(const QString& path, int flags, int lockKind) {
        // Not blocking: a pipe in the file's place must not hold the program.
        m_fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_openErrno = errno;
            return;
        }
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            m_openErrno = 0;
            m_notAFile = true;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_size = st.st_size;
        m_locked = TakeLock(m_fd, lockKind, std::chrono::milliseconds(g_lockWait.load()));
    }
    ~LockedFile() {
        if (m_fd >= 0) {
            if (m_locked) ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return m_fd; }
    bool locked() const { return m_locked; }
    void Unlock() {
        if (m_locked) ::flock(m_fd, LOCK_UN);
        m_locked = false;
    }
    int openErrno() const { return m_openErrno; }
    bool notAFile() const { return m_notAFile; }
    qint64 size() const { return m_size; }

private:
    int m_fd = -1;
    int m_openErrno = 0;
    bool m_locked = false;
    bool m_notAFile = false;
    qint64 m_size = 0;
};

// What the start of a call file says about it. Reader and writer both judge a
// file by this one check of its first kHeaderLimit bytes, so the dialer never
// appends to a file that the main program would refuse.
constexpr qsizetype kHeaderLimit = 256;
enum class Header { Empty, Whole, NotCallFile, Newer };
struct HeaderCheck {
    Header header;
    qsizetype length;  // of the header line with its line end, when Whole
};

HeaderCheck CheckHeader(QByteArray start) {
    start.truncate(kHeaderLimit);
    const qsizetype end = start.indexOf('\n');
    if (end < 0)  // nothing yet, or a header cut short by a crash
        return {HeaderLine().startsWith(start) ? Header::Empty : Header::NotCallFile, 0};
    const QByteArray line = start.left(end);
    if (!line.startsWith(kHeaderWord)) return {Header::NotCallFile, 0};
    QByteArray digits = line.mid(kHeaderWord.size()).trimmed();
    if (digits.isEmpty() ||
        !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return {Header::NotCallFile, 0};
    while (digits.startsWith('0')) digits.remove(0, 1);
    if (digits.isEmpty()) return {Header::NotCallFile, 0};  // version 0
    // Any number of digits is a version; one beyond an int is surely newer.
    if (digits.size() > 9 || digits.toInt() > kFormatVersion) return {Header::Newer, 0};
    return {Header::Whole, end + 1};
}

// The longest record a call file holds: the dialer writes none longer, and the reader
// skips a longer line without keeping it in memory.
constexpr qsizetype kMaxRecordBytes = 64 * 1024;

// Reads every call of the file, record by record, handing each part of at most
// kCallProgressStep calls to `take` as it is read (false from it ends the reading);
// *unreadable (may be null): the records that hold no call. A stop request ends it with
// what it has. progress (may be empty) is told the bytes read of the file's size after each
// part has been taken, the last time when the whole file is read. The calls read, or a
// negative code.
int ReadCallFileInParts(const QString& path, const CTarvexImport::CallPart& take,
                        int* unreadable = nullptr, const std::atomic<bool>* stop = nullptr,
                        const CallProgress& progress = {}) {
    CCalderinCallReader reader(path);
    int r = reader.Open();
    int count = 0;
    qint64 told = -1;
    CTarvexCallDetailHandler part;
    while (r == 0 && !(stop && stop->load())) {
        part.RemoveAll();
        r = reader.Read(part, static_cast<int>(kCallProgressStep), stop);
        if (r < 0) break;
        count += r;
        const bool more = r > 0 && take(part);
        if (progress && reader.Taken() != told) progress(told = reader.Taken(), reader.Size());
        if (!more) break;
        r = 0;
    }
    if (r < 0) return r;
    if (unreadable) *unreadable = reader.Unreadable();
    return count;
}

// Reads every call of the file into `calls` (ReadCallFileInParts); untouched on failure.
int ReadCallFile(const QString& path, CTarvexCallDetailHandler& calls, int* unreadable = nullptr,
                 const std::atomic<bool>* stop = nullptr, const CallProgress& progress = {}) {
    CTarvexCallDetailHandler read;
    const int r = ReadCallFileInParts(
        path,
        [&read](CTarvexCallDetailHandler& part) {
            read.Append(part);
            return true;
        },
        unreadable, stop, progress);
    if (r < 0) return r;
    calls = read;
    return 0;
}

}  // namespace

// The reader reads the file record by record, so that a file of any size is read whole.
// The shared lock is held only while the file's size is taken: every record before that
// size was appended whole under the writer's lock, and a call file only grows.
struct CCalderinCallReader::State {
    explicit State(const QString& path) : file(path, O_RDONLY, LOCK_SH) {}
    LockedFile file;
    qint64 size = 0;
    qint64 offset = 0;      // of the next chunk in the file
    QByteArray chunk;       // the bytes read and not yet taken
    qsizetype from = 0;     // where the untaken bytes start in chunk
    QByteArray line;        // the record being read
    bool skipping = false;  // inside a line too long to be a record
};

CCalderinCallReader::CCalderinCallReader(const QString& path)
    : m_path(path.isEmpty() ? CTarvexImport::DefaultCallFilePath() : path) {}

CCalderinCallReader::~CCalderinCallReader() = default;

int CCalderinCallReader::Open() {
    m_state = std::make_unique<State>(m_path);
    LockedFile& file = m_state->file;
    int r = 0;
    if (file.notAFile())
        r = CTarvexImport::ErrNotAFile;
    else if (file.fd() < 0)
        r = file.openErrno() == ENOENT ? CTarvexImport::ErrNoFile : CTarvexImport::ErrOpen;
    else if (!file.locked())
        r = CTarvexImport::ErrLock;
    struct stat st {};
    if (r == 0 && ::fstat(file.fd(), &st) != 0) r = CTarvexImport::ErrRead;
    if (r != 0) {
        m_state.reset();
        return r;
    }
    m_state->size = st.st_size;
    m_size = st.st_size;
    file.Unlock();
    // The header: the first kHeaderLimit bytes at most.
    QByteArray start(static_cast<qsizetype>(std::min<qint64>(kHeaderLimit, m_state->size)),
                     Qt::Uninitialized);
    qsizetype have = 0;
    while (have < start.size()) {
        const ssize_t n =
            ::pread(file.fd(), start.data() + have, static_cast<size_t>(start.size() - have), have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_state.reset();
            return CTarvexImport::ErrRead;
        }
        if (n == 0) break;  // cut short since the size was taken
        have += n;
    }
    start.truncate(have);
    const HeaderCheck check = CheckHeader(start);
    if (check.header == Header::Whole) {
        m_state->offset = check.length;
        return 0;
    }
    m_state.reset();
    if (check.header == Header::Newer) return CTarvexImport::ErrNewerFormat;
    // Nothing yet, or a header cut short by a crash: no call recorded.
    if (check.header == Header::Empty && have < kHeaderLimit) return 0;
    return CTarvexImport::ErrNotCallFile;
}

int CCalderinCallReader::Read(CTarvexCallDetailHandler& calls, int most,
                              const std::atomic<bool>* stop) {
    if (!m_state) {
        m_taken = m_size;  // nothing more to read
        return 0;
    }
    State& s = *m_state;
    constexpr qsizetype kChunk = 1024 * 1024;
    int taken = 0;
    bool stopped = false;
    while (taken < most) {
        if (s.from >= s.chunk.size()) {
            if (s.offset >= s.size) break;
            stopped = stop && stop->load();
            if (stopped) break;
            s.chunk.resize(static_cast<qsizetype>(std::min<qint64>(kChunk, s.size - s.offset)));
            const ssize_t n =
                ::pread(s.file.fd(), s.chunk.data(), static_cast<size_t>(s.chunk.size()), s.offset);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                m_state.reset();
                return CTarvexImport::ErrRead;
            }
            s.chunk.truncate(n);
            s.from = 0;
            if (n == 0) {  // cut short since the size was taken
                s.offset = s.size;
                break;
            }
            s.offset += n;
        }
        const char* begin = s.chunk.constData() + s.from;
        const qsizetype rest = s.chunk.size() - s.from;
        const char* end = static_cast<const char*>(std::memchr(begin, '\n', rest));
        const qsizetype length = end ? end - begin : rest;
        if (!s.skipping) {
            if (s.line.size() + length > kMaxRecordBytes) {
                s.skipping = true;
                s.line.clear();
            } else {
                s.line.append(begin, length);
            }
        }
        s.from += length;
        if (!end) continue;  // the line goes on in the next chunk
        ++s.from;
        if (!s.skipping) {
            QJsonParseError error{};
            const QJsonDocument doc = orbly_detail::ParseJson(s.line, &error);
            CTarvexCallDetail call;
            if (error.error == QJsonParseError::NoError && doc.isObject() &&
                CallFromJson(doc.object(), call)) {
                calls.Add(call);
                ++taken;
            } else if (!s.line.trimmed().isEmpty()) {
                ++m_unreadable;
            }
        } else {
            ++m_unreadable;  // longer than any record
        }
        s.line.clear();
        s.skipping = false;
    }
    m_taken = s.offset - (s.chunk.size() - s.from);
    // A last line without its line end is a record cut short, never a whole one. A read
    // that was stopped may go on.
    if (taken == 0 && !stopped) m_state.reset();
    return taken;
}

int CTarvexImport::LockWait() {
    return g_lockWait.load();
}

void CTarvexImport::SetLockWait(int milliseconds) {
    g_lockWait.store(std::max(0, milliseconds));
}

QString CTarvexImport::DefaultCallFilePath() {
    return OrblyDataFolder() + QStringLiteral("/Calderin.calls");
}

int CTarvexImport::GetImportFromTypeList(QStringList& names) const {
    names = QStringList{CalderinSourceName()};
    return static_cast<int>(names.size());
}

int CTarvexImport::HasSingleFile(const QString& source) const {
    return source == CalderinSourceName() ? 1 : 0;
}

QString CTarvexImport::GetDefaultPath(const QString& source) const {
    return source == CalderinSourceName() ? QFileInfo(DefaultCallFilePath()).absolutePath()
                                          : QString();
}

QString CTarvexImport::GetDefaultFile(const QString& source) const {
    return source == CalderinSourceName() ? QFileInfo(DefaultCallFilePath()).fileName() : QString();
}

QString CTarvexImport::GetDefaultExt(const QString& source) const {
    return source == CalderinSourceName() ? QStringLiteral("calls") : QString();
}

int CTarvexImport::ImportCalls(CTarvexCallDetailHandler& calls, const QString& source,
                               const QString& path, int* unreadable, const std::atomic<bool>* stop,
                               const CallProgress& progress) {
    if (source != CalderinSourceName()) return ErrUnknownSource;
    CTarvexCallDetailHandler read;
    const int r = ReadCallFile(path.isEmpty() ? DefaultCallFilePath() : path, read, unreadable,
                               stop, progress);
    if (r < 0) return r;
    calls.Append(read);
    return read.GetSize();
}

int CTarvexImport::ImportCallsInParts(const CallPart& take, const QString& source,
                                      const QString& path, int* unreadable,
                                      const std::atomic<bool>* stop, const CallProgress& progress) {
    if (source != CalderinSourceName()) return ErrUnknownSource;
    return ReadCallFileInParts(path.isEmpty() ? DefaultCallFilePath() : path, take, unreadable,
                               stop, progress);
}

int CTarvexImport::ImportCalderinCalls(CTarvexCallDetailHandler& calls, const QString& path) {
    CTarvexCallDetailHandler read;
    const int r = ReadCallFile(path.isEmpty() ? DefaultCallFilePath() : path, read);
    if (r == ErrNoFile) {
        calls.RemoveAll();  // nothing recorded yet
        return 0;
    }
    if (r < 0) return r;
    calls = read;
    return 0;
}

int CTarvexImport::ExportCalderinCalls(const CTarvexCallDetail& call, const QString& givenPath) {
    const QString path = givenPath.isEmpty() ? DefaultCallFilePath() : givenPath;
    if (OrblyLinksOutOfDataFolder(path)) return 0;  // not written through
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return 0;
    LockedFile file(path, O_RDWR | O_CREAT | O_APPEND, LOCK_EX);
    if (file.fd() < 0 || !file.locked()) return 0;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return 0;
    // The start of the file, as much as the header check looks at.
    QByteArray start(kHeaderLimit, '\0');
    qsizetype have = 0;
    while (have < kHeaderLimit) {
        const ssize_t n =
            ::pread(file.fd(), start.data() + have, static_cast<size_t>(kHeaderLimit - have), have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) break;
        have += n;
    }
    start.truncate(have);
    QByteArray out;
    switch (CheckHeader(start).header) {
        case Header::NotCallFile:
        case Header::Newer:
            return 0;  // not ours to write into: leave it alone
        case Header::Empty:
            // New, or only a header cut short by a crash: start the file afresh.
            if (::ftruncate(file.fd(), 0) != 0) return 0;
            out = HeaderLine();
            break;
        case Header::Whole: {
            char last = '\n';
            if (::pread(file.fd(), &last, 1, st.st_size - 1) != 1) return 0;
            if (last != '\n')
                out = "\n";  // close a line left half-written, so this record stands alone
            break;
        }
    }
    const QByteArray record = CallJsonText(call);
    if (record.size() > kMaxRecordBytes) return 0;  // the reader would skip it
    out += record;
    out += '\n';
    return WriteAll(file.fd(), out) && ::fsync(file.fd()) == 0 ? 1 : 0;
}

QString CTarvexImport::GetErrorMessage(int code) const {
    switch (code) {
        case ErrUnknownSource:
            return QStringLiteral("Calls can only be imported from Calderin!.");
        case ErrNoFile:
            return QStringLiteral("The file containing the calls could not be found.");
        case ErrOpen:
            return QStringLiteral("The file containing the calls could not be opened.");
        case ErrLock:
            return QStringLiteral("The file containing the calls is in use and could not be read.");
        case ErrRead:
            return QStringLiteral("The file containing the calls could not be read.");
        case ErrNotCallFile:
            return QStringLiteral("The file is not a call file of Calderin!.");
        case ErrNewerFormat:
            return QStringLiteral(
                "The file containing the calls was written by a newer version of Calderin! and "
                "cannot be read.");
        case ErrNotAFile:
            return QStringLiteral(
                "The file containing the calls is not a file (a folder, a pipe or a device stands "
                "in its place) and cannot be read.");
        case ErrTooLarge:
            return QStringLiteral(
                       "The file containing the calls is larger than %1 MB, far larger than any "
                       "call "
                       "file of Calderin!, and cannot be read.")
                .arg(kOrblyMaxFileBytes / (1024 * 1024));
        default:
            break;
    }
    if (code >= 0) return QString();
    return QStringLiteral("The calls could not be imported (error %1).").arg(code);
}
