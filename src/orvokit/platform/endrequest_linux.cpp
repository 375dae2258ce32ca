/*
 * Turns SIGTERM and SIGINT into a Qt signal by passing a byte through a socket pair. OnSignal
 * writes the signal number to one end, the notifier on the other end wakes the event loop, and
 * Drain then emits endRequested. The global g_wakeFd links the handler to the live object and also
 * acts as the claim that keeps a second one from starting.
 */
#include "orvokit/platform/endrequest.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe the handler wakes the UI thread through; -1 while none listens.
std::atomic<int> g_wakeFd{-1};

void OnSignal(int signal)
{
    const int fd = g_wakeFd.load();
    if (fd < 0)
        return;
    const char byte = static_cast<char>(signal);
    // Only async-signal-safe calls here; a full pipe means a request is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

class LinuxEndRequest : public EndRequest
{
public:
    bool Start()
    {
        // Both ends are non-blocking: the handler must not stall on a full buffer, and Drain's
        // loop ends when nothing is left to read.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
            return false;
        int expected = -1;
        if (!g_wakeFd.compare_exchange_strong(expected, m_fds[0])) {
            ::close(m_fds[0]);
            ::close(m_fds[1]);
            // The destructor takes -1 to mean never started, so a refused second object leaves the
            // first one's signal actions and g_wakeFd alone.
            m_fds[0] = m_fds[1] = -1;
            return false;
        }
        m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
        // The handlers go in last, once the descriptor and notifier are ready, so a signal that
        // arrives at once is still delivered.
        struct sigaction action = {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        ::sigaction(SIGINT, &action, &m_oldInt);
        return true;
    }

    ~LinuxEndRequest() override
    {
        if (m_fds[0] < 0)
            return;
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        g_wakeFd.store(-1);
        delete m_notifier;
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }

private:
    void Drain()
    {
        char bytes[16];
        ssize_t count = 0;
        QString reason;
        // Queued signals collapse into one request named after the last byte: SIGTERM followed by
        // SIGINT gives "SIGINT".
        while ((count = ::read(m_fds[1], bytes, sizeof bytes)) > 0)
            reason = bytes[count - 1] == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
        if (!reason.isEmpty())
            Q_EMIT endRequested(reason);
    }

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_oldTerm = {};
    struct sigaction m_oldInt = {};
};

} // namespace

std::unique_ptr<EndRequest> CreateEndRequest()
{
    auto request = std::make_unique<LinuxEndRequest>();
    if (!request->Start())
        return nullptr;
    return request;
}
