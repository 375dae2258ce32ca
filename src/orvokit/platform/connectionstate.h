#pragma once

#include <functional>
#include <memory>

// Whether the machine has a network connection. A state the platform cannot tell counts as connected, so
// a machine without a network manager never waits for one.
class ConnectionState
{
public:
    virtual ~ConnectionState() = default;
    virtual bool IsConnected() const = 0;
    // `handler` runs on the UI thread when the machine comes back online after it was offline; null stops
    // it. Platforms that cannot tell never call it.
    virtual void SetOnlineHandler(std::function<void()> handler) { m_onlineHandler = std::move(handler); }

protected:
    void NotifyOnline() const
    {
        if (m_onlineHandler)
            m_onlineHandler();
    }

private:
    std::function<void()> m_onlineHandler;
};

std::unique_ptr<ConnectionState> CreateConnectionState();
