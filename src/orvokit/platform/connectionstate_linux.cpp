#include "orvokit/platform/connectionstate.h"

#include <QNetworkInformation>

namespace {

// NetworkManager's view through QNetworkInformation. Without a backend (no NetworkManager, no D-Bus) the
// state is unknown, which counts as connected.
class LinuxConnectionState final : public ConnectionState
{
public:
    LinuxConnectionState()
    {
        m_loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }

    bool IsConnected() const override
    {
        if (!m_loaded || !QNetworkInformation::instance())
            return true;
        const auto reach = QNetworkInformation::instance()->reachability();
        return reach != QNetworkInformation::Reachability::Disconnected;
    }

private:
    bool m_loaded = false;
};

} // namespace

std::unique_ptr<ConnectionState> CreateConnectionState()
{
    return std::make_unique<LinuxConnectionState>();
}
