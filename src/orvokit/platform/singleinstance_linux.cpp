#include "orvokit/platform/singleinstance_p.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LinuxInstance : public SingleInstance::Platform
{
public:
    LinuxInstance(const QString &name, const QString &dir)
        : m_dir(dir)
        , m_lock(QDir(dir).filePath(name + ".lock"))
    {
        // A copy that died leaves its lock behind; QLockFile recognises it by the dead process id.
        m_lock.setStaleLockTime(0);
    }

    bool Claim() override
    {
        if (m_dir.isEmpty() || !QDir().mkpath(m_dir))
            return true; // nowhere to hold a claim: run as the first copy
        ::chmod(QFile::encodeName(m_dir).constData(), 0700);
        if (m_lock.tryLock(0))
            return true;
        // Only a lock held by a live process means another copy runs; anything else (unwritable folder)
        // lets this copy run.
        return m_lock.error() != QLockFile::LockFailedError;
    }

private:
    QString m_dir;
    QLockFile m_lock;
};

} // namespace

namespace SingleInstancePlatform {

std::unique_ptr<SingleInstance::Platform> Create(const QString &name, const QString &dir)
{
    return std::make_unique<LinuxInstance>(name, dir);
}

QString DefaultDir()
{
    // XDG_RUNTIME_DIR is the user's own (mode 0700); without it (root shells, minimal sessions) a folder of
    // our own under the temporary folder, made private on claim.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).ownerId() == ::getuid())
        return QDir(runtime).filePath(QStringLiteral("orvoplan"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvoplan-%1").arg(::getuid()));
}

QString DefaultName()
{
    return QStringLiteral("OrvoCalendar");
}

bool PeerIsSameUser(qintptr socketDescriptor)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace SingleInstancePlatform
