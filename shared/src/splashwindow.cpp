#include "tarvexshared/splashwindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>

namespace tarvex {

namespace {
bool g_enabled = false;
QPointer<SplashWindow> g_splash;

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
    m_timer = startTimer(options.timeoutMs);
}

void SplashWindow::ShowSplash(QWidget* frame, const SplashOptions& options) {
    if (g_splash && !g_splash->m_frame && frame) {
        // On show since before the frame: its time starts with the frame.
        g_splash->m_frame = frame;
        g_splash->killTimer(g_splash->m_timer);
        g_splash->m_timer = g_splash->startTimer(g_splash->m_options.timeoutMs);
        return;  // it stays on top of the frame by its flags
    }
    if (!g_enabled || g_splash) return;
    auto* splash = new SplashWindow(frame, options);
    if (splash->m_picture.IsNull()) {
        delete splash;
        return;
    }
    g_splash = splash;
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

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.Paint(painter);
}

void SplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer) HideSplash();
}

}  // namespace tarvex
