#pragma once

#include "notify/net/basesocket.h"

#include <QString>

// A connect in two attempts: the given port first, then a fallback port (80, which firewalls rarely
// block), each with its share of the total time-out.
class CBaseSocketEx : public CBaseSocket
{
    Q_OBJECT
public:
    static constexpr int kFallbackPort = 80;

    explicit CBaseSocketEx(TimerDriver &timers, QObject *parent = nullptr, int fallbackPort = kFallbackPort);

protected:
    // Attempt 1 on `port` for half of `totalTimeoutMs`, then attempt 2 on the fallback port for the rest.
    void ConnectTwoAttempts(const QString &host, int port, int totalTimeoutMs);
    void OnConnectError(int error) override;
    // Forgets a running attempt (no second attempt follows).
    void ResetAttempt() { m_attempt = 0; }

    int Attempt() const { return m_attempt; }

private:
    int m_attempt = 0; // 0 none, 1 the given port, 2 the fallback port
    int m_firstTimeoutMs = 3000;
    int m_secondTimeoutMs = 3000;
    QString m_host;
    int m_port = 0;
    int m_fallbackPort;
    int m_secondPort;
};
