// The dialer's line handler: reports calls to the main window and explains
// failures with message boxes.
#pragma once

#include "telephony/tapihandler.h"

// Notification id with which the dialer's line handler reports call events.
constexpr unsigned IDN_CALL_EVENT = 5025;
// Codes of a call event.
constexpr int kCallEnded = 1;
constexpr int kCallStarted = 2;
// The call ends now; the line is hung up next (kCallEnded follows when it is).
constexpr int kCallEnding = 3;

class CDialerTapiHandler : public CTapiHandler {
    Q_OBJECT
public:
    using CTapiHandler::Create;
    // Voice calls; call events go out as DialerNotify(notificationId, code).
    virtual bool Create(const QString& appName, unsigned notificationId, QObject* owner);

    void OnConnected() override;
    void OnIdle() override;
    void OnCallEnding() override;
    void OnBusy() override;
    void OnNoDialTone() override;
    void OnNotConnected(quint32 mode) override;
    void OnNoUsableLine() override;

signals:
    // Sent, not posted: the receiver has handled it when the emit returns.
    void DialerNotify(unsigned notificationId, int code);

private:
    unsigned m_notificationId = 0;
};
