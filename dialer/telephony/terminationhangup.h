// Turns SIGTERM, SIGINT and SIGHUP into a clean hang-up: the signal handler
// only writes to a socket pair; the event loop then hangs up the call and runs
// the given follow-up (by default it ends the event loop with 128 + signal).
// A killed program still leaves the line on-hook: closing the port drops DTR.
#pragma once

#include <QObject>
#include <QPointer>
#include <csignal>
#include <functional>

#include "telephony/tapihandler.h"

class QSocketNotifier;

class TerminationHangUp : public QObject {
    Q_OBJECT
public:
    using FollowUp = std::function<void(int signalNumber)>;

    // One at a time per process. The handler may go before the guard does.
    explicit TerminationHangUp(CTapiHandler* handler, FollowUp followUp = {});
    ~TerminationHangUp() override;

    bool IsInstalled() const { return m_notifier != nullptr; }

private:
    static void OnSignal(int signalNumber);
    void OnReadable();

    QPointer<CTapiHandler> m_handler;
    FollowUp m_followUp;
    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
    struct sigaction m_previous[3] = {};
};
