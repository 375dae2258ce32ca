#pragma once

#include "notify/net/basesocketex.h"

#include <QString>

class DeskNSHost;

// The connection to the notification server while the user is signed in: announces the user (ENT with
// the sign-in cookie string), learns the mail server, receives new-mail notices, reconnects by itself when
// the connection fails or drops, and signs off with OUT.
class CDeskNS : public CBaseSocketEx
{
    Q_OBJECT
public:
    enum TimerId : int { kReconnectTimer = 531, kSettleTimer = 532 };
    // Total time-out of one two-attempt connect.
    static constexpr int kConnectTimeoutMs = 10000;
    // Reconnect waits are retry x this: 6 s, 12 s, 18 s, then the connection is given up.
    static constexpr int kReconnectStepMs = 6000;
    static constexpr int kCounterPeriodMs = 600000;
    // A connection that closes sooner than this after it was made counts as a failed attempt and waits
    // for the reconnect schedule: a server that takes ENT and hangs up at once must not be called again
    // in a tight loop (each call carrying the sign-in cookies).
    static constexpr int kSettleMs = 5000;

    // `timers` belongs to this connection (its ids are its own); `fallbackPort` is 80 outside tests.
    CDeskNS(DeskNSHost &owner, TimerDriver &timers, QObject *parent = nullptr,
            int fallbackPort = kFallbackPort);
    ~CDeskNS() override;

    // The narrow text of the server's words and of the token, as iconv names it: the hosts file's
    // SystemCodePage, the same rule the HTTP replies are read with. UTF-8 until set.
    void SetCodePage(const QByteArray &encoding) { m_codePage = encoding; }
    // The sign-in token sent with ENT: the session's cookie string.
    void SetToken(const QString &cookieString) { m_token = cookieString; }
    // Connects to the dotted IPv4 `host`; `timeoutMs` is not used (the two-attempt rule has its own).
    // Always true: failures are handled by the reconnect schedule.
    bool Connect(const QString &host, int port, int timeoutMs = 1000);
    // Stops the counter timer, tells the mail server, and sends "OUT\r\n" when connected. Callers close
    // the socket after it.
    void SignOff();
    // Closes the socket and also ends a pending connect or reconnect, so nothing announces the user again
    // until the next Connect. Safe to call in any state.
    void CloseSocket() override;

    int Sequence() const { return m_sequence; }
    int Retry() const { return m_retry; }

protected:
    bool OnConnect() override;
    void OnConnectFailed(int error) override;
    bool OnPacket(std::string_view packet) override;
    void OnReceiveError(int error) override;
    void OnClose(int error) override;
    void OnTimer(int id) override;

private:
    DeskNSHost &m_owner;
    QString m_token;
    QByteArray m_codePage = "UTF-8";
    QString m_host;
    int m_port = 0;
    int m_sequence = 0;
    int m_retry = 0;
    // The retry count the running connection was made with; it counts again when the connection does
    // not settle.
    int m_retryAtConnect = 0;
};
