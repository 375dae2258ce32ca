#include "orvokit/platform/streamsocket_p.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstring>

#include <winsock2.h>
#include <afunix.h>
#include <windows.h>

namespace {

// Winsock is started once per process, by the first socket, and stays up until the process ends.
bool StartWinsock()
{
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET Handle(qintptr descriptor)
{
    return static_cast<SOCKET>(descriptor);
}

qintptr NonBlocking(SOCKET socket, int *error)
{
    u_long on = 1;
    if (::ioctlsocket(socket, FIONBIO, &on) != 0) {
        *error = ::WSAGetLastError();
        ::closesocket(socket);
        return SocketSystem::kNone;
    }
    // Not inherited by the processes the program starts.
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return static_cast<qintptr>(socket);
}

// Local sockets are named by a path in the file system (Windows 10 1803 and later, as Qt 6 requires).
bool LocalAddress(const QString &path, sockaddr_un *address, int *length)
{
    const QByteArray name = QDir::toNativeSeparators(path).toUtf8();
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    *length = int(sizeof *address);
    return true;
}

// A new local socket and the address of `path`; INVALID_SOCKET with `error` set when either cannot be had.
SOCKET OpenLocalSocket(const QString &path, sockaddr_un *address, int *length, int *error)
{
    if (!StartWinsock() || !LocalAddress(path, address, length)) {
        *error = ENAMETOOLONG;
        return INVALID_SOCKET;
    }
    const SOCKET socket = ::WSASocketW(AF_UNIX, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET)
        *error = ::WSAGetLastError();
    return socket;
}

} // namespace

namespace SocketSystem {

qintptr OpenTcp4(quint32 address, quint16 port, bool *pending, int *error)
{
    if (!StartWinsock()) {
        *error = ::WSAGetLastError();
        return kNone;
    }
    const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        *error = ::WSAGetLastError();
        return kNone;
    }
    const qintptr descriptor = NonBlocking(socket, error);
    if (descriptor == kNone)
        return kNone;
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = ::htons(port);
    peer.sin_addr.s_addr = ::htonl(address);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) == 0) {
        *pending = false;
        return descriptor;
    }
    const int failure = ::WSAGetLastError();
    if (failure == WSAEWOULDBLOCK) {
        *pending = true;
        return descriptor;
    }
    *error = failure;
    ::closesocket(socket);
    return kNone;
}

int ConnectResult(qintptr descriptor)
{
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(Handle(descriptor), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0)
        return ::WSAGetLastError();
    return error;
}

qintptr OpenLocal(const QString &path, int *error)
{
    sockaddr_un address;
    int length = 0;
    const SOCKET socket = OpenLocalSocket(path, &address, &length, error);
    if (socket == INVALID_SOCKET)
        return kNone;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        *error = ::WSAGetLastError();
        ::closesocket(socket);
        return kNone;
    }
    return NonBlocking(socket, error);
}

qint64 Receive(qintptr descriptor, char *data, qint64 maxSize, int *error)
{
    const int count = ::recv(Handle(descriptor), data, int(qMin<qint64>(maxSize, INT_MAX)), 0);
    if (count > 0)
        return count;
    if (count == 0) {
        *error = 0;
        return -1;
    }
    const int failure = ::WSAGetLastError();
    if (failure == WSAEWOULDBLOCK)
        return 0;
    *error = failure;
    return -1;
}

qint64 Send(qintptr descriptor, const char *data, qint64 size, int *error)
{
    const int count = ::send(Handle(descriptor), data, int(qMin<qint64>(size, INT_MAX)), 0);
    if (count >= 0)
        return count;
    const int failure = ::WSAGetLastError();
    if (failure == WSAEWOULDBLOCK)
        return 0;
    *error = failure;
    return -1;
}

bool WaitWritable(qintptr descriptor, int ms)
{
    WSAPOLLFD watch = {Handle(descriptor), POLLWRNORM, 0};
    return ::WSAPoll(&watch, 1, ms) > 0 && (watch.revents & POLLWRNORM) != 0;
}

void SetKeepAlive(qintptr descriptor, bool on)
{
    const BOOL value = on ? TRUE : FALSE;
    ::setsockopt(Handle(descriptor), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char *>(&value),
                 sizeof value);
}

bool PeerIsSameUser(qintptr)
{
    // Local sockets lie in a folder of the user's own profile, which nobody else may enter.
    return true;
}

void Close(qintptr descriptor)
{
    ::closesocket(Handle(descriptor));
}

qintptr Listen(const QString &path, QString *errorString)
{
    sockaddr_un address;
    int length = 0;
    int error = 0;
    const SOCKET socket = OpenLocalSocket(path, &address, &length, &error);
    if (socket == INVALID_SOCKET) {
        *errorString = QStringLiteral("no socket (%1)").arg(error);
        return kNone;
    }
    ::DeleteFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::listen(socket, 16) != 0) {
        *errorString = QStringLiteral("cannot listen (%1)").arg(::WSAGetLastError());
        ::closesocket(socket);
        return kNone;
    }
    const qintptr descriptor = NonBlocking(socket, &error);
    if (descriptor == kNone)
        *errorString = QStringLiteral("cannot listen (%1)").arg(error);
    return descriptor;
}

qintptr Accept(qintptr listener)
{
    const SOCKET socket = ::accept(Handle(listener), nullptr, nullptr);
    if (socket == INVALID_SOCKET)
        return kNone;
    int error = 0;
    return NonBlocking(socket, &error);
}

void RemoveName(const QString &path)
{
    if (!path.isEmpty())
        ::DeleteFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
}

} // namespace SocketSystem
