#include "storage.h"

#include <fcntl.h>
#include <orbly/datafolder.h>
#include <signal.h>
#include <sys/file.h>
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
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>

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

// A whole number of a small range (codes such as the call type).
bool IsSmallInt(const QJsonObject& o, const char* key) {
    if (!IsNumber(o, key)) return false;
    const double v = Num(o, key);
    return v >= -1000 && v <= 1000 && v == static_cast<double>(static_cast<int>(v));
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

// Reads TimeText's form: date and time fields apart, so a time the current zone skips is
// still a time (CallLocalTime).
bool TimeFromText(const QString& text, QDateTime& time) {
    static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != 19) return false;
    int fields[6] = {};
    int field = 0;
    for (int i = 0; i < 19; ++i) {
        const char16_t c = text.at(i).unicode();
        if (kShape[i] != 'd') {
            if (c != static_cast<char16_t>(kShape[i])) return false;
            ++field;
        } else if (c >= u'0' && c <= u'9') {
            fields[field] = fields[field] * 10 + (c - u'0');
        } else {
            return false;
        }
    }
    time = CallLocalTime(QDate(fields[0], fields[1], fields[2]),
                         QTime(fields[3], fields[4], fields[5]));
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
    // A file the readers would refuse is never written, over a good one least of all.
    if (data.size() > kOrblyMaxFileBytes) return EFBIG;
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
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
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

}  // namespace

// Written by hand, not through a QJsonObject: an invoice holds up to 200,000 calls.
// The keys in Qt's order, the values as Qt writes them.
QByteArray CallJsonText(const CTarvexCallDetail& call) {
    QByteArray out;
    out.reserve(256);
    out += "{\"amount\":";
    AppendJsonNumber(out, call.GetAmount());
    out += ",\"busres\":";
    AppendJsonString(out, QString(QLatin1Char(call.GetBusResInd())));
    out += ",\"country\":";
    AppendJsonString(out, call.GetCountry());
    out += ",\"from\":";
    AppendJsonString(out, call.GetTnFrom());
    out += ",\"line\":";
    AppendJsonString(out, call.GetCallName());
    out += ",\"perMonth\":";
    out += QByteArray::number(static_cast<qint64>(call.GetEstimateNumOfCalls()));
    out += ",\"plan\":";
    AppendJsonString(out, call.GetUserPlan());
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
    out += QByteArray::number(static_cast<qint64>(call.GetDurationSec()));
    // Local civil date and time, so a change of time zone rules moves nothing.
    out += ",\"time\":";
    AppendJsonString(out, TimeText(call.GetTime()));
    out += ",\"to\":";
    AppendJsonString(out, call.GetTnTo());
    out += ",\"type\":";
    out += QByteArray::number(call.GetCallType());
    // Only a call without a price carries the mark, so every other call is written as
    // before; a copy that does not know the mark ignores it and reads the amount.
    if (call.IsUnpriced()) out += ",\"unpriced\":true";
    out += '}';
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
    c.SetAmount(Num(o, "amount"));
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

QByteArray CallsJsonText(const CTarvexCallDetailHandler& calls) {
    QByteArray text = "[";
    for (const CTarvexCallDetail& c : calls.Calls()) {
        if (text.size() > 1) text += ',';
        text += orbly_detail::CallJsonText(c);
    }
    text += ']';
    return text;
}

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
    const std::pair<const char*, const CTarvexCallDetailHandler*> lists[] = {
        {"estimateCalls", &inv.m_entered[FillRoughEstimate]},
        {"typicalDayCalls", &inv.m_entered[FillTypicalDay]},
        {"allCalls", &inv.m_entered[FillAllCalls]},
        {"generatedCalls", &inv.m_generated},
    };
    for (const auto& list : lists) o.insert(QLatin1String(list.first), QJsonArray());
    QByteArray bytes = orbly_detail::JsonFileBytes(kind, o);
    for (const auto& list : lists) {
        const QByteArray key = QByteArray("\"") + list.first + "\":";
        const qsizetype at = bytes.indexOf(key + "[]");
        bytes.replace(at + key.size(), 2, CallsJsonText(*list.second));
    }
    return bytes;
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
    inv.m_ldTotal = Num(o, "ldTotal");
    inv.m_intlTotal = Num(o, "intlTotal");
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
