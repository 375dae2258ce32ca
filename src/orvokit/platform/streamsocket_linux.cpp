#include "orvokit/platform/streamsocket_p.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool LocalAddress(const QString &path, sockaddr_un *address, socklen_t *length)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address->sun_path) || name.contains('\0'))
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), std::size_t(name.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()) + 1);
    return true;
}

int Descriptor(qintptr descriptor)
{
    return static_cast<int>(descriptor);
}

// A new local socket and the address of `path`; -1 with `error` set when either cannot be had.
int OpenLocalSocket(const QString &path, sockaddr_un *address, socklen_t *length, int *error)
{
    if (!LocalAddress(path, address, length)) {
        *error = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        *error = errno;
    return fd;
}

} // namespace

namespace SocketSystem {

qintptr OpenTcp4(quint32 address, quint16 port, bool *pending, int *error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return kNone;
    }
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address);
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        *pending = false;
        return fd;
    }
    if (errno == EINPROGRESS) {
        *pending = true;
        return fd;
    }
    *error = errno;
    ::close(fd);
    return kNone;
}

int ConnectResult(qintptr descriptor)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(Descriptor(descriptor), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

qintptr OpenLocal(const QString &path, int *error)
{
    sockaddr_un address;
    socklen_t length = 0;
    const int fd = OpenLocalSocket(path, &address, &length, error);
    if (fd < 0)
        return kNone;
    // A local connect is over at once: it is taken into the listener's backlog or refused.
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        *error = errno;
        ::close(fd);
        return kNone;
    }
    return fd;
}

qint64 Receive(qintptr descriptor, char *data, qint64 maxSize, int *error)
{
    ssize_t count;
    do
        count = ::recv(Descriptor(descriptor), data, std::size_t(maxSize), 0);
    while (count < 0 && errno == EINTR);
    if (count > 0)
        return count;
    if (count == 0) {
        *error = 0;
        return -1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    *error = errno;
    return -1;
}

qint64 Send(qintptr descriptor, const char *data, qint64 size, int *error)
{
    ssize_t count;
    // No SIGPIPE when the peer has gone: the error says so.
    do
        count = ::send(Descriptor(descriptor), data, std::size_t(size), MSG_NOSIGNAL);
    while (count < 0 && errno == EINTR);
    if (count >= 0)
        return count;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    *error = errno;
    return -1;
}

bool WaitWritable(qintptr descriptor, int ms)
{
    pollfd watch = {Descriptor(descriptor), POLLOUT, 0};
    int result;
    do
        result = ::poll(&watch, 1, ms);
    while (result < 0 && errno == EINTR);
    return result > 0 && (watch.revents & POLLOUT) != 0 && (watch.revents & (POLLERR | POLLHUP)) == 0;
}

void SetKeepAlive(qintptr descriptor, bool on)
{
    const int value = on ? 1 : 0;
    ::setsockopt(Descriptor(descriptor), SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value);
}

bool PeerIsSameUser(qintptr descriptor)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(Descriptor(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::getuid();
}

void Close(qintptr descriptor)
{
    ::close(Descriptor(descriptor));
}

qintptr Listen(const QString &path, QString *errorString)
{
    sockaddr_un address;
    socklen_t length = 0;
    int error = 0;
    const int fd = OpenLocalSocket(path, &address, &length, &error);
    if (fd < 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(error));
        return kNone;
    }
    ::unlink(address.sun_path);
    // Nobody can connect before listen(), so the name is made the user's alone in between.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return kNone;
    }
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        ::unlink(address.sun_path);
        return kNone;
    }
    return fd;
}

qintptr Accept(qintptr listener)
{
    int fd;
    do
        fd = ::accept4(Descriptor(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNone : fd;
}

void RemoveName(const QString &path)
{
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace SocketSystem
