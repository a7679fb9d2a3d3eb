#pragma once
// One running copy of a program per user. The first copy holds a lock file in the
// runtime folder and listens on a local socket beside it; a later copy finds the lock
// held, asks the first to raise its window and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace tarvex {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the program's instance name ("Tarvex!Ovra2.03", "Calderin!"); folder: where
    // the lock and the socket live (empty: the user's runtime folder).
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance() override;

    // True when this is the first copy (it now holds the lock and listens). False when
    // another copy holds it: that copy has been asked to raise its window (when it
    // listens yet).
    bool Acquire();
    // After Acquire gave false: true when another copy holds the lock; false when
    // the lock could not be taken at all (no write access, a folder in its place).
    bool OtherCopyRuns() const { return m_otherCopyRuns; }

    QString LockPath() const;
    QString SocketPath() const;

signals:
    // A later copy asked this one to show its window.
    void raiseRequested();

private:
    void OnConnection();

    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_otherCopyRuns = false;
};

}  // namespace tarvex
