#include "orvokit/platform/connectionstate.h"

#include <QSocketNotifier>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connected when an interface other than loopback is up, running and has an address: what the
// connection wait at start needs to know. Asked of the kernel directly: a network-state backend would
// load two plugins, GIO and a D-Bus connection to the system bus into a program before its first window,
// and without NetworkManager it knows nothing either. A state that cannot be read counts as connected.
bool HasUsableInterface()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return true;
    bool connected = false;
    for (const ifaddrs *entry = list; entry && !connected; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        const bool addressed = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET ||
                                                   entry->ifa_addr->sa_family == AF_INET6);
        connected = usable && addressed;
    }
    ::freeifaddrs(list);
    return connected;
}

// Coming back online is heard from the kernel's routing socket (links and addresses changing), which
// costs one descriptor and no thread; the state is asked again on each change.
class LinuxConnectionState final : public ConnectionState
{
public:
    ~LinuxConnectionState() override { StopWatching(); }

    bool IsConnected() const override { return HasUsableInterface(); }

    void SetOnlineHandler(std::function<void()> handler) override
    {
        const bool watch = bool(handler);
        ConnectionState::SetOnlineHandler(std::move(handler));
        if (watch)
            StartWatching();
        else
            StopWatching();
    }

private:
    void StartWatching()
    {
        if (m_socket >= 0)
            return;
        m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
        if (m_socket < 0)
            return;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return;
        }
        m_offline = !HasUsableInterface();
        m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { OnChange(); });
    }

    void StopWatching()
    {
        m_notifier.reset();
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    void OnChange()
    {
        char buffer[8192];
        while (::recv(m_socket, buffer, sizeof buffer, 0) > 0) {
        }
        const bool offline = !HasUsableInterface();
        const bool back = m_offline && !offline;
        m_offline = offline;
        if (back)
            NotifyOnline();
    }

    int m_socket = -1;
    bool m_offline = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

std::unique_ptr<ConnectionState> CreateConnectionState()
{
    return std::make_unique<LinuxConnectionState>();
}
