#include "orvokit/platform/singleinstance_p.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>

namespace {

// The claim is the per-logon page-file mapping, whose name carries the session and the user; the
// requests travel over a local socket in the user's own profile folder, so other users' copies never meet
// ours.
class WinInstance : public SingleInstance::Platform
{
public:
    WinInstance(const QString &name, const QString &dir)
        : m_name(QStringLiteral("Local\\") + name)
        , m_dir(dir)
    {
    }
    ~WinInstance() override
    {
        if (m_mapping)
            ::CloseHandle(m_mapping);
    }

    bool Claim() override
    {
        m_usable = !m_dir.isEmpty() && QDir().mkpath(m_dir);
        m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32,
                                         reinterpret_cast<LPCWSTR>(m_name.utf16()));
        if (!m_mapping)
            return true; // the program runs as if it were the first copy
        return ::GetLastError() != ERROR_ALREADY_EXISTS;
    }

    bool CanListen() const override { return m_usable; }

private:
    QString m_name;
    QString m_dir;
    bool m_usable = false;
    HANDLE m_mapping = nullptr;
};

} // namespace

namespace SingleInstancePlatform {

std::unique_ptr<SingleInstance::Platform> Create(const QString &name, const QString &dir)
{
    return std::make_unique<WinInstance>(name, dir);
}

QString DefaultDir()
{
    // The user's local application data, which only the user (and the system) may enter.
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (local.isEmpty())
        return {};
    return QDir(local).filePath(QStringLiteral("orvoplan-run"));
}

QString DefaultName()
{
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    wchar_t user[256] = {};
    DWORD length = 256;
    ::GetUserNameW(user, &length);
    return QStringLiteral("OrvoCalendar-%1-%2").arg(session).arg(QString::fromWCharArray(user));
}

} // namespace SingleInstancePlatform
