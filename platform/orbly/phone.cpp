/*
 * Holds the user's phone lines as a list in memory and keeps them in one JSON file. Load fills the
 * list from that file and from then on Add, SetAt, RemoveAt and RemoveAll write it back at once. A
 * failed Load leaves the list empty and a load error set, which blocks saving until
 * KeepUnreadableFile has moved the obstacle aside or a later Load succeeds. A snapshot of what the
 * file holds lets SaveChanged skip needless writes.
 */
#include <orbly/phone.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <cerrno>

#include "storage.h"

using namespace orbly_detail;

namespace {
const char* const kPhoneFileKind = "tarvex-phones";

// The file that stands where a folder of the path of `file` should be (the nearest one
// to the file: no folder can be below it), or an empty path.
QString FileInPlaceOfAFolder(const QString& file) {
    // Climbs while stat answers ENOTDIR, which means that some part above is not a folder. With a
    // plain file at /a/b and the folder /a/b/c wanted, /a/b/c gives ENOTDIR, then /a/b is found
    // and returned. Other errors, such as ENOENT, end the search with an empty path.
    for (QString folder = QFileInfo(file).absolutePath();;) {
        struct stat info = {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0)
            return S_ISDIR(info.st_mode) ? QString() : folder;
        if (errno != ENOTDIR) return QString();
        const QString above = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the climb must stop here.
        if (above == folder) return QString();
        folder = above;
    }
}
}  // namespace

CTarvexPhone::CTarvexPhone(const QString& name, const QString& number, char type,
                           const QString& planName)
    : m_name(name), m_number(number), m_type(type), m_planName(planName) {}

CTarvexPhoneHandler::CTarvexPhoneHandler(const CTarvexPhoneHandler& other)
    : m_phones(other.m_phones) {}

// Only the list is taken over: the target keeps its own load error, snapshot and stored state, and
// nothing is written until a later save.
CTarvexPhoneHandler& CTarvexPhoneHandler::operator=(const CTarvexPhoneHandler& other) {
    m_phones = other.m_phones;
    return *this;
}

QString CTarvexPhoneHandler::FilePath() {
    return PhoneFilePath();
}

int CTarvexPhoneHandler::Load() {
    m_stored = true;
    m_loadError = 0;
    m_loadProblem.clear();
    m_unreadablePath.clear();
    m_phones.clear();
    m_inFile.clear();
    m_fileKnown = false;
    const QString path = PhoneFilePath();
    QJsonObject root;
    QString why;
    const JsonFile read = ReadJsonFile(path, kPhoneFileKind, root, &why);
    if (read == JsonFile::Missing) {
        // A missing file counts as a known empty one, so SaveChanged creates no file while the
        // list is still empty.
        m_fileKnown = true;
        return 0;
    }
    // Gathered apart from m_phones, so one bad entry rejects the whole file and never leaves half
    // a list.
    QList<CTarvexPhone> phones;
    bool ok = read == JsonFile::Read && root.value(QLatin1String("phones")).isArray();
    if (ok) {
        for (const QJsonValue& v : root.value(QLatin1String("phones")).toArray()) {
            CTarvexPhone phone;
            if (!v.isObject() || !PhoneFromJson(v.toObject(), phone)) {
                ok = false;
                break;
            }
            phones.append(phone);
        }
    }
    if (!ok) {
        // The file stays as it is until the user has been asked what to do.
        m_loadError = read == JsonFile::Newer ? ErrNewerFormat : ErrDamaged;
        // Read at this point means valid JSON with unusable phones, so it is reported as damaged.
        m_loadProblem = JsonFileProblem(read == JsonFile::Read ? JsonFile::Damaged : read, why);
        m_unreadablePath = path;
        // A file where the data folder (or a folder above it) should be: that file is
        // what the user must hear of, and what is kept aside.
        if (const QString file = FileInPlaceOfAFolder(path); !file.isEmpty()) {
            m_unreadablePath = file;
            m_loadProblem = file == QFileInfo(path).absolutePath()
                                ? QStringLiteral(
                                      "a file stands where the folder of your phone "
                                      "lines and invoices should be")
                                : QStringLiteral(
                                      "a file stands where a folder of the path of "
                                      "your phone lines and invoices should be");
        }
        return m_loadError;
    }
    m_phones = phones;
    m_inFile = phones;
    m_fileKnown = true;
    return GetSize();
}

int CTarvexPhoneHandler::Save(QList<OrblyFileFailure>* failures) const {
    // After a failed Load the list does not reflect the file, and writing it would destroy what is
    // there.
    if (m_loadError != 0) return ErrFileUnread;
    QJsonArray phones;
    for (const CTarvexPhone& p : m_phones) phones.append(PhoneToJson(p));
    QJsonObject root;
    root.insert(QStringLiteral("phones"), phones);
    const QString path = PhoneFilePath();
    const int error = WriteFileAtomically(path, JsonFileBytes(kPhoneFileKind, root));
    if (error == 0) {
        // Updated only after a successful write, so after a failure SaveChanged still sees a
        // difference and tries again.
        m_inFile = m_phones;
        m_fileKnown = true;
        return 0;
    }
    if (failures) failures->append(WriteFailure(QString(), path, error));
    return ErrWrite;
}

int CTarvexPhoneHandler::SaveChanged(QList<OrblyFileFailure>* failures) const {
    // With a load error this falls through to Save, so the caller gets ErrFileUnread and not a
    // false success.
    if (m_loadError == 0 && m_fileKnown && m_phones == m_inFile) return 0;
    return Save(failures);
}

QString CTarvexPhoneHandler::KeepUnreadableFile(QString* why) {
    if (m_loadError == 0) return QString();
    const QString path = m_unreadablePath.isEmpty() ? PhoneFilePath() : m_unreadablePath;
    // A newer phones.json becomes phones.json.newer, or phones.json.newer-2 if that name is taken.
    // If the move fails, the load error stays and saving remains blocked.
    const QString base = path + (path != PhoneFilePath()         ? QStringLiteral(".not-a-folder")
                                 : m_loadError == ErrNewerFormat ? QStringLiteral(".newer")
                                                                 : QStringLiteral(".damaged"));
    // Moved, not copied: a file that cannot be read can still be put aside, and a
    // copy kept earlier is never replaced.
    int error = 0;
    const QString kept = MoveToFreeName(path, base, error);
    if (kept.isEmpty()) {
        if (why) *why = qt_error_string(error);
        return QString();
    }
    m_phones.clear();
    m_loadError = 0;
    m_loadProblem.clear();
    m_unreadablePath.clear();
    m_inFile.clear();
    m_fileKnown = false;  // the user's new start is written at the next save
    return kept;
}

void CTarvexPhoneHandler::SaveIfStored() const {
    // Lists that were never loaded, such as the one an invoice reader fills through Add, must not
    // overwrite the user's phone file.
    if (m_stored) Save();
}

CTarvexPhone CTarvexPhoneHandler::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_phones.at(index) : CTarvexPhone();
}

// The index must be in range. Changes made through the reference are not saved by themselves;
// SaveChanged finds them by comparing with the snapshot.
CTarvexPhone& CTarvexPhoneHandler::ElementAt(int index) {
    return m_phones[index];
}
const CTarvexPhone& CTarvexPhoneHandler::ElementAt(int index) const {
    return m_phones.at(index);
}

// Names need not be unique: the first exact match wins, and -1 means none.
int CTarvexPhoneHandler::Find(const QString& name) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_phones.at(i).GetName() == name) return i;
    return -1;
}

int CTarvexPhoneHandler::Add(const CTarvexPhone& phone) {
    m_phones.append(phone);
    SaveIfStored();
    return GetSize() - 1;
}

void CTarvexPhoneHandler::SetAt(int index, const CTarvexPhone& phone) {
    if (index < 0 || index >= GetSize()) return;
    m_phones[index] = phone;
    SaveIfStored();
}

void CTarvexPhoneHandler::RemoveAt(int index) {
    if (index < 0 || index >= GetSize()) return;
    m_phones.removeAt(index);
    SaveIfStored();
}

void CTarvexPhoneHandler::RemoveAll() {
    m_phones.clear();
    SaveIfStored();
}
