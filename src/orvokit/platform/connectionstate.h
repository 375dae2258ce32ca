#pragma once

#include <memory>

// Whether the machine has a network connection. A state the platform cannot tell counts as connected, so
// a machine without a network manager never waits for one.
class ConnectionState
{
public:
    virtual ~ConnectionState() = default;
    virtual bool IsConnected() const = 0;
};

std::unique_ptr<ConnectionState> CreateConnectionState();
