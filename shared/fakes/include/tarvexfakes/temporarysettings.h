#pragma once
// Points the per-user and machine-wide settings of every QSettings at a fresh temporary
// folder while it lives, so that tests read and write no real settings.
//
//   tarvex::TemporarySettings settings;
//   settings.SetMachineString("", "Calderin!", "/tmp/x");            // maker's key
//   settings.SetMachineString("Tarvex!Ovra", "Settings/Web Site", "https://example.com");

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace tarvex {

class TemporarySettings {
public:
    TemporarySettings();
    ~TemporarySettings();
    QString Folder() const { return m_dir.path(); }
    // Writes a machine-wide value as the installation would (application empty: the
    // maker's own key).
    void SetMachineString(const QString& application, const QString& key, const QString& value);
    // Reads a per-user value of application as stored on disk (invalid when missing).
    QVariant UserValue(const QString& application, const QString& key) const;
    void SetUserValue(const QString& application, const QString& key, const QVariant& value);

private:
    QTemporaryDir m_dir;
};

}  // namespace tarvex
