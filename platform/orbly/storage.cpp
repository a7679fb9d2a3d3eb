#include "storage.h"

#include <fcntl.h>
#include <orbly/datafolder.h>
#include <rapidjson/reader.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

QMutex g_folderMutex;
QString g_folder;

const char* const kDateFormat = "yyyy-MM-dd";
const char* const kTimeFormat = "yyyy-MM-ddTHH:mm:ss";

void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes what saves of this file cut short by a crash left behind: temporary
// files of processes that are gone (and of the plain "<file>.tmp" name).
// Those of running processes may still be written and are left alone.
void RemoveLeftovers(const QFileInfo& file) {
    const QString prefix = file.fileName() + QStringLiteral(".tmp");
    const QDir folder = file.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('-'));
        bool leftover = name == prefix;
        if (parts.size() == 3 && parts.at(0).isEmpty()) {
            bool isNumber = false;
            const qint64 pid = parts.at(1).toLongLong(&isNumber);
            leftover = isNumber && pid > 0 && pid <= INT_MAX &&
                       ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (leftover) QFile::remove(folder.filePath(name));
    }
}

bool IsString(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).isString();
}
bool IsNumber(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).isDouble();
}
QString Str(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
double Num(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toDouble();
}

// A whole non-negative number that fits in 32 bits.
bool IsCount(const QJsonObject& o, const char* key) {
    if (!IsNumber(o, key)) return false;
    const double v = Num(o, key);
    return v >= 0 && v <= 4294967295.0 && v == static_cast<double>(static_cast<qint64>(v));
}

// A whole number of a small range (codes such as the call type); the range is checked
// before the conversion, which outside it would be undefined.
bool SmallInt(double v) {
    return v >= -1000 && v <= 1000 && v == static_cast<double>(static_cast<int>(v));
}
bool IsSmallInt(const QJsonObject& o, const char* key) {
    return IsNumber(o, key) && SmallInt(Num(o, key));
}

// An amount as both readers take it: an amount of 0 is 0, whatever its sign ("-0.0" in a
// file reads as 0, as Qt's reader takes "-0" and the streaming reader took "-0.0").
double AmountRead(double v) {
    return v == 0.0 ? 0.0 : v;
}

bool IsTypeLetter(const QString& s) {
    return s == QLatin1String("R") || s == QLatin1String("B");
}

QString DateText(const QDate& d) {
    return d.isValid() ? d.toString(QLatin1String(kDateFormat)) : QString();
}

bool DateFromText(const QString& text, QDate& date) {
    if (text.isEmpty()) {
        date = QDate();
        return true;
    }
    date = QDate::fromString(text, QLatin1String(kDateFormat));
    return date.isValid();
}

// "yyyy-MM-ddTHH:mm:ss" of a call's local start (the format's fields read by hand: a
// file of many calls reads and writes many of them).
QString TimeText(const QDateTime& t) {
    if (!t.isValid()) return QString();
    const QDate d = t.date();
    const QTime c = t.time();
    if (d.year() < 0 || d.year() > 9999) return t.toString(QLatin1String(kTimeFormat));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(),
                  c.hour(), c.minute(), c.second());
    return QString::fromLatin1(text);
}

// The fields of TimeText's form (year, month, day, hour, minute, second); false for any
// other text.
template <typename Char>
bool TimeFields(const Char* text, qsizetype size, int (&fields)[6]) {
    static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
    if (size != 19) return false;
    int field = 0;
    std::fill(std::begin(fields), std::end(fields), 0);
    for (int i = 0; i < 19; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if (kShape[i] != 'd') {
            if (c != static_cast<char16_t>(kShape[i])) return false;
            ++field;
        } else if (c >= u'0' && c <= u'9') {
            fields[field] = fields[field] * 10 + (c - u'0');
        } else {
            return false;
        }
    }
    return true;
}

// Reads TimeText's form: date and time fields apart, so a time the current zone skips is
// still a time (CallLocalTime).
bool TimeFromText(const QString& text, QDateTime& time) {
    int f[6];
    if (!TimeFields(text.utf16(), text.size(), f)) return false;
    time = CallLocalTime(QDate(f[0], f[1], f[2]), QTime(f[3], f[4], f[5]));
    return time.isValid();
}

}  // namespace

namespace {

OrblyFileRead TooLarge(QString& why) {
    why = QStringLiteral("it is larger than %1 MB, far larger than any file of its kind")
              .arg(kOrblyMaxFileBytes / (1024 * 1024));
    return OrblyFileRead::TooLarge;
}

// What a file's status says of it, and the user's words for a refusal.
OrblyFileRead Classify(const struct stat& info, QString& why) {
    if (S_ISDIR(info.st_mode)) {
        why = QStringLiteral("it is a folder, not a file");
        return OrblyFileRead::NotAFile;
    }
    if (!S_ISREG(info.st_mode)) {
        why = QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)");
        return OrblyFileRead::NotAFile;
    }
    return info.st_size > kOrblyMaxFileBytes ? TooLarge(why) : OrblyFileRead::Read;
}

// Why a path could not be opened or looked at.
OrblyFileRead OpenFailure(int error, QString& why) {
    if (error == ENOTDIR) {
        why = QStringLiteral("a file stands where a folder of its path should be");
        return OrblyFileRead::NoFolder;
    }
    why = qt_error_string(error);
    return error == ENOENT ? OrblyFileRead::Missing : OrblyFileRead::Failed;
}

}  // namespace

OrblyFileRead OrblyCheckFile(const QString& path, QString* why) {
    QString text;
    struct stat info = {};
    const OrblyFileRead result = ::stat(QFile::encodeName(path).constData(), &info) != 0
                                     ? OpenFailure(errno, text)
                                     : Classify(info, text);
    if (why && result != OrblyFileRead::Read) *why = text;
    return result;
}

OrblyFileRead OrblyReadFile(const QString& path, QByteArray& bytes, QString* why) {
    bytes.clear();
    QString text;
    // Not blocking: a pipe in the file's place must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    OrblyFileRead result = fd < 0                    ? OpenFailure(errno, text)
                           : ::fstat(fd, &info) != 0 ? OpenFailure(errno, text)
                                                     : Classify(info, text);
    if (result == OrblyFileRead::Read) {
        bytes.reserve(static_cast<qsizetype>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = OpenFailure(errno, text);
                break;
            }
            if (n == 0) break;
            if (bytes.size() + n > kOrblyMaxFileBytes) {  // grew while read
                result = TooLarge(text);
                break;
            }
            bytes.append(buffer, n);
        }
    }
    if (fd >= 0) ::close(fd);
    if (result == OrblyFileRead::Read) return result;
    bytes.clear();
    if (why) *why = text;
    return result;
}

void OrblySetDataFolder(const QString& folder) {
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
}

QString OrblyDataFolder() {
    {
        QMutexLocker lock(&g_folderMutex);
        if (!g_folder.isEmpty()) return g_folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Halvorix/Orbly");
}

bool OrblyLinksOutOfDataFolder(const QString& path) {
    const QFileInfo link(path);
    if (!link.isSymLink()) return false;
    const QFileInfo target(link.symLinkTarget());
    const QString resolved =
        target.exists() ? target.canonicalFilePath() : QDir::cleanPath(target.absoluteFilePath());
    const QString folder = QFileInfo(OrblyDataFolder()).canonicalFilePath();
    return folder.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/'));
}

OrblyDataFolderLock::~OrblyDataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing drops the lock
}

OrblyDataFolderLock::Result OrblyDataFolderLock::Acquire() {
    if (m_fd >= 0) return Taken;
    const QString folder = OrblyDataFolder();
    if (!QDir().mkpath(folder)) return Failed;
    // The folder itself is locked: no file is added to the user's data.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const Result result = errno == EWOULDBLOCK ? InUse : Failed;
        ::close(fd);
        return result;
    }
    m_fd = fd;
    return Taken;
}

namespace orbly_detail {

bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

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

int WriteFileAtomically(const QString& path, const QByteArray& data) {
    // A file the readers would refuse is never written, over a good one least of all. No
    // file of the store is empty: an empty text is what InvoiceCodec::ToBytes answers for
    // an invoice past the limit.
    if (data.isEmpty() || data.size() > kOrblyMaxFileBytes) return EFBIG;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder)) return errno != 0 && errno != EEXIST ? errno : ENOTDIR;
    // A name of this save's own, so that two writers of one file never write
    // into one temporary file: "<file>.tmp-<process id>-<count>".
    static std::atomic<unsigned> count{0};
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tempName = QFile::encodeName(
            path + QStringLiteral(".tmp-%1-%2").arg(::getpid()).arg(count.fetch_add(1)));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = WriteAll(fd, data) ? 0 : errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempName.constData());
        return error;
    }
    SyncFolder(folder);
    RemoveLeftovers(info);
    return 0;
}

OrblyFileFailure WriteFailure(const QString& what, const QString& path, int error) {
    OrblyFileFailure failure{what, QDir::toNativeSeparators(path), qt_error_string(error)};
    if (error == EFBIG) {
        failure.reason = QStringLiteral(
                             "it would be larger than %1 MB, more than Tarvex!Ovra "
                             "can read back, so the file keeps its last saved "
                             "contents")
                             .arg(kOrblyMaxFileBytes / (1024 * 1024));
        failure.tooLarge = true;
    }
    return failure;
}

bool WriteNewFile(const QString& path, const QByteArray& data) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        return false;
    }
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

QJsonDocument ParseJson(const QByteArray& bytes, QJsonParseError* error) {
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    // The first mark past the document's own (which the readers skip).
    const qsizetype first = bytes.indexOf(kMark, bytes.startsWith(kMark) ? 3 : 0);
    if (first < 0) return QJsonDocument::fromJson(bytes, error);
    // Only a text holds one in a document Qt's reader takes; anywhere else it stays an
    // error as an escape.
    QByteArray escaped = bytes.left(first);
    for (qsizetype from = first;;) {
        const qsizetype at = bytes.indexOf(kMark, from);
        if (at < 0) {
            escaped.append(bytes.constData() + from, bytes.size() - from);
            break;
        }
        escaped.append(bytes.constData() + from, at - from);
        // After a backslash that escapes it the mark is an error as it stands.
        qsizetype backslashes = 0;
        while (at - backslashes > 0 && bytes.at(at - backslashes - 1) == '\\') ++backslashes;
        escaped.append(backslashes % 2 ? QByteArrayView(kMark) : QByteArrayView("\\ufeff"));
        from = at + 3;
    }
    return QJsonDocument::fromJson(escaped, error);
}

QString TextOfUtf8(const char* text, qsizetype length) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text, length));
}

JsonFile ReadJsonFile(const QString& path, const char* kind, QJsonObject& root, QString* why) {
    QByteArray bytes;
    switch (OrblyReadFile(path, bytes, why)) {
        case OrblyFileRead::Read:
            break;
        case OrblyFileRead::Missing:
            return JsonFile::Missing;
        default:
            return JsonFile::Unreadable;
    }
    QJsonParseError error{};
    const QJsonDocument doc = ParseJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return JsonFile::Damaged;
    root = doc.object();
    if (Str(root, "format") != QLatin1String(kind) || !IsNumber(root, "version"))
        return JsonFile::Damaged;
    if (Num(root, "version") > kFormatVersion) return JsonFile::Newer;
    return IsCount(root, "version") && Num(root, "version") >= 1 ? JsonFile::Read
                                                                 : JsonFile::Damaged;
}

QString JsonFileProblem(JsonFile result, const QString& why) {
    switch (result) {
        case JsonFile::Newer:
            return QStringLiteral("it was written by a newer version of Tarvex!Ovra");
        case JsonFile::Unreadable:
            return why;
        default:
            return QStringLiteral("it is damaged");
    }
}

QString MoveToFreeName(const QString& path, const QString& base, int& error) {
    const QByteArray from = QFile::encodeName(path);
    error = 0;
    for (int n = 1; n <= 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QByteArray to = QFile::encodeName(name);
        int result =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without that kind of rename: a second name, then the old one
            // removed, which never replaces anything either.
            result = ::link(from.constData(), to.constData());
            if (result == 0) ::unlink(from.constData());
        }
        if (result == 0) {
            SyncFolder(QFileInfo(path).absolutePath());
            return name;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            error = errno;
            return QString();
        }
    }
    error = EEXIST;
    return QString();
}

QByteArray JsonFileBytes(const char* kind, QJsonObject root) {
    root.insert(QStringLiteral("format"), QLatin1String(kind));
    root.insert(QStringLiteral("version"), kFormatVersion);
    // Compact: an invoice of many calls stays well within what the readers take.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QJsonObject PhoneToJson(const CTarvexPhone& phone) {
    QJsonObject o;
    o.insert(QStringLiteral("name"), phone.GetName());
    o.insert(QStringLiteral("number"), phone.GetNumber());
    o.insert(QStringLiteral("type"), QString(QLatin1Char(phone.GetType())));
    o.insert(QStringLiteral("plan"), phone.GetPlanName());
    return o;
}

bool PhoneFromJson(const QJsonObject& o, CTarvexPhone& phone) {
    if (!IsString(o, "name") || !IsString(o, "number") || !IsString(o, "plan") ||
        !IsTypeLetter(Str(o, "type")))
        return false;
    phone = CTarvexPhone(Str(o, "name"), Str(o, "number"), Str(o, "type").at(0).toLatin1(),
                         Str(o, "plan"));
    return true;
}

namespace {

// A JSON string as Qt writes it: printable ASCII as it is, anything else through Qt's own
// writer, so every text reads back exactly.
void AppendJsonString(QByteArray& out, const QString& text) {
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') &&
               c != QLatin1Char('\\');
    });
    if (plain) {
        out += '"';
        out += text.toLatin1();
        out += '"';
        return;
    }
    const QByteArray one = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    out.append(one.constData() + 1, one.size() - 2);  // without the brackets
}

void AppendJsonNumber(QByteArray& out, double value) {
    if (std::isfinite(value)) {
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);  // exact
        return;
    }
    const QByteArray one = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out.append(one.constData() + 1, one.size() - 2);
}

// The texts of the last call written, each with its JSON text: the calls of an invoice
// share their line, plan, numbers and country, which are then written without encoding.
class CallTexts {
public:
    void Append(QByteArray& out, int slot, const QString& text) {
        Slot& s = m_slots[slot];
        if (!s.made || text != s.text) {
            s.text = text;
            s.json.clear();
            AppendJsonString(s.json, text);
            s.made = true;
        }
        out += s.json;
    }

private:
    struct Slot {
        QString text;
        QByteArray json;
        bool made = false;
    };
    Slot m_slots[5];
};

void AppendWhole(QByteArray& out, qint64 value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// Written by hand, not through a QJsonObject: an invoice holds up to 200,000 calls.
// The keys in Qt's order, the values as Qt writes them.
void AppendCallJson(QByteArray& out, const CTarvexCallDetail& call, CallTexts& texts) {
    out += "{\"amount\":";
    AppendJsonNumber(out, call.GetAmount());
    out += ",\"busres\":";
    const char busRes = call.GetBusResInd();
    if (busRes >= 0x20 && busRes < 0x7f && busRes != '"' && busRes != '\\') {
        const char text[] = {'"', busRes, '"'};
        out.append(text, 3);
    } else {
        AppendJsonString(out, QString(QLatin1Char(busRes)));
    }
    out += ",\"country\":";
    texts.Append(out, 0, call.GetCountry());
    out += ",\"from\":";
    texts.Append(out, 1, call.GetTnFrom());
    out += ",\"line\":";
    texts.Append(out, 2, call.GetCallName());
    out += ",\"perMonth\":";
    AppendWhole(out, call.GetEstimateNumOfCalls());
    out += ",\"plan\":";
    texts.Append(out, 3, call.GetUserPlan());
    // Only an estimate row made of recorded calls has keys; a copy that does not know
    // them reads the row without them.
    if (!call.GetRecordedCalls().isEmpty()) {
        out += ",\"recorded\":[";
        for (qsizetype i = 0; i < call.GetRecordedCalls().size(); ++i) {
            if (i > 0) out += ',';
            AppendJsonString(out, call.GetRecordedCalls().at(i));
        }
        out += ']';
    }
    out += ",\"seconds\":";
    AppendWhole(out, call.GetDurationSec());
    // Local civil date and time, so a change of time zone rules moves nothing.
    out += ",\"time\":";
    const QDateTime time = call.GetTime();
    const QDate d = time.date();
    if (time.isValid() && d.year() >= 0 && d.year() <= 9999) {
        const QTime c = time.time();
        char text[32];
        const int n = std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d\"",
                                    d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
        out.append(text, n);
    } else {
        AppendJsonString(out, TimeText(time));
    }
    out += ",\"to\":";
    texts.Append(out, 4, call.GetTnTo());
    out += ",\"type\":";
    AppendWhole(out, call.GetCallType());
    // Only a call without a price carries the mark, so every other call is written as
    // before; a copy that does not know the mark ignores it and reads the amount.
    if (call.IsUnpriced()) out += ",\"unpriced\":true";
    out += '}';
}

}  // namespace

QByteArray CallJsonText(const CTarvexCallDetail& call) {
    QByteArray out;
    out.reserve(256);
    CallTexts texts;
    AppendCallJson(out, call, texts);
    return out;
}

bool CallFromJson(const QJsonObject& o, CTarvexCallDetail& call) {
    for (const char* key : {"from", "to", "country", "line", "plan", "time"})
        if (!IsString(o, key)) return false;
    if (!IsSmallInt(o, "type") || !IsTypeLetter(Str(o, "busres")) || !IsCount(o, "seconds") ||
        !IsCount(o, "perMonth") || !IsNumber(o, "amount"))
        return false;
    const QJsonValue unpriced = o.value(QStringLiteral("unpriced"));
    if (!unpriced.isUndefined() && !unpriced.isBool()) return false;
    QStringList recorded;
    if (const QJsonValue keys = o.value(QStringLiteral("recorded")); !keys.isUndefined()) {
        if (!keys.isArray()) return false;
        for (const QJsonValue key : keys.toArray()) {
            if (!key.isString()) return false;
            recorded.append(key.toString());
        }
    }
    QDateTime time;
    const QString timeText = Str(o, "time");
    if (!timeText.isEmpty()) {
        // Date and time fields apart: a time the current zone skips is still a time.
        if (!TimeFromText(timeText, time)) return false;
    }
    CTarvexCallDetail c;
    c.SetTnFrom(Str(o, "from"));
    c.SetTnTo(Str(o, "to"));
    c.SetCallType(static_cast<int>(Num(o, "type")));
    c.SetCountry(Str(o, "country"));
    c.SetBusResInd(Str(o, "busres").at(0).toLatin1());
    c.SetCallName(Str(o, "line"));
    c.SetUserPlan(Str(o, "plan"));
    c.SetTime(time);
    c.SetDurationSec(static_cast<unsigned>(Num(o, "seconds")));
    c.SetEstimateNumOfCalls(static_cast<unsigned>(Num(o, "perMonth")));
    c.SetAmount(AmountRead(Num(o, "amount")));
    c.SetUnpriced(unpriced.toBool(false));
    c.SetRecordedCalls(recorded);
    call = c;
    return true;
}

QString PhoneFilePath() {
    return OrblyDataFolder() + QStringLiteral("/phones.json");
}

QString InvoiceFilePath(unsigned number) {
    return OrblyDataFolder() +
           QStringLiteral("/invoice-%1.json").arg(number, 4, 10, QLatin1Char('0'));
}

}  // namespace orbly_detail

namespace {

bool CallsFromJson(const QJsonValue& value, CTarvexCallDetailHandler& calls) {
    if (!value.isArray()) return false;
    CTarvexCallDetailHandler result;
    for (const QJsonValue& v : value.toArray()) {
        CTarvexCallDetail c;
        if (!v.isObject() || !orbly_detail::CallFromJson(v.toObject(), c)) return false;
        result.Add(c);
    }
    calls = result;
    return true;
}

}  // namespace

namespace {
// The parser's stack of texts: rapidjson's own, with the one change that its first growth
// does not add to a null pointer (which the undefined-behaviour sanitizer stops at).
struct ParserStackAllocator : rapidjson::CrtAllocator {};
}  // namespace

template <>
template <typename T>
void rapidjson::internal::Stack<ParserStackAllocator>::Reserve(size_t count) {
    if (static_cast<std::ptrdiff_t>(sizeof(T) * count) > stackEnd_ - stackTop_) Expand<T>(count);
}

namespace {

using orbly_detail::JsonFile;
using orbly_detail::kFormatVersion;

// A file read in blocks for the streaming parser: bytes are taken as the parser goes, so
// the whole file is never in memory. Stops at kOrblyMaxFileBytes (a file grown while read)
// or a read error; either ends the text early, and `Failed` tells.
class FileBlockStream {
public:
    using Ch = char;
    explicit FileBlockStream(int fd) : m_fd(fd), m_buffer(new char[kSize + 1]) {
        m_current = m_last = m_buffer.get();
        Fill();
    }

    Ch Peek() const { return *m_current; }
    Ch Take() {
        const Ch c = *m_current;
        if (m_current < m_last) {
            ++m_current;
        } else if (!m_end) {
            Fill();
        }
        return c;
    }
    size_t Tell() const { return m_count + static_cast<size_t>(m_current - m_buffer.get()); }
    // Every byte of the file taken (a zero byte in the file ends the parser's text early).
    bool AtFileEnd() const { return m_end && !m_failed && m_current == m_last; }
    bool Failed() const { return m_failed; }

    // Not used for reading.
    void Put(Ch) {}
    void Flush() {}
    Ch* PutBegin() { return nullptr; }
    size_t PutEnd(Ch*) { return 0; }

private:
    void Fill() {
        m_count += m_filled;
        size_t filled = 0;
        while (filled < kSize) {
            const ssize_t n = ::read(m_fd, m_buffer.get() + filled, kSize - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) m_failed = true;
            if (n <= 0) break;
            filled += static_cast<size_t>(n);
        }
        m_total += filled;
        if (m_total > static_cast<size_t>(kOrblyMaxFileBytes)) m_failed = true;
        if (m_failed) filled = 0;
        m_filled = filled;
        m_current = m_buffer.get();
        m_last = m_current + filled;  // the sentinel after the last byte
        if (filled < kSize || m_failed) {
            m_buffer[filled] = '\0';
            m_end = true;
        } else {
            --m_last;  // a full block: its last byte is the last to take before the next
        }
    }

    static constexpr size_t kSize = 256 * 1024;
    int m_fd;
    std::unique_ptr<char[]> m_buffer;
    char* m_current;
    char* m_last;
    size_t m_filled = 0;  // bytes of the block in the buffer
    size_t m_count = 0;   // bytes of the blocks before it
    size_t m_total = 0;   // bytes read from the file
    bool m_end = false;
    bool m_failed = false;
};

}  // namespace

namespace {

// The keys of an invoice file.
enum Field {
    // the invoice's own
    FNumber,
    FName,
    FFillStyle,
    FAsOf,
    FSampleDay,
    FLdTotal,
    FIntlTotal,
    FPhones,
    FEstimate,
    FTypicalDay,
    FAll,
    FGenerated,
    FFormat,
    FVersion,
    // a call's
    FAmount,
    FBusRes,
    FCountry,
    FFrom,
    FLine,
    FPerMonth,
    FPlan,
    FSeconds,
    FTime,
    FTo,
    FType,
    FUnpriced,
    FRecorded,
    // a phone line's (FName, FPlan and FType as above)
    FLineNumber,
    FOther  // a key this reader does not know: its value is passed over
};
constexpr quint32 Bit(Field f) {
    return 1u << f;
}
constexpr quint32 kInvoiceKeys = Bit(FNumber) | Bit(FName) | Bit(FFillStyle) | Bit(FAsOf) |
                                 Bit(FSampleDay) | Bit(FLdTotal) | Bit(FIntlTotal) | Bit(FPhones) |
                                 Bit(FEstimate) | Bit(FTypicalDay) | Bit(FAll) | Bit(FGenerated) |
                                 Bit(FFormat) | Bit(FVersion);
constexpr quint32 kCallKeys = Bit(FAmount) | Bit(FBusRes) | Bit(FCountry) | Bit(FFrom) |
                              Bit(FLine) | Bit(FPerMonth) | Bit(FPlan) | Bit(FSeconds) |
                              Bit(FTime) | Bit(FTo) | Bit(FType);
constexpr quint32 kPhoneKeys = Bit(FName) | Bit(FLineNumber) | Bit(FType) | Bit(FPlan);

// Reads an invoice file as the parser walks it, straight into the invoice: no tree of the
// whole file. The texts an invoice repeats (its line names, plans, countries, numbers) are
// made once and shared by every call that has them. It answers only for a file it reads
// whole and finds sound; anything else (a fault, a key given twice, a text Qt's reader takes
// differently) stops it, and the file is judged by Qt's reader (ReadJsonFile), which then
// says what is wrong, so every file reads or fails exactly as Qt's reader has it.
class InvoiceReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, InvoiceReader> {
public:
    InvoiceReader(const char* kind, const FileBlockStream& stream, qint64 fileSize)
        : m_kind(kind), m_stream(stream), m_fileSize(fileSize) {}

    // The whole file was a sound invoice of this version; its parts follow.
    bool Sound() const {
        return m_where == Where::Done && (m_seen & kInvoiceKeys) == kInvoiceKeys && m_formatRight;
    }

    bool Null() { return Scalar(); }
    bool Bool(bool b);
    bool Int(int) { return false; }  // numbers come as their text (RawNumber)
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool);
    bool String(const char* text, rapidjson::SizeType length, bool);
    bool Key(const char* text, rapidjson::SizeType length, bool);
    bool StartObject();
    bool EndObject(rapidjson::SizeType);
    bool StartArray();
    bool EndArray(rapidjson::SizeType);

    double m_number = -1, m_fillStyle = -1, m_ldTotal = 0, m_intlTotal = 0, m_version = -1;
    QString m_name;
    QDate m_asOf, m_sampleDay;
    CTarvexPhoneHandler m_phones;
    QList<CTarvexCallDetail> m_calls[4];  // estimate, typical day, all, generated

private:
    enum class Where { Start, Invoice, List, Element, Keys, Done };
    // Deeper than any file of the store; such a file is left to Qt's reader.
    static constexpr int kMaxDepth = 64;
    // Texts kept for sharing; past that many different ones, the rest are made each time.
    static constexpr qsizetype kMaxKeptTexts = 65536;

    // A value passed over: inside one, or of a key not known.
    bool Scalar() const {
        return m_skip > 0 ||
               ((m_where == Where::Invoice || m_where == Where::Element) && m_key == FOther);
    }
    bool Begin();  // an object or array starts: true when it is passed over
    bool End();    // one ends: true when it was passed over
    bool Seen(Field field);
    QString Text(const char* text, size_t length, bool keep = true);
    struct Recent;
    static void Remember(Recent& recent, const char* text, size_t length, const QString& made);
    bool Time(const char* text, size_t length, QDateTime& time);
    bool Number(const char* text, size_t length, double& value) const;

    const char* m_kind;
    const FileBlockStream& m_stream;
    qint64 m_fileSize;
    Where m_where = Where::Start;
    Field m_key = FOther;
    Field m_list = FOther;  // the list being read
    int m_depth = 0;
    int m_skip = 0;  // depth inside a value passed over
    quint32 m_seen = 0;
    quint32 m_elementSeen = 0;
    bool m_formatRight = false;
    QList<CTarvexCallDetail>* m_into = nullptr;
    // The element being read.
    CTarvexCallDetail m_call;
    QStringList m_recorded;  // the keys of the recorded calls an estimate row stands for
    QString m_lineName, m_lineNumber, m_linePlan;
    char m_lineType = 0;
    QHash<QByteArray, QString> m_texts;
    // The last texts of each key, tried before m_texts: a file's calls come in runs of the
    // same line, plan and number, and comparing a few bytes costs far less than hashing
    // them. A key whose texts are mostly new (a bill of distinct numbers) is not looked up
    // in m_texts any more once that shows.
    struct Recent {
        static constexpr int kTexts = 4;
        std::string bytes[kTexts];
        QString texts[kTexts];
        int next = 0;
        qint64 lookups = 0, found = 0;  // in m_texts
    };
    std::array<Recent, FOther + 1> m_recent;
    // Times already made, by their fields: local time is worked out through the system's
    // time zone files, and the calls made from one entered call share a few times.
    QHash<qint64, QDateTime> m_times;
};

bool InvoiceReader::Seen(Field field) {
    quint32& seen = m_where == Where::Invoice ? m_seen : m_elementSeen;
    if (field == FOther) return true;
    if (seen & Bit(field)) return false;  // given twice: Qt's reader keeps the last
    seen |= Bit(field);
    return true;
}

bool InvoiceReader::Key(const char* text, rapidjson::SizeType length, bool) {
    if (m_skip > 0) return true;
    using namespace Qt::StringLiterals;
    const QLatin1String key(text, length);
    static const std::pair<QLatin1String, Field> invoiceKeys[] = {
        {"number"_L1, FNumber},          {"name"_L1, FName},
        {"fillStyle"_L1, FFillStyle},    {"asOf"_L1, FAsOf},
        {"sampleDay"_L1, FSampleDay},    {"ldTotal"_L1, FLdTotal},
        {"intlTotal"_L1, FIntlTotal},    {"phones"_L1, FPhones},
        {"estimateCalls"_L1, FEstimate}, {"typicalDayCalls"_L1, FTypicalDay},
        {"allCalls"_L1, FAll},           {"generatedCalls"_L1, FGenerated},
        {"format"_L1, FFormat},          {"version"_L1, FVersion}};
    static const std::pair<QLatin1String, Field> callKeys[] = {
        {"amount"_L1, FAmount},    {"busres"_L1, FBusRes},
        {"country"_L1, FCountry},  {"from"_L1, FFrom},
        {"line"_L1, FLine},        {"perMonth"_L1, FPerMonth},
        {"plan"_L1, FPlan},        {"seconds"_L1, FSeconds},
        {"time"_L1, FTime},        {"to"_L1, FTo},
        {"type"_L1, FType},        {"unpriced"_L1, FUnpriced},
        {"recorded"_L1, FRecorded}};
    static const std::pair<QLatin1String, Field> phoneKeys[] = {
        {"name"_L1, FName}, {"number"_L1, FLineNumber}, {"type"_L1, FType}, {"plan"_L1, FPlan}};
    m_key = FOther;
    const auto find = [&](const auto& keys) {
        for (const auto& [name, field] : keys)
            if (key == name) {
                m_key = field;
                return;
            }
    };
    if (m_where == Where::Invoice)
        find(invoiceKeys);
    else if (m_list == FPhones)
        find(phoneKeys);
    else
        find(callKeys);
    return Seen(m_key);
}

QString InvoiceReader::Text(const char* text, size_t length, bool keep) {
    Recent& recent = m_recent[m_key];
    if (keep)
        for (int i = 0; i < Recent::kTexts; ++i)
            if (recent.bytes[i].size() == length &&
                std::memcmp(recent.bytes[i].data(), text, length) == 0)
                return recent.texts[i];
    // Past this many look-ups a key that found under a quarter of its texts kept is new
    // text each time.
    constexpr qint64 kTried = 4096;
    const bool lookUp = keep && (recent.lookups < kTried || recent.found * 4 >= recent.lookups);
    if (lookUp) {
        ++recent.lookups;
        const auto kept =
            m_texts.constFind(QByteArray::fromRawData(text, static_cast<qsizetype>(length)));
        if (kept != m_texts.constEnd()) {
            ++recent.found;
            Remember(recent, text, length, kept.value());
            return kept.value();
        }
    }
    QString made;
    if (std::all_of(text, text + length, [](char c) { return static_cast<uchar>(c) < 0x80; })) {
        made = QString::fromLatin1(text, static_cast<qsizetype>(length));
    } else {
        // A "\udc00" escape alone comes out of the parser as bytes no UTF-8 text has;
        // Qt's reader keeps such a lone half of a pair, so the file is left to it.
        for (size_t i = 0; i + 1 < length; ++i)
            if (static_cast<uchar>(text[i]) == 0xED && static_cast<uchar>(text[i + 1]) >= 0xA0)
                return QString();
        made = orbly_detail::TextOfUtf8(text, static_cast<qsizetype>(length));
    }
    if (!keep) return made;
    Remember(recent, text, length, made);
    if (lookUp && m_texts.size() < kMaxKeptTexts)
        m_texts.insert(QByteArray(text, qsizetype(length)), made);
    return made;
}

void InvoiceReader::Remember(Recent& recent, const char* text, size_t length, const QString& made) {
    recent.bytes[recent.next].assign(text, length);
    recent.texts[recent.next] = made;
    recent.next = (recent.next + 1) % Recent::kTexts;
}

bool InvoiceReader::Time(const char* text, size_t length, QDateTime& time) {
    int f[6];
    if (!TimeFields(text, static_cast<qsizetype>(length), f)) return false;
    qint64 key = 0;
    for (int field : f) key = key * 100 + field;  // every field below 100 but the year
    const auto kept = m_times.constFind(key);
    if (kept != m_times.constEnd()) {
        time = kept.value();
        return true;
    }
    time = CallLocalTime(QDate(f[0], f[1], f[2]), QTime(f[3], f[4], f[5]));
    if (!time.isValid()) return false;
    if (m_times.size() < kMaxKeptTexts) m_times.insert(key, time);
    return true;
}

// Asks the system to back a large block of new memory with large pages where it can: the
// first touch of every small page costs far more than writing it.
void AdviseLargePages(void* block, qsizetype bytes) {
    constexpr quintptr kPage = 4096;
    if (bytes < qsizetype(4 << 20)) return;
    const quintptr begin = (reinterpret_cast<quintptr>(block) + kPage - 1) & ~(kPage - 1);
    const quintptr end = (reinterpret_cast<quintptr>(block) + quintptr(bytes)) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A number's text as Qt's reader takes it: a whole number exactly, any other through Qt's
// own conversion (which refuses what does not fit a double).
bool InvoiceReader::Number(const char* text, size_t length, double& value) const {
    const bool negative = length > 0 && text[0] == '-';
    const size_t digits = length - (negative ? 1 : 0);
    if (digits > 0 && digits <= 15 &&
        std::all_of(text + (negative ? 1 : 0), text + length,
                    [](char c) { return c >= '0' && c <= '9'; })) {
        qint64 whole = 0;
        for (size_t i = negative ? 1 : 0; i < length; ++i) whole = whole * 10 + (text[i] - '0');
        value = static_cast<double>(negative ? -whole : whole);
        return true;
    }
    bool ok = false;
    value = QByteArray::fromRawData(text, static_cast<qsizetype>(length)).toDouble(&ok);
    return ok;
}

bool InvoiceReader::Bool(bool b) {
    if (Scalar()) return true;
    if (m_where != Where::Element || m_list == FPhones || m_key != FUnpriced) return false;
    m_call.SetUnpriced(b);
    return true;
}

bool InvoiceReader::RawNumber(const char* text, rapidjson::SizeType length, bool) {
    if (Scalar()) return true;
    double v = 0;
    if (!Number(text, length, v)) return false;
    const auto count = [](double d) {
        return d >= 0 && d <= 4294967295.0 && d == static_cast<double>(static_cast<qint64>(d));
    };
    if (m_where == Where::Invoice) {
        switch (m_key) {
            case FNumber:
                m_number = v;
                return count(v);
            case FFillStyle:
                m_fillStyle = v;
                return count(v) && v <= 2;
            case FLdTotal:
                m_ldTotal = AmountRead(v);
                return true;
            case FIntlTotal:
                m_intlTotal = AmountRead(v);
                return true;
            case FVersion:
                m_version = v;
                return count(v) && v >= 1 && v <= kFormatVersion;
            default:
                return false;
        }
    }
    if (m_where != Where::Element || m_list == FPhones) return false;
    // Each field's range is checked before the number is converted to the field's type.
    switch (m_key) {
        case FAmount:
            m_call.SetAmount(AmountRead(v));
            return true;
        case FSeconds:
            if (!count(v)) return false;
            m_call.SetDurationSec(static_cast<unsigned>(v));
            return true;
        case FPerMonth:
            if (!count(v)) return false;
            m_call.SetEstimateNumOfCalls(static_cast<unsigned>(v));
            return true;
        case FType:
            if (!SmallInt(v)) return false;
            m_call.SetCallType(static_cast<int>(v));
            return true;
        default:
            return false;
    }
}

bool InvoiceReader::String(const char* text, rapidjson::SizeType length, bool) {
    if (Scalar()) return true;
    if (m_where == Where::Keys) {
        // Every recorded call has a key of its own: not kept for sharing.
        const QString key = Text(text, length, false);
        if (key.isNull() && length != 0) return false;
        m_recorded.append(key);
        return true;
    }
    const auto letter = [&](char& into) {
        if (length != 1 || (text[0] != 'R' && text[0] != 'B')) return false;
        into = text[0];
        return true;
    };
    if (m_where == Where::Invoice) {
        switch (m_key) {
            case FName:
                m_name = Text(text, length);
                return !m_name.isNull() || length == 0;
            case FAsOf:
                return DateFromText(orbly_detail::TextOfUtf8(text, length), m_asOf);
            case FSampleDay:
                return DateFromText(orbly_detail::TextOfUtf8(text, length), m_sampleDay);
            case FFormat:
                m_formatRight = QLatin1String(text, length) == QLatin1String(m_kind);
                return true;
            default:
                return false;
        }
    }
    if (m_where != Where::Element) return false;
    QString read;
    const auto into = [&](QString& field) {
        field = Text(text, length);
        return !field.isNull() || length == 0;
    };
    const auto set = [&](void (CTarvexCallDetail::*setter)(const QString&)) {
        if (!into(read)) return false;
        (m_call.*setter)(read);
        return true;
    };
    char letterRead = 0;
    if (m_list == FPhones) {
        switch (m_key) {
            case FName:
                return into(m_lineName);
            case FLineNumber:
                return into(m_lineNumber);
            case FPlan:
                return into(m_linePlan);
            case FType:
                return letter(m_lineType);
            default:
                return false;
        }
    }
    switch (m_key) {
        case FFrom:
            return set(&CTarvexCallDetail::SetTnFrom);
        case FTo:
            return set(&CTarvexCallDetail::SetTnTo);
        case FCountry:
            return set(&CTarvexCallDetail::SetCountry);
        case FLine:
            return set(&CTarvexCallDetail::SetCallName);
        case FPlan:
            return set(&CTarvexCallDetail::SetUserPlan);
        case FBusRes:
            if (!letter(letterRead)) return false;
            m_call.SetBusResInd(letterRead);
            return true;
        case FTime: {
            QDateTime time;
            if (length != 0 && !Time(text, length, time)) return false;
            InvoiceCodec::SetReadTime(m_call, time);
            return true;
        }
        default:
            return false;
    }
}

bool InvoiceReader::Begin() {
    if (++m_depth > kMaxDepth) return false;
    if (m_skip > 0) {
        ++m_skip;
        return true;
    }
    if ((m_where == Where::Invoice || m_where == Where::Element) && m_key == FOther) {
        m_skip = 1;
        return true;
    }
    return false;  // not an object or array where one is read: the caller decides
}

bool InvoiceReader::StartObject() {
    if (Begin()) return true;
    if (m_skip > 0 || m_depth > kMaxDepth) return false;
    if (m_where == Where::Start) {
        m_where = Where::Invoice;
        return true;
    }
    if (m_where != Where::List) return false;
    m_where = Where::Element;
    m_elementSeen = 0;
    m_key = FOther;
    m_call = CTarvexCallDetail();
    return true;
}

bool InvoiceReader::StartArray() {
    if (Begin()) return true;
    if (m_skip > 0 || m_depth > kMaxDepth) return false;
    if (m_where == Where::Element && m_list != FPhones && m_key == FRecorded) {
        m_where = Where::Keys;
        m_recorded.clear();
        return true;
    }
    if (m_where != Where::Invoice) return false;
    int list = -1;
    switch (m_key) {
        case FEstimate:
            list = FillRoughEstimate;
            break;
        case FTypicalDay:
            list = FillTypicalDay;
            break;
        case FAll:
            list = FillAllCalls;
            break;
        case FGenerated:
            list = 3;
            break;
        case FPhones:
            break;
        default:
            return false;
    }
    m_list = m_key;
    m_where = Where::List;
    m_into = nullptr;
    if (list >= 0) {
        m_into = &m_calls[list];
        // Room for as many calls as the rest of the file can hold (a call takes over 100
        // bytes): the list never moves while it grows, and room it does not use is never
        // touched.
        const qint64 rest = m_fileSize - static_cast<qint64>(m_stream.Tell());
        m_into->reserve(static_cast<qsizetype>(std::max<qint64>(rest / 100, 16)));
        AdviseLargePages(m_into->data(), m_into->capacity() * qsizetype(sizeof(CTarvexCallDetail)));
    }
    return true;
}

bool InvoiceReader::End() {
    --m_depth;
    if (m_skip == 0) return false;
    --m_skip;
    return true;
}

bool InvoiceReader::EndObject(rapidjson::SizeType) {
    if (End()) return true;
    if (m_where == Where::Invoice) {
        m_where = Where::Done;
        return true;
    }
    if (m_where != Where::Element) return false;
    m_where = Where::List;
    if (m_list == FPhones) {
        if ((m_elementSeen & kPhoneKeys) != kPhoneKeys) return false;
        m_phones.Add(CTarvexPhone(m_lineName, m_lineNumber, m_lineType, m_linePlan));
        return true;
    }
    if ((m_elementSeen & kCallKeys) != kCallKeys) return false;
    m_into->emplace_back(std::move(m_call));
    return true;
}

bool InvoiceReader::EndArray(rapidjson::SizeType) {
    if (End()) return true;
    if (m_where == Where::Keys) {
        m_call.SetRecordedCalls(m_recorded);
        m_where = Where::Element;
        return true;
    }
    if (m_where != Where::List) return false;
    // A short list gives its room back (a few calls are moved).
    if (m_into && m_into->size() <= 1024) m_into->squeeze();
    m_where = Where::Invoice;
    m_key = FOther;
    return true;
}

}  // namespace

JsonFile InvoiceCodec::ReadFile(const QString& path, const char* kind, CTarvexInvoice& invoice,
                                QString* why) {
    // Not blocking: a pipe in the file's place must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= kOrblyMaxFileBytes) {
        FileBlockStream stream(fd);
        InvoiceReader reader(kind, stream, info.st_size);
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ParserStackAllocator> parser;
        constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag |
                                    rapidjson::kParseIterativeFlag |
                                    rapidjson::kParseNumbersAsStringsFlag;
        const bool parsed = !parser.Parse<kFlags>(stream, reader).IsError();
        const bool whole = parsed && stream.AtFileEnd();
        ::close(fd);
        if (whole && reader.Sound()) {
            CTarvexInvoice inv;
            inv.m_fileNumber = static_cast<unsigned>(reader.m_number);
            inv.m_name = reader.m_name;
            inv.m_fillStyle = static_cast<int>(reader.m_fillStyle);
            inv.m_dateAsOf = reader.m_asOf;
            inv.m_sampleDay = reader.m_sampleDay;
            inv.m_ldTotal = reader.m_ldTotal;
            inv.m_intlTotal = reader.m_intlTotal;
            inv.m_phones = reader.m_phones;
            for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls})
                inv.m_entered[style] = CTarvexCallDetailHandler(std::move(reader.m_calls[style]));
            inv.m_generated = CTarvexCallDetailHandler(std::move(reader.m_calls[3]));
            invoice = std::move(inv);
            return JsonFile::Read;
        }
    } else if (fd >= 0) {
        ::close(fd);
    }
    // Missing, refused, or not a sound invoice of this version: Qt's reader says why.
    QJsonObject root;
    JsonFile read = orbly_detail::ReadJsonFile(path, kind, root, why);
    if (read == JsonFile::Read && !FromJson(root, invoice)) read = JsonFile::Damaged;
    return read;
}

QByteArray InvoiceCodec::ToBytes(const CTarvexInvoice& inv, const char* kind) {
    QJsonObject o;
    o.insert(QStringLiteral("number"), static_cast<qint64>(inv.m_fileNumber));
    o.insert(QStringLiteral("name"), inv.m_name);
    o.insert(QStringLiteral("fillStyle"), inv.m_fillStyle);
    o.insert(QStringLiteral("asOf"), DateText(inv.m_dateAsOf));
    o.insert(QStringLiteral("sampleDay"), DateText(inv.m_sampleDay));
    o.insert(QStringLiteral("ldTotal"), inv.m_ldTotal);
    o.insert(QStringLiteral("intlTotal"), inv.m_intlTotal);
    QJsonArray phones;
    for (int i = 0; i < inv.m_phones.GetSize(); ++i)
        phones.append(orbly_detail::PhoneToJson(inv.m_phones.ElementAt(i)));
    o.insert(QStringLiteral("phones"), phones);
    // The lists of calls go in as text, in the place of empty lists: a key followed by
    // ":[]" occurs nowhere else (a text's quotes are escaped, and no text is a key).
    struct List {
        const char* key;
        const CTarvexCallDetailHandler* calls;
        qsizetype at = 0;  // in the text without calls, just after "[" of its empty list
    };
    List lists[] = {
        {"estimateCalls", &inv.m_entered[FillRoughEstimate]},
        {"typicalDayCalls", &inv.m_entered[FillTypicalDay]},
        {"allCalls", &inv.m_entered[FillAllCalls]},
        {"generatedCalls", &inv.m_generated},
    };
    for (const List& list : lists) o.insert(QLatin1String(list.key), QJsonArray());
    const QByteArray frame = orbly_detail::JsonFileBytes(kind, o);
    // The least the calls take (their keys, and a byte for each character of their texts):
    // a file past the limit is refused here, before any of it is made.
    constexpr qint64 kLeastCall = sizeof(R"(,{"amount":0,"busres":"R","country":"","from":"",)"
                                         R"("line":"","perMonth":0,"plan":"","seconds":0,)"
                                         R"("time":"","to":"","type":0})") -
                                  1;
    qint64 least = frame.size();
    for (List& list : lists) {
        list.at = frame.indexOf(QByteArray("\"") + list.key + "\":[]") + qstrlen(list.key) + 4;
        for (const CTarvexCallDetail& c : list.calls->Calls())
            least += kLeastCall + c.GetCountry().size() + c.GetTnFrom().size() +
                     c.GetCallName().size() + c.GetUserPlan().size() + c.GetTnTo().size();
        if (least > kOrblyMaxFileBytes) return QByteArray();
    }
    std::sort(std::begin(lists), std::end(lists),
              [](const List& a, const List& b) { return a.at < b.at; });
    // The text is counted while it is written: past the limit, writing stops.
    QByteArray out;
    qint64 calls = 0;
    for (const List& list : lists) calls += list.calls->GetSize();
    out.reserve(static_cast<qsizetype>(std::min(least + 48 * calls, kOrblyMaxFileBytes + 1)));
    AdviseLargePages(out.data(), out.capacity());
    orbly_detail::CallTexts texts;
    constexpr qsizetype kRoom = 64 * 1024;
    qsizetype from = 0;
    for (const List& list : lists) {
        out.append(frame.constData() + from, list.at - from);
        bool first = true;
        for (const CTarvexCallDetail& c : list.calls->Calls()) {
            if (out.capacity() - out.size() < kRoom) {  // texts longer than reckoned
                out.reserve(out.capacity() + out.capacity() / 2 + kRoom);
                AdviseLargePages(out.data(), out.capacity());
            }
            if (!first) out += ',';
            first = false;
            orbly_detail::AppendCallJson(out, c, texts);
            if (out.size() > kOrblyMaxFileBytes) return QByteArray();
        }
        from = list.at;
    }
    out.append(frame.constData() + from, frame.size() - from);
    if (out.size() > kOrblyMaxFileBytes) return QByteArray();
    return out;
}

bool InvoiceCodec::FromJson(const QJsonObject& o, CTarvexInvoice& invoice) {
    if (!IsCount(o, "number") || !IsString(o, "name") || !IsCount(o, "fillStyle") ||
        Num(o, "fillStyle") > 2 || !IsString(o, "asOf") || !IsString(o, "sampleDay") ||
        !IsNumber(o, "ldTotal") || !IsNumber(o, "intlTotal") ||
        !o.value(QLatin1String("phones")).isArray())
        return false;
    CTarvexInvoice inv;
    inv.m_fileNumber = static_cast<unsigned>(Num(o, "number"));
    inv.m_name = Str(o, "name");
    inv.m_fillStyle = static_cast<int>(Num(o, "fillStyle"));
    if (!DateFromText(Str(o, "asOf"), inv.m_dateAsOf) ||
        !DateFromText(Str(o, "sampleDay"), inv.m_sampleDay))
        return false;
    inv.m_ldTotal = AmountRead(Num(o, "ldTotal"));
    inv.m_intlTotal = AmountRead(Num(o, "intlTotal"));
    for (const QJsonValue& v : o.value(QLatin1String("phones")).toArray()) {
        CTarvexPhone phone;
        if (!v.isObject() || !orbly_detail::PhoneFromJson(v.toObject(), phone)) return false;
        inv.m_phones.Add(phone);
    }
    if (!CallsFromJson(o.value(QLatin1String("estimateCalls")), inv.m_entered[FillRoughEstimate]) ||
        !CallsFromJson(o.value(QLatin1String("typicalDayCalls")), inv.m_entered[FillTypicalDay]) ||
        !CallsFromJson(o.value(QLatin1String("allCalls")), inv.m_entered[FillAllCalls]) ||
        !CallsFromJson(o.value(QLatin1String("generatedCalls")), inv.m_generated))
        return false;
    invoice = inv;
    return true;
}
