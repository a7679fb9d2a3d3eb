/*
 * Shows a call's duration over a background picture and keeps it current with Qt timers. StartCall
 * stores the starting second, Tick works m_elapsed out again from the clock instead of counting
 * ticks, and paintEvent turns the text of ShownTime into digit pictures. StopCall fixes the final
 * value and Reset brings the idle zeros back. Create has to succeed first, because it loads the
 * pictures and works out the row geometry that painting uses.
 */
#include "widgets/calltimerdisplay.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>

#include "tarvexshared/clock.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {

constexpr int kSeparator = 10;
constexpr int kMaxShown = 99 * 3600 + 59 * 60 + 59;

qint64 NowSeconds() {
    return tarvex::Clock::Get().Now().toSecsSinceEpoch();
}

}  // namespace

CCallTimerDisplay::CCallTimerDisplay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CCallTimerDisplay::~CCallTimerDisplay() = default;

bool CCallTimerDisplay::Create(int bitmapId, const QRect& rect, int cellWidth, int cellHeight,
                               QWidget* parent, int controlId) {
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_controlId = controlId;
    m_background = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(bitmapId));
    if (m_background->IsNull()) return false;
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    show();
    // The order matters: paintEvent uses a digit's value as its index (0 to 9) and kSeparator (10)
    // for the colon picture appended last.
    for (unsigned id = 208; id <= 217; ++id) m_digits.append(tarvex::ResourceDib(id));
    m_digits.append(tarvex::ResourceDib(224));
    const double sx = m_digits[0].IsNull() ? 1.0 : double(m_cellWidth) / m_digits[0].Width();
    const double sy = m_digits[0].IsNull() ? 1.0 : double(m_cellHeight) / m_digits[0].Height();
    // With 13 x 23 cells at scale 1 the row spans 12 to 85: 73 / 8 gives cells 9 wide, and 23 /
    // (13 / 9) makes them 15 high, which keeps the proportions. The spare pixel halves to 0, so
    // the row starts at 12; its top is 14 + 5 = 19.
    const int a = int(85 * sx), b = int(12 * sx), c = int(14 * sy), d = int(25 * sy);
    m_digitWidth = (a - b) / 8;
    m_digitHeight = int(m_cellHeight / (double(m_cellWidth) / m_digitWidth));
    m_rowLeft = b + (a - b - 8 * m_digitWidth) / 2;
    m_rowTop = c - (c - d) / 2;
    m_idleTimer = startTimer(1000);
    return true;
}

// m_elapsed is left alone here, so the digits keep the earlier duration until the first tick
// unless ResetElapsed was called before.
void CCallTimerDisplay::StartCall(bool scaled) {
    m_scaled = scaled;
    m_start = NowSeconds();
    m_running = true;
    m_showIdle = false;
    m_caption = QStringLiteral("This call");
    update();
    if (m_runTimer) killTimer(m_runTimer);
    m_runTimer = startTimer(kRunningMs, Qt::PreciseTimer);
    if (m_idleTimer) killTimer(m_idleTimer);
    m_idleTimer = 0;
}

// Stopping again after the end keeps the duration, since m_elapsed is taken from the clock only
// while m_running is set.
void CCallTimerDisplay::StopCall() {
    // The call lasted from its start to now, however many ticks came (a box that held the
    // window's thread lets none through).
    if (m_running) m_elapsed = ElapsedNow();
    m_running = false;
    m_caption = QStringLiteral("Last call");
    update();
    if (m_runTimer) killTimer(m_runTimer);
    m_runTimer = 0;
    if (!m_lastCallTimer) m_lastCallTimer = startTimer(500);
}

// The zeros come from m_showIdle, not from m_elapsed, so GetElapsedSeconds still returns the last
// call's duration afterwards.
void CCallTimerDisplay::Reset() {
    if (m_lastCallTimer) killTimer(m_lastCallTimer);
    m_lastCallTimer = 0;
    if (!m_idleTimer) m_idleTimer = startTimer(1000);
    m_caption = QStringLiteral("Ready");
    m_showIdle = true;
    update();
}

void CCallTimerDisplay::ResetElapsed() {
    m_elapsed = 0;
}

int CCallTimerDisplay::ElapsedNow() const {
    qint64 elapsed = NowSeconds() - m_start;
    // A system clock set back during the call would otherwise give a negative duration.
    if (elapsed < 0) elapsed = 0;
    // The product is formed in 64 bits and capped after it: 700 seconds at factor 5 become 3500,
    // shown as 00:58:20.
    if (m_scaled) elapsed *= m_timeFactor;
    return int(qMin<qint64>(elapsed, std::numeric_limits<int>::max()));
}

void CCallTimerDisplay::Tick() {
    if (!m_running) return;
    m_elapsed = ElapsedNow();
    update();
    emit DialerNotify(m_controlId, m_elapsed, QString());
}

QString CCallTimerDisplay::ShownTime() const {
    if (m_showIdle) return QStringLiteral("00:00:00");
    // The panel has two hour cells: a longer call shows 99:59:59 while its
    // duration goes on counting.
    const int shown = qMin(m_elapsed, kMaxShown);
    // 3725 seconds give 01:02:05. paintEvent reads exactly eight characters, so a change of format
    // must change its loop and the row geometry too.
    return QString::asprintf("%02d:%02d:%02d", shown / 3600, shown / 60 % 60, shown % 60);
}

void CCallTimerDisplay::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_runTimer)
        Tick();
    else if (event->timerId() == m_idleTimer || event->timerId() == m_lastCallTimer)
        update();
    else
        QWidget::timerEvent(event);
}

void CCallTimerDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // WA_OpaquePaintEvent stops Qt from erasing the widget, so this picture is what covers the
    // previous digits and caption.
    if (m_background) PaintPicture(painter, *m_background, rect());
    const QString time = ShownTime();
    for (int i = 0; i < 8; ++i) {
        const QChar c = time.at(i);
        const int image = c == QLatin1Char(':') ? kSeparator : c.digitValue();
        const QRect cell(m_rowLeft + i * m_digitWidth, m_rowTop, m_digitWidth, m_digitHeight);
        if (image >= 0 && image < m_digits.size())
            PaintPicturePart(painter, m_digits[image], QSize(m_cellWidth, m_cellHeight), cell);
    }
    painter.setFont(DialerFont());
    const QFontMetrics metrics(painter.font());
    const int cy = metrics.height();
    // Leaves 11 pixels free under the caption whatever the font's height.
    const int top = height() - (cy + 11);
    const QRect captionRect(QPoint(10, top), QPoint(width() - 8 - 1, top + cy - 1));
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(captionRect, Qt::AlignCenter, m_caption);
}

bool CCallTimerDisplay::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_tips)
            QToolTip::showText(help->globalPos(), QStringLiteral("Call duration"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace calderin
