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
#include <cerrno>

#include "storage.h"

using namespace orbly_detail;

// The call file: a first line "CALDERIN-CALLS <version>", then one call a line
// as a compact JSON object. Writers append under an exclusive lock, readers
// read under a shared one.

namespace {

const QByteArray kHeaderWord = QByteArrayLiteral("CALDERIN-CALLS ");

QByteArray HeaderLine() {
    return kHeaderWord + QByteArray::number(kFormatVersion) + '\n';
}

// Holds an open descriptor and its lock until it goes out of scope.
class LockedFile {
public:
    LockedFile(const QString& path, int flags, int lockKind) {
        m_fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_openErrno = errno;
            return;
        }
        int r;
        do r = ::flock(m_fd, lockKind);
        while (r != 0 && errno == EINTR);
        m_locked = r == 0;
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
    int openErrno() const { return m_openErrno; }

private:
    int m_fd = -1;
    int m_openErrno = 0;
    bool m_locked = false;
};

bool ReadAll(int fd, QByteArray& out) {
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, n);
    }
}

// Version of a header line, 0 when the line is no header.
int HeaderVersion(const QByteArray& line) {
    if (!line.startsWith(kHeaderWord)) return 0;
    bool ok = false;
    const int version = line.mid(kHeaderWord.size()).trimmed().toInt(&ok);
    return ok && version > 0 ? version : 0;
}

// Parses the file's bytes; complete lines only. Bad lines are skipped.
int ParseCallFile(const QByteArray& bytes, CTarvexCallDetailHandler& calls) {
    calls.RemoveAll();
    if (bytes.isEmpty()) return 0;  // created, nothing recorded yet
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (headerEnd < 0)
        return HeaderLine().startsWith(bytes)
                   ? 0
                   : CTarvexImport::ErrNotCallFile;  // a header cut short
    const int version = HeaderVersion(bytes.left(headerEnd));
    if (version == 0) return CTarvexImport::ErrNotCallFile;
    if (version > kFormatVersion) return CTarvexImport::ErrNewerFormat;
    qsizetype start = headerEnd + 1;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) break;  // no line end: a record cut short, never a whole one
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(start, end - start), &error);
        CTarvexCallDetail call;
        if (error.error == QJsonParseError::NoError && doc.isObject() &&
            CallFromJson(doc.object(), call))
            calls.Add(call);
        start = end + 1;
    }
    return 0;
}

int ReadCallFile(const QString& path, CTarvexCallDetailHandler& calls) {
    LockedFile file(path, O_RDONLY, LOCK_SH);
    if (file.fd() < 0)
        return file.openErrno() == ENOENT ? CTarvexImport::ErrNoFile : CTarvexImport::ErrOpen;
    if (!file.locked()) return CTarvexImport::ErrLock;
    QByteArray bytes;
    if (!ReadAll(file.fd(), bytes)) return CTarvexImport::ErrRead;
    return ParseCallFile(bytes, calls);
}

}  // namespace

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
                               const QString& path) {
    if (source != CalderinSourceName()) return ErrUnknownSource;
    CTarvexCallDetailHandler read;
    const int r = ReadCallFile(path.isEmpty() ? DefaultCallFilePath() : path, read);
    if (r < 0) return r;
    calls.Append(read);
    return read.GetSize();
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
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return 0;
    LockedFile file(path, O_RDWR | O_CREAT | O_APPEND, LOCK_EX);
    if (file.fd() < 0 || !file.locked()) return 0;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return 0;
    QByteArray out;
    if (st.st_size < HeaderLine().size()) {
        // New, or only a header cut short by a crash: start the file afresh.
        QByteArray head;
        if (!ReadAll(file.fd(), head)) return 0;
        if (!HeaderLine().startsWith(head)) return 0;  // some other file: leave it alone
        if (::ftruncate(file.fd(), 0) != 0) return 0;
        out = HeaderLine();
    } else {
        char first[64] = {};
        const ssize_t n = ::pread(file.fd(), first, sizeof first - 1, 0);
        const QByteArray firstLine =
            QByteArray(first, n > 0 ? static_cast<int>(n) : 0).split('\n').value(0);
        const int version = HeaderVersion(firstLine);
        if (version == 0 || version > kFormatVersion) return 0;  // not ours to write into
        char last = '\n';
        if (::pread(file.fd(), &last, 1, st.st_size - 1) != 1) return 0;
        if (last != '\n')
            out = "\n";  // close a line left half-written, so this record stands alone
    }
    out += QJsonDocument(CallToJson(call)).toJson(QJsonDocument::Compact);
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
        default:
            break;
    }
    if (code >= 0) return QString();
    return QStringLiteral("The calls could not be imported (error %1).").arg(code);
}
