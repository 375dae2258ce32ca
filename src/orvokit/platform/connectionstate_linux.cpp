#include "orvokit/platform/connectionstate.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// Connected when an interface other than loopback is up, running and has an address: what the
// connection wait at start needs to know. Asked of the kernel directly: a network-state backend would
// load two plugins, GIO and a D-Bus connection to the system bus into a program before its first window,
// and without NetworkManager it knows nothing either. A state that cannot be read counts as connected.
class LinuxConnectionState final : public ConnectionState
{
public:
    bool IsConnected() const override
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
};

} // namespace

std::unique_ptr<ConnectionState> CreateConnectionState()
{
    return std::make_unique<LinuxConnectionState>();
}
