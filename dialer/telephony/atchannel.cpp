#include "telephony/atchannel.h"

#include <QRegularExpression>

#include "telephony/serialport.h"

namespace {

constexpr qsizetype kMaxLineLength = 4096;
// A modem that never stops talking ends a quiet wait after this many quiet periods.
constexpr int kMaxQuietPeriods = 4;

}  // namespace

std::optional<AtResult> ParseFinalResult(const QString& rawLine) {
    static const QRegularExpression connect(QStringLiteral("^CONNECT( [0-9]+\\S*)?$"));
    static const QRegularExpression extendedError(QStringLiteral("^\\+CM[ES] ERROR:.*$"));
    const QString line = rawLine.trimmed().toUpper();
    if (line == QLatin1String("OK")) return AtResult::Ok;
    if (connect.match(line).hasMatch()) return AtResult::Connect;
    if (line == QLatin1String("NO CARRIER")) return AtResult::NoCarrier;
    if (line == QLatin1String("ERROR") || extendedError.match(line).hasMatch())
        return AtResult::Error;
    if (line == QLatin1String("NO DIALTONE") || line == QLatin1String("NO DIAL TONE"))
        return AtResult::NoDialtone;
    if (line == QLatin1String("BUSY")) return AtResult::Busy;
    if (line == QLatin1String("NO ANSWER")) return AtResult::NoAnswer;
    return std::nullopt;
}

AtChannel::AtChannel(SerialPort* port, QObject* parent, TelephonyClock* clock)
    : QObject(parent), m_port(port), m_clock(clock ? *clock : TelephonyClock::Real()) {
    m_limit = m_clock.NewTimer([this] { Finish(AtResult::Timeout, QString()); });
    m_quiet = m_clock.NewTimer([this] { OnQuiet(); });
    connect(port, &SerialPort::DataReceived, this, &AtChannel::OnData);
    connect(port, &SerialPort::Vanished, this, &AtChannel::OnPortGone);
}

void AtChannel::Send(const QByteArray& command, int timeoutMs, DoneHandler onDone,
                     SentHandler onSent, int settleMs) {
    Command c;
    c.text = command;
    c.timeoutMs = timeoutMs;
    c.settleMs = settleMs;
    c.onDone = std::move(onDone);
    c.onSent = std::move(onSent);
    m_queue.push_back(std::move(c));
    if (!m_current) StartNext();
}

void AtChannel::CancelAll(bool interrupt) {
    const bool inFlight = m_current.has_value();
    m_queue.clear();
    m_current.reset();
    m_limit->Stop();
    m_buffer.clear();
    if (interrupt && inFlight && m_port) {
        m_port->Write("\r");
        // The modem answers the interrupted command; that answer is nobody's.
        Settle(m_quietMs);
    }
}

void AtChannel::Settle(int quietMs) {
    m_buffer.clear();
    if (!m_settling) m_settleUntil = m_clock.NowMs() + qint64(quietMs) * kMaxQuietPeriods;
    m_settling = true;
    m_settleQuietMs = qMax(m_settleQuietMs, quietMs);
    m_quiet->Start(m_settleQuietMs);
}

void AtChannel::OnQuiet() {
    m_settling = false;
    m_settleQuietMs = 0;
    StartNext();
}

void AtChannel::StartNext() {
    while (!m_current && !m_queue.empty() && !m_settling) {
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        // Whatever the modem said before this command is not its reply.
        m_buffer.clear();
        if (m_port) m_port->DiscardInput();
        if (!m_port || !m_port->Write(m_current->text + '\r')) {
            DoneHandler done = std::move(m_current->onDone);
            m_current.reset();
            AtResponse gone;
            gone.result = AtResult::PortGone;
            if (done) done(gone);
            continue;
        }
        m_limit->Start(m_current->timeoutMs);
        if (m_current->onSent) {
            // The handler may cancel everything; it must be the last thing done here.
            SentHandler sent = m_current->onSent;
            sent();
        }
    }
}

void AtChannel::OnData(const QByteArray& bytes) {
    if (m_settling) {
        // Late or extra answers: dropped, and the modem is not quiet yet.
        m_buffer.clear();
        if (m_clock.NowMs() < m_settleUntil) m_quiet->Start(m_settleQuietMs);
        return;
    }
    m_buffer += bytes;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0) break;
        const QString line = QString::fromLatin1(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        // OnLine may finish the command, start the next one or settle: each
        // of them empties the buffer, so what followed is not read here.
        if (!line.isEmpty()) OnLine(line);
    }
    if (m_buffer.size() > kMaxLineLength) m_buffer.clear();  // garbage without line ends
}

void AtChannel::OnLine(const QString& line) {
    if (!m_current) {
        emit Unsolicited(line);
        return;
    }
    // The modem's echo of the command (before ATE0 takes effect).
    if (line.compare(QString::fromLatin1(m_current->text).trimmed(), Qt::CaseInsensitive) == 0 ||
        line.startsWith(QLatin1String("AT"), Qt::CaseInsensitive))
        return;
    if (const auto result = ParseFinalResult(line)) {
        Finish(*result, line);
        return;
    }
    if (line.compare(QLatin1String("RING"), Qt::CaseInsensitive) == 0) {
        emit Unsolicited(line);
        return;
    }
    m_current->lines << line;
}

void AtChannel::Finish(AtResult result, const QString& finalLine) {
    if (!m_current) return;
    m_limit->Stop();
    AtResponse response;
    response.result = result;
    response.finalLine = finalLine;
    response.lines = m_current->lines;
    DoneHandler done = std::move(m_current->onDone);
    // A command that timed out may still be answered: that answer is dropped.
    const int settleMs =
        result == AtResult::Timeout ? qMax(m_quietMs, m_current->settleMs) : m_current->settleMs;
    m_current.reset();
    if (settleMs > 0) Settle(settleMs);
    if (done) done(response);
    if (!m_current) StartNext();
}

void AtChannel::OnPortGone() {
    std::optional<Command> current = std::move(m_current);
    std::deque<Command> queue;
    queue.swap(m_queue);
    m_current.reset();
    m_limit->Stop();
    m_quiet->Stop();
    m_settling = false;
    m_settleQuietMs = 0;
    AtResponse gone;
    gone.result = AtResult::PortGone;
    if (current && current->onDone) current->onDone(gone);
    for (Command& c : queue)
        if (c.onDone) c.onDone(gone);
}
