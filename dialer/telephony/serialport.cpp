#include "telephony/serialport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort() {
    Close();
}

SerialPort::OpenResult SerialPort::Open(const QString& path, int* errnoOut) {
    Close();
    auto fail = [&](OpenResult result, int error, int fd) {
        if (errnoOut) *errnoOut = error;
        if (fd >= 0) ::close(fd);
        return result;
    };
    const QByteArray native = path.toLocal8Bit();
    int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENXIO || error == ENODEV)
            return fail(OpenResult::NotFound, error, -1);
        if (error == EBUSY) return fail(OpenResult::Locked, error, -1);
        return fail(OpenResult::Failed, error, -1);
    }
    if (!::isatty(fd)) return fail(OpenResult::NotTty, ENOTTY, fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        return fail(error == EWOULDBLOCK ? OpenResult::Locked : OpenResult::Failed, error, fd);
    }
    // Other openers are refused by the terminal itself too (not for root).
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail(OpenResult::Failed, errno, fd);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;  // a non-blocking read without data then says EAGAIN, not 0
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail(OpenResult::Failed, errno, fd);
    ::tcflush(fd, TCIOFLUSH);

    m_fd = fd;
    m_path = path;
    m_vanished = false;
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SerialPort::OnReadable);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SerialPort::OnWritable);
    if (errnoOut) *errnoOut = 0;
    return OpenResult::Ok;
}

void SerialPort::Close() {
    // The port may be closed from a slot of its own notifier: never delete them here.
    for (QSocketNotifier* notifier : {m_readNotifier, m_writeNotifier}) {
        if (!notifier) continue;
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_pending.clear();
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);  // HUPCL: the last close drops DTR
        m_fd = -1;
    }
}

bool SerialPort::Write(const QByteArray& bytes) {
    if (m_fd < 0 || m_vanished) return false;
    m_pending += bytes;
    OnWritable();
    return m_fd >= 0 && !m_vanished;
}

void SerialPort::OnWritable() {
    while (m_fd >= 0 && !m_pending.isEmpty()) {
        const ssize_t n =
            ::write(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        HandleIoError(n < 0 ? errno : EIO);
        return;
    }
    if (m_writeNotifier) m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void SerialPort::OnReadable() {
    char buffer[2048];
    QByteArray received;
    // A few blocks at a time: a device that never stops sending must not hold
    // the event loop; the notifier fires again for the rest.
    for (int block = 0; block < 8; ++block) {
        if (m_fd < 0) return;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of file on a terminal means it was hung up.
        const int error = n == 0 ? EIO : errno;
        if (!received.isEmpty()) emit DataReceived(received);
        HandleIoError(error);
        return;
    }
    if (!received.isEmpty()) emit DataReceived(received);
}

void SerialPort::HandleIoError(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF) {
        if (m_vanished) return;
        m_vanished = true;
        // Stop watching: a hung-up descriptor stays readable for ever.
        if (m_readNotifier) m_readNotifier->setEnabled(false);
        if (m_writeNotifier) m_writeNotifier->setEnabled(false);
        m_pending.clear();
        // Reported from the event loop, never from inside Write() or a read.
        QMetaObject::invokeMethod(
            this, [this] { emit Vanished(); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, error] { emit Failed(error); }, Qt::QueuedConnection);
}

bool SerialPort::SetDtr(bool on) {
    int bits = TIOCM_DTR;
    const bool applied = m_fd >= 0 && ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    emit DtrSet(on, applied);
    return applied;
}

void SerialPort::DiscardInput() {
    if (m_fd >= 0 && !m_vanished) ::tcflush(m_fd, TCIFLUSH);
}
