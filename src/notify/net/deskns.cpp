/*
 * Keeps a signed-in connection to the notification server and turns its packets into calls on the
 * owner. A successful connect reaches OnConnect, which sends ENT and starts the settle timer; a
 * failed one reaches OnConnectFailed, which schedules the next try. OnClose picks between
 * reconnecting at once and joining that schedule, depending on whether the settle timer is still
 * running. The token and code page must be set before Connect, since ENT is built as soon as the
 * connection is up.
 */
#include "notify/net/deskns.h"

#include "notify/net/desknshost.h"
#include "orvokit/codepage.h"
#include "orvokit/timerdriver.h"

namespace {

// Received words are narrow text in the system code page.
QString Word(const CMsgPacket &packet, int index, const QByteArray &codePage)
{
    const std::string_view text = packet.TokenText(index);
    return CodePage::Decode(QByteArray(text.data(), qsizetype(text.size())), codePage);
}

// Undoes this one escape; other percent sequences pass through unchanged.
QString Unblank(QString text)
{
    return text.replace(QStringLiteral("%20"), QStringLiteral(" "));
}

} // namespace

CDeskNS::CDeskNS(DeskNSHost &owner, TimerDriver &timers, QObject *parent, int fallbackPort)
    : CBaseSocketEx(timers, parent, fallbackPort)
    , m_owner(owner)
{
}

CDeskNS::~CDeskNS()
{
    Timers().Stop(kReconnectTimer);
    Timers().Stop(kSettleTimer);
    Close();
}

bool CDeskNS::Connect(const QString &host, int port, int)
{
    m_host = host.left(99);
    m_port = port;
    ConnectTwoAttempts(m_host, m_port, kConnectTimeoutMs);
    return true;
}

void CDeskNS::SignOff()
{
    m_owner.StopCounterTimer();
    m_owner.NotifyMessengerUse(false);
    // Queued while not connected, OUT would open the next connection before its ENT.
    if (IsConnected())
        Send(MakeOutPacket(), true);
}

void CDeskNS::CloseSocket()
{
    Timers().Stop(kReconnectTimer);
    Timers().Stop(kConnectTimer);
    Timers().Stop(kSettleTimer);
    ResetAttempt();
    m_retry = 0;
    m_retryAtConnect = 0;
    CBaseSocketEx::CloseSocket();
}

bool CDeskNS::OnConnect()
{
    const QByteArray token = CodePage::Encode(m_token, m_codePage);
    std::unique_ptr<CPacket> ent =
        MakeEntPacket(m_sequence, std::string_view(token.constData(), token.size()));
    if (!ent) {
        // A cookie string too long for the server's line buffer can never sign in; stay off rather than
        // send a line the server would cut.
        Close();
        return false;
    }
    // Advances only when an ENT was built: the first carries 0, and the count runs on across
    // reconnects.
    ++m_sequence;
    Send(std::move(ent), true);
    // The count is cleared but remembered. If the first try failed, m_retry is 2 here; should this
    // connection close before it settles, OnClose restores the 2 and the next wait is 12000 ms,
    // not 6000.
    m_retryAtConnect = m_retry;
    m_retry = 0;
    Timers().Start(kSettleTimer, kSettleMs);
    return true;
}

void CDeskNS::OnConnectFailed(int)
{
    // Starting from 0, three failures leave the count at 2, 3 and 4; the fourth starts no timer
    // and resets it, so a later Connect begins the schedule anew.
    if (m_retry == 0)
        m_retry = 1;
    if (m_retry < 4) {
        Timers().Start(kReconnectTimer, m_retry * kReconnectStepMs);
        ++m_retry;
    } else if (m_retry == 4) {
        m_retry = 0;
        Timers().Stop(kReconnectTimer);
    } else {
        m_retry = 0;
    }
}

bool CDeskNS::OnPacket(std::string_view bytes)
{
    CMsgPacket packet;
    packet.Parse(bytes);
    const int code = LookupCommand(packet.TokenText(0));
    // Returning false makes the base close the connection without calling OnClose, so no reconnect
    // follows.
    if (code == kCommandUnknown)
        return false;
    packet.m_commandCode = code;

    switch (code) {
    case kCommandEnt:
        m_owner.SetMailServer(Word(packet, 3, m_codePage));
        m_owner.StartCounterTimer(kCounterPeriodMs);
        m_owner.NotifyMessengerUse(true);
        break;
    case kCommandMin:
        m_owner.OnNewMail(Unblank(Word(packet, 2, m_codePage)), Unblank(Word(packet, 3, m_codePage)),
                          Word(packet, 4, m_codePage), Word(packet, 5, m_codePage));
        break;
    default: // OUT and ANN change nothing
        break;
    }
    return true;
}

void CDeskNS::OnReceiveError(int error)
{
    // The base has already closed the socket; going through OnClose applies the settle rule to
    // read errors too.
    OnClose(error);
}

void CDeskNS::OnClose(int)
{
    // Close stops the connect timer but not the settle timer, which can still be tested below.
    Close();
    if (Timers().IsActive(kSettleTimer)) {
        // Closed again right after it was made: one more failed attempt of the schedule.
        Timers().Stop(kSettleTimer);
        m_retry = m_retryAtConnect;
        OnConnectFailed(0);
        return;
    }
    // The count goes from 0 to 1, so if this immediate connect fails the first wait is still 6000
    // ms.
    ++m_retry;
    Connect(m_host, m_port);
}

void CDeskNS::OnTimer(int id)
{
    if (id == kSettleTimer) {
        Timers().Stop(kSettleTimer);
        // The connection has lasted, so the failures before it no longer count.
        m_retryAtConnect = 0;
        return;
    }
    if (id == kReconnectTimer) {
        Timers().Stop(kReconnectTimer);
        Connect(m_host, m_port);
        return;
    }
    CBaseSocketEx::OnTimer(id);
}
