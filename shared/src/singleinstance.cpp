/*
 * Makes one running copy the owner of a name: a lock file decides who owns it, and a local socket
 * carries a request to the owner. Acquire either takes the lock and starts listening, or sends the
 * request to the holder and returns false. Both paths come from the same name and folder, so
 * copies find each other only when built with equal values. In the owner, OnConnection turns an
 * incoming request into the raiseRequested signal.
 */
#include "tarvexshared/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace tarvex {

namespace {
constexpr char kRaise[] = "raise\n";
}

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_name(name), m_folder(folder) {
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty()) m_folder = QDir::tempPath();
}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

QString SingleInstance::LockPath() const {
    return QDir(m_folder).filePath(m_name + ".lock");
}

QString SingleInstance::SocketPath() const {
    return QDir(m_folder).filePath(m_name + ".socket");
}

bool SingleInstance::Acquire() {
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(LockPath());
    m_lock->setStaleLockTime(0);  // stale only when its process is gone
    if (!m_lock->tryLock(0)) {
        // Held by a copy: the lock names its process. A lock that cannot be read
        // (a folder in its place) or written is no copy.
        qint64 pid = 0;
        QString host, application;
        // Must be read before the reset below, since the error and the holder's details live in
        // the lock object.
        m_otherCopyRuns = m_lock->error() == QLockFile::LockFailedError &&
                          m_lock->getLockInfo(&pid, &host, &application);
        m_lock.reset();
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(1000)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    m_server = new QLocalServer(this);
    // Done only with the lock held, so a socket in use by another holder of this lock is not
    // removed. On Unix a leftover socket file would make listen fail.
    QLocalServer::removeServer(SocketPath());  // left by a copy that crashed
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(SocketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto read = [this, socket] {
            if (socket->readAll().contains("raise")) emit raiseRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected may not be signalled again, so they
        // are read here.
        if (socket->bytesAvailable() > 0) read();
    }
}

}  // namespace tarvex
