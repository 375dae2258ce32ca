/*
 * Claims the data folder by locking a file in it and keeping the descriptor open in m_fd; closing
 * that descriptor in the destructor gives the lock up.
 */
#include "datalock.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvosvc {

DataLock::~DataLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool DataLock::Acquire(const QString &dataDir, QString *error)
{
    const QString path = QDir(dataDir).filePath(QStringLiteral("service.lock"));
    // O_CLOEXEC keeps a program started by the service from inheriting the descriptor and holding
    // the lock after the service ends.
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot open the lock file %1: %2")
                     .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock is advisory, so the
    // holder's pid can still be read.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[32] = {};
        const ssize_t n = pread(fd, text, sizeof text - 1, 0);
        const QString holder = n > 0 ? QString::fromLatin1(text, int(n)).trimmed() : QStringLiteral("?");
        *error = QStringLiteral("the data folder %1 is in use by another orvoservice (pid %2); stop it or "
                                "choose another folder with --data")
                     .arg(dataDir, holder);
        close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(getpid())) + '\n';
    // Written only once the lock is won, so a refused start leaves the holder's pid intact.
    // Without the truncation, "981" over "12345" would leave a stray 5.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        // The pid is only for the message; the lock holds without it.
    }
    m_fd = fd;
    return true;
}

} // namespace orvosvc
