/*
 * Supplies the default surroundings of the telephony code: a clock with timers, message boxes that
 * only log, the search for modem devices, and the filter for dial strings. The timers rest on
 * QTimer, so they fire only while their thread's event loop runs. The devices are listed afresh on
 * each call, so a modem plugged in later appears in the next list.
 */
#include "telephony/telephonyservices.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace {

class SteadyTimer : public TelephonyClock::Timer {
public:
    explicit SteadyTimer(std::function<void()> action) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(action));
    }
    void Start(int ms) override { m_timer.start(qMax(0, ms)); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SteadyClock : public TelephonyClock {
public:
    // Time counts from construction, so only differences between NowMs values mean anything.
    SteadyClock() { m_since.start(); }
    qint64 NowMs() const override { return m_since.elapsed(); }
    std::unique_ptr<Timer> NewTimer(std::function<void()> action) override {
        return std::make_unique<SteadyTimer>(std::move(action));
    }

private:
    QElapsedTimer m_since;
};

}  // namespace

TelephonyClock& TelephonyClock::Real() {
    static SteadyClock clock;
    return clock;
}

int LogMessageBoxes::Show(QObject*, const QString& text, const QString& caption, int buttons) {
    qWarning().noquote() << caption << ":" << text;
    // Nobody is there to answer, so a yes/no question counts as refused.
    return buttons == MB_YESNO ? IDNO : IDOK;
}

QStringList DefaultDeviceLister::Devices() const {
    // The first source that is set replaces the later ones; they are not merged.
    if (!m_configured.isEmpty()) return m_configured;
    const QString fromEnvironment = qEnvironmentVariable("CALDERIN_MODEMS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts);

    QStringList devices;
    QSet<QString> covered;
    const QDir byId(m_deviceRoot + QStringLiteral("/serial/by-id"));
    for (const QFileInfo& entry :
         byId.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        devices << entry.absoluteFilePath();
        // The resolved path is kept so that a ttyACM or ttyUSB node already listed through its
        // by-id link is not listed twice.
        covered << entry.canonicalFilePath();
    }
    const QDir dev(m_deviceRoot);
    for (const QString& pattern : {QStringLiteral("ttyACM*"), QStringLiteral("ttyUSB*")}) {
        for (const QFileInfo& entry : dev.entryInfoList(
                 {pattern}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!covered.contains(entry.canonicalFilePath())) devices << entry.absoluteFilePath();
        }
    }
    return devices;
}

bool IsModemDialCharacter(char c) {
    return (c >= '0' && c <= '9') ||
           (c != '\0' && QByteArrayView("*#ABCDabcd,TtPpWw@$").contains(c));
}

// The stored-number part goes first, or its digit would be dialled: "S=1 555-0100?" becomes "
// 555-0100?" and then "5550100?". The '?' survives although IsModemDialCharacter refuses it.
QString CleanDialString(const QString& number) {
    static const QRegularExpression storedNumber(QStringLiteral("[Ss]=\\d?"));
    QString text = number;
    text.remove(storedNumber);
    QString clean;
    for (const QChar c : text) {
        if (c == QLatin1Char('?') || (c.unicode() < 128 && IsModemDialCharacter(c.toLatin1())))
            clean += c;
    }
    return clean;
}
