// A Hayes modem played by the test on the master side of a pseudo-terminal:
// it answers commands by rules (first matching prefix wins; an empty answer
// stays silent), echoes until ATE0, and can be made to vanish.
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
    // Called for every command received, before the answer.
    std::function<void(const QString& command)> onCommand;

    QStringList Commands() const { return m_commands; }
    // The commands received that begin with prefix.
    QStringList CommandsStartingWith(const QString& prefix) const;
    void SendRaw(const QByteArray& bytes);
    // The modem goes away: the master side is closed.
    void Vanish();

private:
    struct Rule {
        QString prefix;
        QStringList lines;
        int delayMs;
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
};

// Runs the event loop until pred holds or ms pass; returns pred().
bool RunUntil(const std::function<bool()>& pred, int ms = 2000);
void RunFor(int ms);
