/*
 * Runs a connect as up to two timed attempts: ConnectTwoAttempts starts the first, and
 * OnConnectError either starts the second or reports the failure to the derived class.
 */
#include "notify/net/basesocketex.h"

#include "orvokit/timerdriver.h"

CBaseSocketEx::CBaseSocketEx(TimerDriver &timers, QObject *parent, int fallbackPort)
    : CBaseSocket(timers, parent)
    , m_fallbackPort(fallbackPort)
    , m_secondPort(fallbackPort)
{
}

void CBaseSocketEx::ConnectTwoAttempts(const QString &host, int port, int totalTimeoutMs)
{
    m_attempt = 1;
    m_firstTimeoutMs = int(totalTimeoutMs * 0.5);
    // The second attempt takes the rounding remainder: 5001 ms splits into 2500 and 2501.
    m_secondTimeoutMs = totalTimeoutMs - m_firstTimeoutMs;
    m_host = host.left(99);
    m_port = port;
    m_secondPort = m_fallbackPort;
    ConnectWithTimeout(m_host, m_port, m_firstTimeoutMs);
}

void CBaseSocketEx::OnConnectError(int error)
{
    // The failed attempt's timer must not fire later and fail the next attempt a second time.
    Timers().Stop(kConnectTimer);
    switch (m_attempt) {
    case 1:
        // Set before connecting, because a connect that fails at once re-enters here and must find
        // attempt 2.
        m_attempt = 2;
        ConnectWithTimeout(m_host, m_secondPort, m_secondTimeoutMs);
        break;
    case 2:
        m_attempt = 0;
        OnConnectFailed(error);
        break;
    default:
        OnConnectFailed(error);
        break;
    }
}
