#pragma once
// The start-up splash: a frameless window with the top rows of a picture, centred on
// the screen, shown once a run. It goes when its time has passed since it first
// appeared (read on tarvex::Clock, so tests move it with their clock) and its frame has
// come, or (in the main program) at the first key or mouse press, which it eats.

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include "tarvexshared/resourcedib.h"

namespace tarvex {

struct SplashOptions {
    unsigned pictureId = 140;  // the dialer shows 232
    int height = 263;          // rows of the picture shown
    int timeoutMs = 2000;
    bool closeOnInput = true;  // the dialer's closes on its timer only
};

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // Whether ShowSplash may show one (from the command line); a run's start enables it
    // again for a splash of its own.
    static void EnableSplash(bool enable);
    static bool IsEnabled();
    // Shows the one splash over frame when enabled and none has been shown since
    // EnableSplash. A splash shown before its frame existed (frame null) waits for it: the
    // next call gives it the frame, and it goes once its time has passed, counted from
    // when it first appeared. A splash that has gone is not shown again.
    static void ShowSplash(QWidget* frame, const SplashOptions& options = SplashOptions());
    // The splash on show, or null.
    static SplashWindow* GetSplash();
    // An event of the application: a key or mouse press while a splash that closes on
    // input is on show hides it and is consumed (true).
    static bool PreTranslateAppMessage(QEvent* event);
    // Whether a command-line argument asks for no splash ("/Embedding", "/Automation",
    // "--no-splash").
    static bool ArgumentsDisableSplash(const QStringList& arguments);

    // Hides and deletes the splash, then updates the main window.
    void HideSplash();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SplashWindow(QWidget* frame, const SplashOptions& options);
    // Goes when its time has passed and the frame is there.
    void HideWhenDue();

    SplashOptions m_options;
    ResourceDib m_picture;
    QPointer<QWidget> m_frame;
    QDateTime m_appeared;  // when first painted, on tarvex::Clock
    int m_timer = 0;
};

}  // namespace tarvex
