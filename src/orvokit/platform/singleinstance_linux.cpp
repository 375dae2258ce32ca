#include "orvokit/platform/singleinstance_p.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LinuxInstance : public SingleInstance::Platform
{
public:
    LinuxInstance(const QString &name, const QString &dir)
        : m_dir(dir)
        , m_lockPath(QFile::encodeName(QDir(dir).filePath(name + ".lock")))
    {
    }

    ~LinuxInstance() override
    {
        if (m_lock >= 0)
            ::close(m_lock);
    }

    // The claim is a lock on the lock file's open file, held until this copy closes it or ends: the system
    // lets go of the lock of a copy that crashed, so no lock is ever stale.
    bool Claim() override
    {
        m_usable = !m_dir.isEmpty() && MakePrivateDir(m_dir);
        if (!m_usable)
            return true; // nowhere safe to hold a claim: run as the first copy
        const int fd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return true; // an unwritable folder lets this copy run
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_lock = fd;
            return true;
        }
        const int error = errno;
        ::close(fd);
        // Only a lock another open holds means another copy runs.
        return error != EWOULDBLOCK;
    }

    bool CanListen() const override { return m_usable; }

private:
    // The folder of the claim, made 0700 and checked to be this user's own real folder; a folder someone
    // else made first (or a link to one) is refused, since whoever owns it could remove our lock, hold a
    // lock of their own or listen in our socket's place.
    static bool MakePrivateDir(const QString &dir)
    {
        const QByteArray path = QFile::encodeName(QDir::cleanPath(dir));
        const QFileInfo info(dir);
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            return false;
        if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
            return false;
        return true;
    }

    QString m_dir;
    QByteArray m_lockPath;
    int m_lock = -1;
    bool m_usable = false;
};

} // namespace

namespace SingleInstancePlatform {

std::unique_ptr<SingleInstance::Platform> Create(const QString &name, const QString &dir)
{
    return std::make_unique<LinuxInstance>(name, dir);
}

QString DefaultDir()
{
    // XDG_RUNTIME_DIR is the user's own (mode 0700); without it (root shells, minimal sessions) a folder in
    // the user's own cache folder. Never a name in the shared temporary folder: another user could make it
    // first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo runtimeInfo(runtime);
    if (!runtime.isEmpty() && runtimeInfo.isDir() && !runtimeInfo.isSymLink() &&
        runtimeInfo.ownerId() == ::getuid() &&
        (runtimeInfo.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)) == 0)
        return QDir(runtime).filePath(QStringLiteral("orvoplan"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(QStringLiteral("orvoplan-run"));
}

QString DefaultName()
{
    return QStringLiteral("OrvoCalendar");
}

} // namespace SingleInstancePlatform
