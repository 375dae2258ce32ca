#include "orvokit/platform/childprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The child's standard input and output are one end of a socket pair: the parent's writes then never
// raise SIGPIPE (MSG_NOSIGNAL) when the child has gone, and shutting the writing half down is its end of
// input.
class LinuxChildProcess final : public ChildProcess
{
public:
    LinuxChildProcess(pid_t pid, int socket)
        : m_pid(pid)
        , m_socket(socket)
    {
    }

    ~LinuxChildProcess() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Reap(true);
        }
    }

    bool Exchange(const QByteArray &input, qint64 timeoutMs, QByteArray &output) override
    {
        output.clear();
        if (m_socket < 0)
            return false;
        const QDeadlineTimer deadline(std::max<qint64>(0, timeoutMs));
        const bool ok =
            Write(input, deadline) && ::shutdown(m_socket, SHUT_WR) == 0 && Read(output, deadline);
        ::close(m_socket);
        m_socket = -1;
        // A child that did not answer in time is not left running.
        if (!ok && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Reap(true);
        }
        return ok && !output.isEmpty();
    }

    bool HasEnded() override { return m_pid <= 0 || Reap(false); }

private:
    bool Wait(short events, const QDeadlineTimer &deadline)
    {
        pollfd fd{m_socket, events, 0};
        for (;;) {
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return false;
            const int n = ::poll(&fd, 1, int(std::min<qint64>(left, 60000)));
            if (n > 0)
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    bool Write(const QByteArray &input, const QDeadlineTimer &deadline)
    {
        qsizetype written = 0;
        while (written < input.size()) {
            const ssize_t n = ::send(m_socket, input.constData() + written, size_t(input.size() - written),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                written += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!Wait(POLLOUT, deadline))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    bool Read(QByteArray &output, const QDeadlineTimer &deadline)
    {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                output.append(buffer, n);
            } else if (n == 0) {
                return true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!Wait(POLLIN, deadline))
                    return false;
            } else {
                return false;
            }
        }
    }

    // True once the child has ended.
    bool Reap(bool block)
    {
        pid_t r;
        do {
            r = ::waitpid(m_pid, nullptr, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return false;
        m_pid = -1;
        return true;
    }

    pid_t m_pid;
    int m_socket;
};

} // namespace

std::unique_ptr<ChildProcess> StartChildProcess(const QString &program)
{
    const QByteArray path = QFile::encodeName(program);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto 0 and 1 clears close-on-exec there; the pair's own descriptors go at the exec.
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling whatever this process set up.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (rc != 0) {
        ::close(pair[0]);
        return nullptr;
    }
    return std::make_unique<LinuxChildProcess>(pid, pair[0]);
}

QString RunningProgramFolder()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}
