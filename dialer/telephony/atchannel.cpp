#include "telephony/atchannel.h"

#include "telephony/serialport.h"

namespace {

constexpr qsizetype kMaxLineLength = 4096;

}  // namespace

std::optional<AtResult> ParseFinalResult(const QString& rawLine, bool numericForms) {
    const QString line = rawLine.trimmed().toUpper();
    if (line == QLatin1String("OK")) return AtResult::Ok;
    if (line.startsWith(QLatin1String("CONNECT"))) return AtResult::Connect;
    if (line == QLatin1String("NO CARRIER")) return AtResult::NoCarrier;
    if (line == QLatin1String("ERROR") || line.startsWith(QLatin1String("+CME ERROR")) ||
        line.startsWith(QLatin1String("+CMS ERROR")))
        return AtResult::Error;
    if (line == QLatin1String("NO DIALTONE") || line == QLatin1String("NO DIAL TONE"))
        return AtResult::NoDialtone;
    if (line == QLatin1String("BUSY")) return AtResult::Busy;
    if (line == QLatin1String("NO ANSWER")) return AtResult::NoAnswer;
    if (!numericForms || line.isEmpty() || line.size() > 3) return std::nullopt;
    bool ok = false;
    const int code = line.toInt(&ok);
    if (!ok || line.front() == QLatin1Char('+') || line.front() == QLatin1Char('-'))
        return std::nullopt;
    switch (code) {
        case 0:
            return AtResult::Ok;
        case 2:
            return std::nullopt;  // RING
        case 3:
            return AtResult::NoCarrier;
        case 4:
            return AtResult::Error;
        case 6:
            return AtResult::NoDialtone;
        case 7:
            return AtResult::Busy;
        case 8:
            return AtResult::NoAnswer;
        default:
            return AtResult::Connect;  // 1, 5, 9 and up: CONNECT at some speed
    }
}

AtChannel::AtChannel(SerialPort* port, QObject* parent) : QObject(parent), m_port(port) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Finish(AtResult::Timeout, QString()); });
    connect(port, &SerialPort::DataReceived, this, &AtChannel::OnData);
    connect(port, &SerialPort::Vanished, this, &AtChannel::OnPortGone);
}

void AtChannel::Send(const QByteArray& command, int timeoutMs, DoneHandler onDone,
                     SentHandler onSent, bool numericForms) {
    Command c;
    c.text = command;
    c.timeoutMs = timeoutMs;
    c.onDone = std::move(onDone);
    c.onSent = std::move(onSent);
    c.numericForms = numericForms;
    m_queue.push_back(std::move(c));
    if (!m_current) StartNext();
}

void AtChannel::CancelAll(bool interrupt) {
    const bool inFlight = m_current.has_value();
    m_queue.clear();
    m_current.reset();
    m_timer.stop();
    m_buffer.clear();
    if (interrupt && inFlight && m_port) m_port->Write("\r");
}

void AtChannel::StartNext() {
    while (!m_current && !m_queue.empty()) {
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        if (!m_port || !m_port->Write(m_current->text + '\r')) {
            DoneHandler done = std::move(m_current->onDone);
            m_current.reset();
            AtResponse gone;
            gone.result = AtResult::PortGone;
            if (done) done(gone);
            continue;
        }
        m_timer.start(m_current->timeoutMs);
        if (m_current->onSent) {
            // The handler may cancel everything; it must be the last thing done here.
            SentHandler sent = m_current->onSent;
            sent();
        }
    }
}

void AtChannel::OnData(const QByteArray& bytes) {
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
    if (const auto result = ParseFinalResult(line, m_current->numericForms)) {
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
    m_timer.stop();
    AtResponse response;
    response.result = result;
    response.finalLine = finalLine;
    response.lines = m_current->lines;
    DoneHandler done = std::move(m_current->onDone);
    m_current.reset();
    if (done) done(response);
    if (!m_current) StartNext();
}

void AtChannel::OnPortGone() {
    std::optional<Command> current = std::move(m_current);
    std::deque<Command> queue;
    queue.swap(m_queue);
    m_current.reset();
    m_timer.stop();
    AtResponse gone;
    gone.result = AtResult::PortGone;
    if (current && current->onDone) current->onDone(gone);
    for (Command& c : queue)
        if (c.onDone) c.onDone(gone);
}
