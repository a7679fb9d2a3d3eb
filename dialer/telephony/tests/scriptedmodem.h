// A Hayes modem played by the test on the master side of a pseudo-terminal:
// it answers commands by rules (first matching prefix wins; an empty answer
// stays silent), echoes until ATE0, and can be made to vanish. Times are
// milliseconds of the steady clock (SteadyMs), so that a test can compare
// when the modem answered with when the handler reported.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QSocketNotifier;

class ScriptedModem : public QObject {
    Q_OBJECT
public:
    ScriptedModem();
    ~ScriptedModem() override;

    QString Path() const { return m_path; }
    int MasterFd() const { return m_master; }

    // Answer to commands beginning with prefix (case-insensitive): the lines,
    // after delayMs. No lines: no answer at all.
    void SetReply(const QString& prefix, const QStringList& lines, int delayMs = 0);
    // An answer in parts, each written delayMs after the command.
    struct Part {
        int delayMs;
        QStringList lines;
    };
    void SetTimedReply(const QString& prefix, const QList<Part>& parts);
    // The value that ATS7? reports (0 unless set).
    void SetS7(int seconds) { m_s7 = seconds; }
    // Called for every command received, before the answer.
    std::function<void(const QString& command)> onCommand;

    QStringList Commands() const { return m_commands; }
    // The commands received that begin with prefix.
    QStringList CommandsStartingWith(const QString& prefix) const;
    // When the command beginning with prefix last arrived, and when the last
    // part of the answer to it was written; -1 when none.
    qint64 CommandAt(const QString& prefix) const;
    qint64 AnsweredAt(const QString& prefix) const;
    void SendRaw(const QByteArray& bytes);
    // The modem goes away: the master side is closed.
    void Vanish();

private:
    struct Rule {
        QString prefix;
        QList<Part> parts;
    };
    struct Exchange {
        QString command;
        qint64 receivedAt;
        qint64 answeredAt;  // when the last part of the answer was written
        int partsLeft;
    };
    void OnReadable();
    void Answer(const QString& command);

    int m_master = -1;
    int m_slaveKeeper = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
    bool m_echo = true;
    QList<Rule> m_rules;
    QStringList m_commands;
    QList<Exchange> m_exchanges;
    int m_s7 = 0;
};

qint64 SteadyMs();

// Runs the event loop until pred holds or ms pass; returns pred().
bool RunUntil(const std::function<bool()>& pred, int ms = 10000);
void RunFor(int ms);
