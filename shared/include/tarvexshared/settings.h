#pragma once
// Settings of a program: per-user values in sections of its own profile
// (QSettings "Halvorix"/<application name>), and machine-wide values that the
// installation wrote, read only: an installed tree's own (<prefix>/etc/xdg, see
// installation.h), then the system's (QSettings system scope under "Halvorix").
//
// Tests point both scopes at a temporary folder with QSettings::setPath (see
// tarvexfakes/temporarysettings.h) or install a Settings of their own.

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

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
    // Both writes leave the file alone when it holds the value already.
    // Writes pending values to disk (the programs call it at exit and after a change
    // the user made on purpose). False when the profile could not be written: the
    // first such failure of the run goes to the write-failure handler, once; the
    // values stay in memory, and are read back from there, for the rest of the run.
    virtual bool Sync();

    // A machine-wide value: application empty names the maker's own key ("Calderin!",
    // "Fennick!", "Tarvex!Ovra" folders), else that application's key under it
    // ("Tarvex!Ovra", "Settings/Web Site"). A missing value is an empty text.
    virtual QString GetMachineString(const QString& application, const QString& key);

    // Told of a failed write of the per-user profile: its file and the system's
    // reason. Without one the failure is written to standard error.
    using WriteFailureHandler = std::function<void(const QString& file, const QString& reason)>;
    static void SetWriteFailureHandler(WriteFailureHandler handler);

    static Settings& Get();
    static void Install(Settings* settings);  // not owned; null: the real settings

    // The file of the running application's per-user profile. Reading it is Qt's, and
    // Qt waits on a pipe there: the programs check this file before they read any value.
    static QString UserFilePath();

private:
    QVariant Read(const QString& key);
    void Write(const QString& key, const QVariant& value);

    QMutex m_mutex;
    // By profile file: the values that file does not hold yet.
    QHash<QString, QHash<QString, QVariant>> m_unwritten;
    QSet<QString> m_failedFiles;  // files whose failed write was said
};

}  // namespace tarvex
