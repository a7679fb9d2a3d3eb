#include <orbly/phone.h>

#include <QFile>
#include <QJsonArray>

#include "storage.h"

using namespace orbly_detail;

namespace {
const char* const kPhoneFileKind = "tarvex-phones";
enum { ErrPhoneFileDamaged = -1, ErrPhoneFileWrite = -2 };
}  // namespace

CTarvexPhone::CTarvexPhone(const QString& name, const QString& number, char type,
                           const QString& planName)
    : m_name(name), m_number(number), m_type(type), m_planName(planName) {}

CTarvexPhoneHandler::CTarvexPhoneHandler(const CTarvexPhoneHandler& other)
    : m_phones(other.m_phones) {}

CTarvexPhoneHandler& CTarvexPhoneHandler::operator=(const CTarvexPhoneHandler& other) {
    m_phones = other.m_phones;
    return *this;
}

int CTarvexPhoneHandler::Load() {
    m_stored = true;
    m_phones.clear();
    const QString path = PhoneFilePath();
    if (!QFile::exists(path)) return 0;
    QJsonObject root;
    QList<CTarvexPhone> phones;
    bool ok =
        ReadJsonFile(path, kPhoneFileKind, root) && root.value(QLatin1String("phones")).isArray();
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
        // Keep what the user had; the next save writes a fresh file.
        const QString keep = path + QStringLiteral(".damaged");
        QFile::remove(keep);
        QFile::copy(path, keep);
        return ErrPhoneFileDamaged;
    }
    m_phones = phones;
    return GetSize();
}

int CTarvexPhoneHandler::Save() const {
    QJsonArray phones;
    for (const CTarvexPhone& p : m_phones) phones.append(PhoneToJson(p));
    QJsonObject root;
    root.insert(QStringLiteral("phones"), phones);
    return WriteFileAtomically(PhoneFilePath(), JsonFileBytes(kPhoneFileKind, root))
               ? 0
               : ErrPhoneFileWrite;
}

void CTarvexPhoneHandler::SaveIfStored() const {
    if (m_stored) Save();
}

CTarvexPhone CTarvexPhoneHandler::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_phones.at(index) : CTarvexPhone();
}

CTarvexPhone& CTarvexPhoneHandler::ElementAt(int index) {
    return m_phones[index];
}
const CTarvexPhone& CTarvexPhoneHandler::ElementAt(int index) const {
    return m_phones.at(index);
}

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
