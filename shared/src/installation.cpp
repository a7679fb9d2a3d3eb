/*
 * Finds the program's data files and reads its configuration from folders placed relative to the
 * program, so an installation can be moved as a whole. MachineValue asks the program's own
 * configuration folder first and the system's settings second. The web address compiled in is held
 * in one static value that SetBuildWebSite replaces while the program runs.
 */
#include "tarvexshared/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "tarvexshared/settings.h"

#ifndef TARVEX_DATA_FROM_PROGRAM
#define TARVEX_DATA_FROM_PROGRAM "../share/TarvexOvra"
#endif
#ifndef TARVEX_CONFIG_FROM_PROGRAM
#define TARVEX_CONFIG_FROM_PROGRAM "../etc/xdg"
#endif

#ifndef TARVEX_BUILD_WEB_SITE
#define TARVEX_BUILD_WEB_SITE ""
#endif

namespace tarvex::installation {

namespace {
QString& BuildWebSiteValue() {
    static QString address = QStringLiteral(TARVEX_BUILD_WEB_SITE).trimmed();
    return address;
}
}  // namespace

QString BuildWebSite() {
    return BuildWebSiteValue();
}

void SetBuildWebSite(const QString& address) {
    BuildWebSiteValue() = address;
}

bool HasWebAddress(const QString& installed) {
    return !installed.trimmed().isEmpty() || !BuildWebSite().isEmpty();
}

QString DataFilePath(const QString& name, const QString& programFolder) {
    const QDir program(programFolder);
    const QString beside = program.filePath(name);
    // A file next to the program wins over the installed one.
    if (QFileInfo::exists(beside)) return beside;
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral(TARVEX_DATA_FROM_PROGRAM "/") + name));
    // When neither exists the path beside the program is returned, so the caller still has to cope
    // with a missing file.
    return QFileInfo::exists(installed) ? installed : beside;
}

QString DataFilePath(const QString& name) {
    return DataFilePath(name, QCoreApplication::applicationDirPath());
}

QString ConfigFolder(const QString& programFolder) {
    if (programFolder.isEmpty()) return QString();  // never a folder of the current one
    const QString folder =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(TARVEX_CONFIG_FROM_PROGRAM)));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString ReadConfigValue(const QString& folder, const QString& application, const QString& key) {
    const QString file =
        application.isEmpty()
            ? QStringLiteral("%1/%2.conf").arg(folder, QLatin1String(kMakerKey))
            : QStringLiteral("%1/%2/%3.conf").arg(folder, QLatin1String(kMakerKey), application);
    // A missing file reads as an empty string, the same answer as a missing key.
    if (!QFileInfo::exists(file)) return QString();
    const QSettings values(file, QSettings::IniFormat);
    return values.value(key).toString();
}

QString MachineValue(const QString& programFolder, const QString& application, const QString& key) {
    if (const QString own = ConfigFolder(programFolder); !own.isEmpty()) {
        const QString value = ReadConfigValue(own, application, key);
        // An empty value counts as not set, so a blank entry in the program's own folder cannot
        // hide the system's value.
        if (!value.isEmpty()) return value;
    }
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(kMakerKey),
                      application);
    // With fallbacks on, QSettings would also answer from the maker-wide system file when the
    // application's own lacks the key.
    machine.setFallbacksEnabled(false);
    return machine.value(key).toString();
}

}  // namespace tarvex::installation
