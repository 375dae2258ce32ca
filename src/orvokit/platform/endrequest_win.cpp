#include "orvokit/platform/endrequest.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

namespace {

std::atomic<EndRequest *> g_request{nullptr};

// Runs on a thread of its own; the request is handed to the UI thread. The session's end itself reaches a
// GUI program as WM_QUERYENDSESSION / WM_ENDSESSION, which the main window takes.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    EndRequest *request = g_request.load();
    if (!request)
        return FALSE;
    const QString reason = event == CTRL_C_EVENT ? QStringLiteral("CTRL_C") : QStringLiteral("CONSOLE_CLOSE");
    QMetaObject::invokeMethod(
        request, [request, reason] { Q_EMIT request->endRequested(reason); }, Qt::QueuedConnection);
    return TRUE;
}

class WinEndRequest : public EndRequest
{
public:
    ~WinEndRequest() override
    {
        ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
        g_request.store(nullptr);
    }
};

} // namespace

std::unique_ptr<EndRequest> CreateEndRequest()
{
    auto request = std::make_unique<WinEndRequest>();
    EndRequest *expected = nullptr;
    if (!g_request.compare_exchange_strong(expected, request.get()))
        return nullptr;
    ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
    return request;
}
