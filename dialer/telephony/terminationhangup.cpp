#include "telephony/terminationhangup.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
// The end the signal handler writes to; -1 when no guard is installed. Atomic
// (and lock-free) so that the handler never sees a half-changed value.
std::atomic<int> g_signalWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

TerminationHangUp::TerminationHangUp(CTapiHandler* handler, FollowUp followUp)
    : m_handler(handler), m_followUp(std::move(followUp)) {
    if (!m_followUp)
        m_followUp = [](int signalNumber) { QCoreApplication::exit(128 + signalNumber); };
    if (g_signalWriteFd.load() >= 0) return;  // another one is installed
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
    m_readFd = fds[1];
    g_signalWriteFd.store(fds[0]);
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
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
    // The descriptors are forgotten before they are closed, so that a late
    // signal never writes to a closed (or reused) descriptor.
    const int writeFd = g_signalWriteFd.exchange(-1);
    const int readFd = m_readFd;
    m_readFd = -1;
    ::close(writeFd);
    ::close(readFd);
}

void TerminationHangUp::OnSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const int fd = g_signalWriteFd.load();
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void TerminationHangUp::OnReadable() {
    unsigned char byte = 0;
    if (m_readFd < 0 || ::read(m_readFd, &byte, 1) != 1) return;
    if (m_handler) m_handler->HangUp();
    m_followUp(static_cast<int>(byte));
}
