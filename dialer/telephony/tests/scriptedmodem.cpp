/*
 * Bytes written to the slave side arrive in OnReadable, which cuts them into commands at each
 * carriage return, records each one and passes it to Answer. Answer picks the reply and writes it
 * at once or from timers, noting in the command's exchange when the last part went out. RunUntil
 * and RunFor turn the event loop that all of this depends on, so a test that blocks without them
 * gets no answers.
 */
#include "scriptedmodem.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>

// If no pseudo-terminal can be had, the path stays empty and no notifier exists.
ScriptedModem::ScriptedModem() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
    m_path = QString::fromLocal8Bit(::ptsname(m_master));
    // Holding the slave open keeps the master readable without hang-ups
    // between the openings of the port under test.
    m_slaveKeeper = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode, so that the terminal layer neither echoes nor translates: carriage returns must
    // arrive unchanged, since they end the commands.
    termios tio{};
    ::tcgetattr(m_slaveKeeper, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slaveKeeper, TCSANOW, &tio);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ScriptedModem::OnReadable);
}

ScriptedModem::~ScriptedModem() {
    Vanish();
}

qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ScriptedModem::SetReply(const QString& prefix, const QStringList& lines, int delayMs) {
    // No lines become an empty list of parts, not one part without lines, so nothing is written
    // and AnsweredAt stays -1 for the command.
    SetTimedReply(prefix, lines.isEmpty() ? QList<Part>{} : QList<Part>{{delayMs, lines}});
}

void ScriptedModem::SetTimedReply(const QString& prefix, const QList<Part>& parts) {
    // Put in front, so that a later rule wins over an earlier one with the same or an overlapping
    // prefix.
    m_rules.prepend({prefix, parts});
}

qint64 ScriptedModem::CommandAt(const QString& prefix) const {
    for (qsizetype i = m_exchanges.size() - 1; i >= 0; --i)
        if (m_exchanges[i].command.startsWith(prefix, Qt::CaseInsensitive))
            return m_exchanges[i].receivedAt;
    return -1;
}

qint64 ScriptedModem::AnsweredAt(const QString& prefix) const {
    for (qsizetype i = m_exchanges.size() - 1; i >= 0; --i)
        if (m_exchanges[i].command.startsWith(prefix, Qt::CaseInsensitive))
            return m_exchanges[i].answeredAt;
    return -1;
}

QStringList ScriptedModem::CommandsStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QString& c : m_commands)
        if (c.startsWith(prefix, Qt::CaseInsensitive)) found << c;
    return found;
}

void ScriptedModem::SendRaw(const QByteArray& bytes) {
    if (m_master >= 0) [[maybe_unused]]
        ssize_t n = ::write(m_master, bytes.constData(), bytes.size());
}

void ScriptedModem::Vanish() {
    // The notifier goes before its descriptor is closed, so that it never watches a closed or
    // reused number. A second call, such as the destructor's after a test's own, finds nothing
    // left to do.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0) ::close(m_master);
    if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
    m_master = m_slaveKeeper = -1;
}

void ScriptedModem::OnReadable() {
    char buffer[512];
    // The master does not block, so reading goes on until nothing is left.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) break;
        m_buffer.append(buffer, n);
    }
    qsizetype end;
    // An unfinished command waits in the buffer: "ATZ\rAT" yields ATZ and keeps "AT" for the next
    // read. A lone carriage return, as sent to interrupt a dial, is not recorded as a command.
    while ((end = m_buffer.indexOf('\r')) >= 0) {
        const QString command = QString::fromLatin1(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (command.isEmpty()) continue;
        m_commands << command;
        m_exchanges.append({command, SteadyMs(), -1, 0});
        if (onCommand) onCommand(command);
        // The echo precedes Answer, which may switch it: ATE0 is itself still echoed, and an ATZ
        // that turns the echo back on is not.
        if (m_echo) SendRaw(command.toLatin1() + "\r");
        Answer(command);
    }
}

void ScriptedModem::Answer(const QString& command) {
    if (command.startsWith(QLatin1String("ATZ"), Qt::CaseInsensitive)) m_echo = true;
    if (command.contains(QLatin1String("E0"), Qt::CaseInsensitive)) m_echo = false;
    QList<Part> parts{{0, {QStringLiteral("OK")}}};
    // Three digits with leading zeros, so 60 is reported as "060". A matching rule below still
    // replaces this answer.
    if (command.compare(QLatin1String("ATS7?"), Qt::CaseInsensitive) == 0)
        parts = {{0, {QString::asprintf("%03d", m_s7), QStringLiteral("OK")}}};
    for (const Rule& rule : std::as_const(m_rules)) {
        if (command.startsWith(rule.prefix, Qt::CaseInsensitive)) {
            parts = rule.parts;
            break;
        }
    }
    // The delayed parts keep an index, not a reference: later commands lengthen the list and may
    // move its elements, but never change their positions.
    const qsizetype exchange = m_exchanges.size() - 1;
    m_exchanges[exchange].partsLeft = static_cast<int>(parts.size());
    for (const Part& part : std::as_const(parts)) {
        QByteArray reply;
        for (const QString& line : part.lines) reply += "\r\n" + line.toLatin1() + "\r\n";
        auto send = [this, reply, exchange] {
            SendRaw(reply);
            // With parts at 0 and 30 ms the count goes from 2 to 1 to 0, so the time noted is that
            // of the second part.
            if (--m_exchanges[exchange].partsLeft == 0)
                m_exchanges[exchange].answeredAt = SteadyMs();
        };
        // Each delay counts from the command, not from the part before. The timers are bound to
        // this modem, so parts still pending when it is destroyed are dropped.
        if (part.delayMs == 0)
            send();
        else
            QTimer::singleShot(part.delayMs, Qt::PreciseTimer, this, send);
    }
}

bool RunUntil(const std::function<bool()>& pred, int ms) {
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired()) {
        QEventLoop loop;
        // Wakes the loop after 5 ms even when no event comes, so that pred and the deadline are
        // looked at again.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pred();
}

void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}
