#include "telephony/terminationhangup.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "telephony/tapihandler.h"

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int g_signalFds[2] = {-1, -1};

}  // namespace

TerminationHangUp::TerminationHangUp(CTapiHandler* handler, FollowUp followUp)
    : m_handler(handler), m_followUp(std::move(followUp)) {
    if (!m_followUp)
        m_followUp = [](int signalNumber) { QCoreApplication::exit(128 + signalNumber); };
    if (g_signalFds[0] >= 0) return;  // another one is installed
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) {
        g_signalFds[0] = g_signalFds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationHangUp::OnReadable);
    struct sigaction action {};
    action.sa_handler = &TerminationHangUp::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &m_previous[i]);
}

TerminationHangUp::~TerminationHangUp() {
    if (!m_notifier) return;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

void TerminationHangUp::OnSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_signalFds[0] >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
    }
    errno = saved;
}

void TerminationHangUp::OnReadable() {
    unsigned char byte = 0;
    if (::read(g_signalFds[1], &byte, 1) != 1) return;
    if (m_handler) m_handler->HangUp();
    m_followUp(static_cast<int>(byte));
}
