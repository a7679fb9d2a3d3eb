// A modem's serial device, opened non-blocking and exclusively, in raw 8N1
// with HUPCL (the last close drops DTR, so a modem set to &D2 goes on-hook
// even when the program is killed). Reading and writing are driven by the
// event loop of the thread that opened the port.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class SerialPort : public QObject {
    Q_OBJECT
public:
    enum class OpenResult { Ok, NotFound, NotTty, Locked, Failed };

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Refuses a device that is not a terminal and one that another process (or
    // another SerialPort) holds. errnoOut receives the system error.
    OpenResult Open(const QString& path, int* errnoOut = nullptr);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool HasVanished() const { return m_vanished; }
    int Handle() const { return m_fd; }
    QString Path() const { return m_path; }

    // Queues the bytes; what the device does not take at once is written when
    // it can. False when the port is closed or gone.
    bool Write(const QByteArray& bytes);
    // Raises or drops DTR. False when the device has no modem control lines
    // (a pseudo-terminal answers ENOTTY or EINVAL) or the call fails. Every
    // request is reported with DtrSet, whatever the device made of it.
    bool SetDtr(bool on);
    // Drops what the device has received and nobody has read yet.
    void DiscardInput();

signals:
    void DataReceived(const QByteArray& bytes);
    // The device has gone away (unplugged, hung up): the port stops reading.
    void Vanished();
    // A read or write failed for another reason.
    void Failed(int error);
    // DTR was asked to go up (on) or down; applied: the device did it.
    void DtrSet(bool on, bool applied);

private:
    void OnReadable();
    void OnWritable();
    void HandleIoError(int error);

    int m_fd = -1;
    QString m_path;
    bool m_vanished = false;
    QByteArray m_pending;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};
