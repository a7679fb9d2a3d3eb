#pragma once
// Settings of a program: per-user values in sections of its own profile
// (QSettings "Halvorix"/<application name>), and machine-wide values that the
// installation wrote, read only: an installed tree's own (<prefix>/etc/xdg, see
// installation.h), then the system's (QSettings system scope under "Halvorix").
//
// Tests point both scopes at a temporary folder with QSettings::setPath (see
// tarvexfakes/temporarysettings.h) or install a Settings of their own.

#include <QString>

namespace tarvex {

constexpr const char* kMakerKey = "Halvorix";

class Settings {
public:
    virtual ~Settings() = default;

    // Per-user profile of the running application (QCoreApplication's application name).
    virtual int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
    virtual void WriteProfileInt(const QString& section, const QString& entry, int value);
    virtual QString GetProfileString(const QString& section, const QString& entry,
                                     const QString& defaultValue = QString());
    virtual void WriteProfileString(const QString& section, const QString& entry,
                                    const QString& value);
    // Writes pending values to disk (the programs call it at exit).
    virtual void Sync();

    // A machine-wide value: application empty names the maker's own key ("Calderin!",
    // "Fennick!", "Tarvex!Ovra" folders), else that application's key under it
    // ("Tarvex!Ovra", "Settings/Web Site"). A missing value is an empty text.
    virtual QString GetMachineString(const QString& application, const QString& key);

    static Settings& Get();
    static void Install(Settings* settings);  // not owned; null: the real settings

    // The file of the running application's per-user profile. Reading it is Qt's, and
    // Qt waits on a pipe there: the programs check this file before they read any value.
    static QString UserFilePath();
};

}  // namespace tarvex
