#include "service/serviceconnection.h"

#include "orvokit/hostaddress.h"
#include "service/hostroles.h"

ServiceConnection::ServiceConnection(ConnectionState &network, const HostRoles &hosts)
    : m_network(network)
    , m_hosts(hosts)
{
}

bool ServiceConnection::IsConnected() const
{
    return AllOnLoopback(m_hosts) || m_network.IsConnected();
}

void ServiceConnection::SetOnlineHandler(std::function<void()> handler)
{
    m_network.SetOnlineHandler(std::move(handler));
}

bool ServiceConnection::AllOnLoopback(const HostRoles &hosts)
{
    for (int role = 0; role < kHostRoleCount; ++role) {
        const QString host = hosts.Base(HostRole(role)).host();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 && !IsLoopbackAddress(host))
            return false;
    }
    return true;
}
