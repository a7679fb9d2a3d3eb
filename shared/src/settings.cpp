#include "tarvexshared/settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "tarvexshared/installation.h"

namespace tarvex {

namespace {
Settings g_realSettings;
Settings* g_settings = nullptr;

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
}  // namespace

int Settings::GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    UserProfile p;
    bool ok = false;
    const int value = p.settings.value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

void Settings::WriteProfileInt(const QString& section, const QString& entry, int value) {
    UserProfile p;
    p.settings.setValue(Key(section, entry), value);
}

QString Settings::GetProfileString(const QString& section, const QString& entry,
                                   const QString& defaultValue) {
    UserProfile p;
    const QVariant value = p.settings.value(Key(section, entry));
    return value.isValid() ? value.toString() : defaultValue;
}

void Settings::WriteProfileString(const QString& section, const QString& entry,
                                  const QString& value) {
    UserProfile p;
    p.settings.setValue(Key(section, entry), value);
}

void Settings::Sync() {
    UserProfile p;
    p.settings.sync();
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
