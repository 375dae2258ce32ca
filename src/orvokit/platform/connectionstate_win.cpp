/*
 * Asks the system for its connected state on each call and never calls NotifyOnline, so a handler
 * set here does not run.
 */
#include "orvokit/platform/connectionstate.h"

#include <windows.h>
#include <wininet.h>

namespace {

class WinConnectionState final : public ConnectionState
{
public:
    bool IsConnected() const override
    {
        DWORD flags = 0;
        return InternetGetConnectedState(&flags, 0) != FALSE;
    }
};

} // namespace

std::unique_ptr<ConnectionState> CreateConnectionState()
{
    return std::make_unique<WinConnectionState>();
}
