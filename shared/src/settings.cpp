#include "tarvexshared/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

#include "tarvexshared/installation.h"

namespace tarvex {

namespace {
Settings g_realSettings;
Settings* g_settings = nullptr;
QMutex g_handlerMutex;
Settings::WriteFailureHandler g_writeFailureHandler;

// The per-user profile only: no fallback to the machine-wide files.
struct UserProfile {
    UserProfile()
        : settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kMakerKey),
                   QCoreApplication::applicationName()) {
        settings.setFallbacksEnabled(false);
    }
    QSettings settings;
};

QString Key(const QString& section, const QString& entry) {
    return section + '/' + entry;
}

// Whether a stored value is value, read as the profile's readers read it (an INI file
// gives every value back as text).
bool Holds(const QVariant& stored, const QVariant& value) {
    return stored.isValid() && stored.toString() == value.toString();
}

// The system's reason why the profile could not be written: Qt only says that it
// could not, so a trial file in its folder (as Qt's own save makes one) asks again.
QString WriteReason(const QString& file) {
    const QFileInfo info(file);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath()))
        return errno == 0 || errno == EEXIST
                   ? QStringLiteral("a file stands where a folder of its path should be")
                   : qt_error_string(errno);
    // The system says why the file is refused: no permission, or a file system mounted
    // read-only, which no change of permissions mends.
    if (info.exists() &&
        ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return qt_error_string(errno);
    QByteArray trial = QFile::encodeName(info.absolutePath() + QStringLiteral("/.settings-XXXXXX"));
    const int fd = ::mkostemp(trial.data(), O_CLOEXEC);
    if (fd < 0) return qt_error_string(errno);
    const bool written = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    ::unlink(trial.constData());
    return written ? qt_error_string(EIO) : qt_error_string(error);
}

void ReportWriteFailure(const QString& file, const QString& reason) {
    Settings::WriteFailureHandler handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_writeFailureHandler;
    }
    if (handler) {
        handler(file, reason);
        return;
    }
    std::fprintf(stderr, "%s: %s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(QDir::toNativeSeparators(file)), qPrintable(reason));
}
}  // namespace

int Settings::GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    bool ok = false;
    const int value = Read(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

void Settings::WriteProfileInt(const QString& section, const QString& entry, int value) {
    Write(Key(section, entry), value);
}

QString Settings::GetProfileString(const QString& section, const QString& entry,
                                   const QString& defaultValue) {
    const QVariant value = Read(Key(section, entry));
    if (!value.isValid()) return defaultValue;
    // A value written by hand with a comma ("9,") is read by Qt as a list: it is taken as
    // written.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

void Settings::WriteProfileString(const QString& section, const QString& entry,
                                  const QString& value) {
    Write(Key(section, entry), value);
}

QVariant Settings::Read(const QString& key) {
    UserProfile p;
    {
        QMutexLocker lock(&m_mutex);
        const auto unwritten = m_unwritten.constFind(p.settings.fileName());
        if (unwritten != m_unwritten.cend() && unwritten->contains(key))
            return unwritten->value(key);
    }
    return p.settings.value(key);
}

void Settings::Write(const QString& key, const QVariant& value) {
    QMutexLocker lock(&m_mutex);
    UserProfile p;
    QHash<QString, QVariant>& unwritten = m_unwritten[p.settings.fileName()];
    // Only what differs from the file is written: a program that saves all its values
    // leaves the file alone when nothing changed, and says nothing of a file it could
    // not have written (a read-only folder) then.
    if (Holds(p.settings.value(key), value)) {
        unwritten.remove(key);
        return;
    }
    if (const auto kept = unwritten.constFind(key); kept != unwritten.cend() && Holds(*kept, value))
        return;  // still waiting for the next Sync
    p.settings.setValue(key, value);
    p.settings.sync();
    // A value the file did not take is kept here: the profile still answers what the
    // user set, for the rest of the run, and the next Sync tries it again.
    if (p.settings.status() == QSettings::NoError)
        unwritten.remove(key);
    else
        unwritten.insert(key, value);
}

bool Settings::Sync() {
    QMutexLocker lock(&m_mutex);
    UserProfile p;
    const QString file = p.settings.fileName();
    const QHash<QString, QVariant> unwritten = m_unwritten.value(file);
    for (auto it = unwritten.cbegin(); it != unwritten.cend(); ++it)
        p.settings.setValue(it.key(), it.value());
    p.settings.sync();
    if (p.settings.status() == QSettings::NoError) {
        m_unwritten.remove(file);
        return true;
    }
    const bool say = !m_failedFiles.contains(file);
    m_failedFiles.insert(file);
    lock.unlock();
    if (say) ReportWriteFailure(file, WriteReason(file));
    return false;
}

void Settings::SetWriteFailureHandler(WriteFailureHandler handler) {
    QMutexLocker lock(&g_handlerMutex);
    g_writeFailureHandler = std::move(handler);
}

QString Settings::GetMachineString(const QString& application, const QString& key) {
    return installation::MachineValue(QCoreApplication::applicationDirPath(), application, key);
}

Settings& Settings::Get() {
    return g_settings ? *g_settings : g_realSettings;
}

void Settings::Install(Settings* settings) {
    g_settings = settings;
}

QString Settings::UserFilePath() {
    // Where Qt keeps a per-user profile of the native format on this system.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/%1/%2.conf")
               .arg(QLatin1String(kMakerKey), QCoreApplication::applicationName());
}

}  // namespace tarvex
