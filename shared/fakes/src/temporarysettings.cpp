/*
 * Redirects the native QSettings paths of both scopes into one temporary folder, with a subfolder
 * for each, and reads and writes values there under the maker's key. The paths hold for the whole
 * process and for QSettings objects made after the change, so an instance has to exist before the
 * tested code opens its settings.
 */
#include "tarvexfakes/temporarysettings.h"

#include <QDir>
#include <QSettings>

#include "tarvexshared/settings.h"

namespace tarvex {

TemporarySettings::TemporarySettings() {
    QDir(m_dir.path()).mkpath(QStringLiteral("user"));
    QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.filePath("system"));
}

// The paths move away first: m_dir is destroyed, and its folder removed, only after this body
// ends.
TemporarySettings::~TemporarySettings() {
    // Back to a folder that holds nothing, never to the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QDir::temp().filePath("tarvex-no-settings"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       QDir::temp().filePath("tarvex-no-settings"));
}

void TemporarySettings::SetMachineString(const QString& application, const QString& key,
                                         const QString& value) {
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(kMakerKey),
                      application);
    machine.setValue(key, value);
    // Writes the value to disk before returning, so that code reading the file itself finds it
    // too.
    machine.sync();
}

QVariant TemporarySettings::UserValue(const QString& application, const QString& key) const {
    QSettings user(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kMakerKey),
                   application);
    // Without this a value missing here would be looked up in the maker's own file and the system
    // scope, and one written by SetMachineString could pass for the user's.
    user.setFallbacksEnabled(false);
    return user.value(key);
}

void TemporarySettings::SetUserValue(const QString& application, const QString& key,
                                     const QVariant& value) {
    QSettings user(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kMakerKey),
                   application);
    user.setValue(key, value);
    user.sync();
}

}  // namespace tarvex
