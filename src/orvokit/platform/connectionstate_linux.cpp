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
        if (QNetworkInformation *info = m_loaded ? QNetworkInformation::instance() : nullptr) {
            m_offline = info->reachability() == QNetworkInformation::Reachability::Disconnected;
            m_watch = QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                                       [this](QNetworkInformation::Reachability reach) {
                                           const bool offline =
                                               reach == QNetworkInformation::Reachability::Disconnected;
                                           const bool back = m_offline && !offline;
                                           m_offline = offline;
                                           if (back)
                                               NotifyOnline();
                                       });
        }
    }

    ~LinuxConnectionState() override { QObject::disconnect(m_watch); }

    bool IsConnected() const override
    {
        if (!m_loaded || !QNetworkInformation::instance())
            return true;
        const auto reach = QNetworkInformation::instance()->reachability();
        return reach != QNetworkInformation::Reachability::Disconnected;
    }

private:
    bool m_loaded = false;
    bool m_offline = false;
    QMetaObject::Connection m_watch;
};

} // namespace

std::unique_ptr<ConnectionState> CreateConnectionState()
{
    return std::make_unique<LinuxConnectionState>();
}
