#pragma once

#include <QString>
#include <QtGlobal>

// The system calls under StreamSocket and LocalListener, one file per platform. Descriptors are
// non-blocking and not inherited by child processes; -1 is none.
namespace SocketSystem {

constexpr qintptr kNone = -1;

// A socket with a connect to `address` (host order) started; `pending` says the connect goes on, to be
// judged by ConnectResult once the socket is writable.
qintptr OpenTcp4(quint32 address, quint16 port, bool *pending, int *error);
// The outcome of a pending connect: 0 or the error.
int ConnectResult(qintptr descriptor);
// A socket connected to the local socket at `path`.
qintptr OpenLocal(const QString &path, int *error);

// Bytes received (> 0), 0 when none wait, -1 at the end of the stream (`error` 0) or on a failure.
qint64 Receive(qintptr descriptor, char *data, qint64 maxSize, int *error);
// Bytes the system took (0 when it takes none now), -1 on a failure.
qint64 Send(qintptr descriptor, const char *data, qint64 size, int *error);
bool WaitWritable(qintptr descriptor, int ms);
void SetKeepAlive(qintptr descriptor, bool on);
bool PeerIsSameUser(qintptr descriptor);
void Close(qintptr descriptor);

// A listening local socket at `path` (whatever lay there removed first), reachable by this user alone.
qintptr Listen(const QString &path, QString *errorString);
// The next waiting connection, or kNone.
qintptr Accept(qintptr listener);
void RemoveName(const QString &path);

} // namespace SocketSystem
