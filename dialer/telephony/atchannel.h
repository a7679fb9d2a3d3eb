// Hayes command exchange over a serial port: commands are queued and sent one
// at a time; the reply lines of a command are gathered until its final result
// code (verbose or numeric form) or until its time limit passes. Lines that
// arrive while no command waits are raised as unsolicited.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

class SerialPort;

enum class AtResult {
    Ok,
    Connect,
    NoCarrier,
    Error,
    NoDialtone,
    Busy,
    NoAnswer,
    Timeout,
    PortGone
};

struct AtResponse {
    AtResult result = AtResult::Timeout;
    QString finalLine;  // the result code as received
    QStringList lines;  // information lines before it
};

// The final result that a reply line stands for, if it is one. Numeric forms
// (V0) are taken only when numericForms is set: a command that asks for a
// number (ATS7?) gets it as an information line.
std::optional<AtResult> ParseFinalResult(const QString& line, bool numericForms);

class AtChannel : public QObject {
    Q_OBJECT
public:
    using DoneHandler = std::function<void(const AtResponse&)>;
    using SentHandler = std::function<void()>;

    explicit AtChannel(SerialPort* port, QObject* parent = nullptr);

    // Queues the command (sent with a carriage return). onSent runs when it is
    // written, onDone with its final result. timeoutMs counts from the writing.
    void Send(const QByteArray& command, int timeoutMs, DoneHandler onDone, SentHandler onSent = {},
              bool numericForms = true);
    // Forgets every queued command and the one in flight (no handler runs).
    // With interrupt and a command in flight, a carriage return is written:
    // a modem stops dialling at any character.
    void CancelAll(bool interrupt);
    bool IsIdle() const { return !m_current && m_queue.empty(); }

signals:
    void Unsolicited(const QString& line);

private:
    struct Command {
        QByteArray text;
        int timeoutMs = 0;
        DoneHandler onDone;
        SentHandler onSent;
        bool numericForms = true;
        QStringList lines;
    };

    void StartNext();
    void OnData(const QByteArray& bytes);
    void OnLine(const QString& line);
    void Finish(AtResult result, const QString& finalLine);
    void OnPortGone();

    QPointer<SerialPort> m_port;
    std::deque<Command> m_queue;
    std::optional<Command> m_current;
    QByteArray m_buffer;
    QTimer m_timer;
};
