/*
 * Restricts a file, and on request its folder, to the owner. The folder comes first, so a newly
 * created file already lands in a closed place. Failures are silent: the caller gets no result.
 */
#include "orvokit/platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Own, not a link, and of the expected kind.
bool IsOwn(const QByteArray &path, bool folder)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

} // namespace

namespace PrivateFile {

void Protect(const QString &path, bool privateFolder, bool create)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray folderBytes = QFile::encodeName(folder);
    if (create && !QFileInfo::exists(folder)) {
        // Missing parents get default permissions; only the last folder is made 0700.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(folderBytes.constData(), privateFolder ? 0700 : 0777);
    }
    if (privateFolder && IsOwn(folderBytes, true))
        ::chmod(folderBytes.constData(), 0700);
    const QByteArray file = QFile::encodeName(path);
    // O_NOFOLLOW: a link planted in the file's place is not followed.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd >= 0) {
        struct stat st = {};
        // Checking and changing go through the same descriptor, so both hit the same file even if
        // the path is replaced meanwhile. Example: 0644 & 077 is 044, so the mode is changed; 0600
        // gives 0 and is left.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && S_ISREG(st.st_mode) && (st.st_mode & 077))
            ::fchmod(fd, 0600);
        ::close(fd);
    }
}

} // namespace PrivateFile
