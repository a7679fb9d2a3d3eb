#include "tarvexshared/splashwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QScreen>

#include "tarvexshared/clock.h"

namespace tarvex {

namespace {
bool g_enabled = false;
bool g_shown = false;  // a splash has been shown since EnableSplash
QPointer<SplashWindow> g_splash;
// How often a splash looks whether its time has passed (its clock may be a test's).
constexpr int kLookMs = 50;

// Gives the splash the first look at every event of the application.
class SplashFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return SplashWindow::PreTranslateAppMessage(event);
    }
};
SplashFilter* g_filter = nullptr;
}  // namespace

void SplashWindow::EnableSplash(bool enable) {
    g_enabled = enable;
    g_shown = false;
}

bool SplashWindow::IsEnabled() {
    return g_enabled;
}

SplashWindow* SplashWindow::GetSplash() {
    return g_splash.data();
}

bool SplashWindow::ArgumentsDisableSplash(const QStringList& arguments) {
    for (const QString& a : arguments) {
        const QString lower = a.toLower();
        if (lower == "/embedding" || lower == "-embedding" || lower == "/automation" ||
            lower == "-automation" || lower == "--no-splash")
            return true;
    }
    return false;
}

SplashWindow::SplashWindow(QWidget* frame, const SplashOptions& options)
    : QWidget(frame, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_options(options),
      m_picture(options.pictureId),
      m_frame(frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_picture.Width(), qMin(options.height, m_picture.Height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer = startTimer(kLookMs);
}

void SplashWindow::ShowSplash(QWidget* frame, const SplashOptions& options) {
    if (g_splash && !g_splash->m_frame && frame) {
        // On show since before the frame: it goes with its own time, or now when that
        // has passed. It stays on top of the frame by its flags.
        g_splash->m_frame = frame;
        g_splash->HideWhenDue();
        return;
    }
    if (!g_enabled || g_splash || g_shown) return;
    auto* splash = new SplashWindow(frame, options);
    if (splash->m_picture.IsNull()) {
        delete splash;
        return;
    }
    g_splash = splash;
    g_shown = true;
    if (options.closeOnInput && qApp) {
        if (!g_filter) g_filter = new SplashFilter;
        qApp->installEventFilter(g_filter);
    }
    splash->show();
    splash->repaint();
}

bool SplashWindow::PreTranslateAppMessage(QEvent* event) {
    if (!g_splash || !g_splash->m_options.closeOnInput) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:  // no shortcut runs: the key press comes to us
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            g_splash->HideSplash();
            return true;
        default:
            return false;
    }
}

void SplashWindow::HideSplash() {
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
    if (g_splash == this) g_splash = nullptr;
    if (g_filter && qApp) qApp->removeEventFilter(g_filter);
    QWidget* frame = m_frame.data();
    hide();
    deleteLater();
    if (frame) frame->update();
}

void SplashWindow::HideWhenDue() {
    // Without its frame it stays: the start is still reading, and the screen would be
    // empty.
    if (m_frame && !m_appeared.isNull() &&
        m_appeared.msecsTo(Clock::Get().Now()) >= m_options.timeoutMs)
        HideSplash();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    if (m_appeared.isNull()) m_appeared = Clock::Get().Now();
    QPainter painter(this);
    m_picture.Paint(painter);
}

void SplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer) HideWhenDue();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    // Closed by the window manager: gone as by a key, so the start says what it does.
    HideSplash();
    event->accept();
}

}  // namespace tarvex
