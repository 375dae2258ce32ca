#include "orvokit/platform/singleinstance_p.h"

#include <windows.h>

namespace {

// The claim is the per-logon page-file mapping; the commands travel over a named pipe whose name carries
// the session, so other users' copies never meet ours.
class WinInstance : public SingleInstance::Platform
{
public:
    explicit WinInstance(const QString &name)
        : m_name(QStringLiteral("Local\\") + name)
    {
    }
    ~WinInstance() override
    {
        if (m_mapping)
            ::CloseHandle(m_mapping);
    }

    bool Claim() override
    {
        m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32,
                                         reinterpret_cast<LPCWSTR>(m_name.utf16()));
        if (!m_mapping)
            return true; // the program runs as if it were the first copy
        return ::GetLastError() != ERROR_ALREADY_EXISTS;
    }

private:
    QString m_name;
    HANDLE m_mapping = nullptr;
};

} // namespace

namespace SingleInstancePlatform {

std::unique_ptr<SingleInstance::Platform> Create(const QString &name, const QString &)
{
    return std::make_unique<WinInstance>(name);
}

QString DefaultDir()
{
    return {}; // pipe names have no folder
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

bool PeerIsSameUser(qintptr)
{
    // The pipe is created with QLocalServer::UserAccessOption: only this user can open it.
    return true;
}

} // namespace SingleInstancePlatform
