#pragma once

#include "orvokit/platform/connectionstate.h"

class HostRoles;

// The connection state the program waits on: a service whose every host is on this machine (the local
// service) is reachable without a network, so a machine that is offline does not wait for one. Asks the
// hosts at each call, since they are read again before a sign-in.
class ServiceConnection : public ConnectionState
{
public:
    ServiceConnection(ConnectionState &network, const HostRoles &hosts);

    bool IsConnected() const override;
    void SetOnlineHandler(std::function<void()> handler) override;

    // Every role's host is a loopback address or "localhost".
    static bool AllOnLoopback(const HostRoles &hosts);

private:
    ConnectionState &m_network;
    const HostRoles &m_hosts;
};
