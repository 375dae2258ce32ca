/*
 * Accepts loopback TCP connections, signs them in by their ENT line and pushes new-mail notices to
 * those signed in to the mail's account. Received bytes gather in a per-connection buffer;
 * TakeLine cuts lines off it, HandleLine records them and sends back what AnswerLine returns, and
 * the account AnswerLine leaves in the connection's state is what SendMail later matches. The
 * connection list has no lock and belongs to the server's own thread, which is why PostMail and
 * PostDrop go through RunOnOwnThread.
 */
#include "notifyserver.h"

#include "clock.h"

#include <QPointer>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <utility>

namespace orvosvc {

// The record is deleted when its socket disconnects or in CloseAll. The QPointer turns null if the
// socket object goes first.
struct NotifyServer::Connection
{
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    NotifyLineState state;
};

NotifyServer::NotifyServer(ServiceStore &store, AdminState &admin, const Clock &clock,
                           std::function<QString()> mailHost, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_admin(admin)
    , m_clock(clock)
    , m_mailHost(std::move(mailHost))
{
    connect(&m_server, &QTcpServer::newConnection, this, &NotifyServer::OnNewConnection);
}

NotifyServer::~NotifyServer()
{
    CloseAll();
}

bool NotifyServer::Listen(quint16 port, QString *error)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("notification server on port %1: %2").arg(port).arg(m_server.errorString());
        return false;
    }
    return true;
}

void NotifyServer::CloseAll()
{
    m_server.close();
    // Emptying the member first lets the loop delete the records while no handler can find them,
    // and makes a second call, such as the destructor's after an explicit one, find nothing to do.
    const QList<Connection *> connections = std::exchange(m_connections, {});
    for (Connection *c : connections) {
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
        delete c;
    }
}

QByteArray NotifyServer::Word(const QString &text, const QString &fallback)
{
    // The ends are trimmed too, so "New \n mail" becomes "New%20mail". A text of blanks alone gets
    // the fallback, since an empty word would shift the words after it.
    QString t = text.simplified(); // line breaks and tabs become single blanks
    if (t.isEmpty())
        t = fallback;
    return t.toUtf8().replace(' ', "%20");
}

void NotifyServer::OnNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *c = new Connection;
        c->socket = socket;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            for (qsizetype i = 0; i < m_connections.size(); ++i) {
                if (m_connections[i]->socket == socket) {
                    delete m_connections.takeAt(i);
                    break;
                }
            }
            // This runs inside the socket's own signal, so its deletion has to wait for the event
            // loop.
            socket->deleteLater();
        });
    }
}

void NotifyServer::OnReadyRead(QTcpSocket *socket)
{
    Connection *c = nullptr;
    for (Connection *each : std::as_const(m_connections)) {
        if (each->socket == socket)
            c = each;
    }
    if (!c)
        return;
    c->buffer += socket->readAll();
    QByteArray line;
    // A read may bring part of a line or several lines at once; an unfinished rest stays in the
    // buffer for the next read.
    while (TakeLine(c->buffer, &line)) {
        HandleLine(*c, line);
        if (!c->socket || c->socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    // The program's own limit: a line must fit its 4096-byte packet buffer.
    if (c->buffer.size() >= kMaxLine)
        socket->abort();
}

bool NotifyServer::TakeLine(QByteArray &buffer, QByteArray *line)
{
    // "OUT 2\r\nENT" gives the line "OUT 2" and leaves "ENT" in the buffer; without a CRLF neither
    // argument is changed.
    const qsizetype end = buffer.indexOf("\r\n");
    if (end < 0)
        return false;
    *line = buffer.left(end);
    buffer.remove(0, end + 2);
    return true;
}

void NotifyServer::HandleLine(Connection &c, const QByteArray &line)
{
    m_admin.RecordNotifyLine(line);
    const QByteArray reply = AnswerLine(c.state, line, m_store, m_clock, m_mailHost());
    if (!reply.isEmpty() && c.socket)
        c.socket->write(reply);
}

QByteArray NotifyServer::AnswerLine(NotifyLineState &c, const QByteArray &line, ServiceStore &store,
                                    const Clock &clock, const QString &mailHost)
{
    // Doubled or trailing blanks give empty pieces; dropping them keeps the word positions fixed.
    QList<QByteArray> words;
    for (const QByteArray &w : line.split(' ')) {
        if (!w.isEmpty())
            words.append(w);
    }
    if (words.isEmpty())
        return {};
    const QByteArray command = words.at(0);
    if (command == "ENT") {
        bool ok = false;
        const int sequence = words.value(1).toInt(&ok);
        // A missing or unreadable number is answered as 0 and leaves lastSequence as it was.
        const QByteArray seqText = ok ? QByteArray::number(sequence) : QByteArray("0");
        if (ok)
            c.lastSequence = sequence;
        // The token is the program's cookie string for the portal, blanks written as %20.
        const QString token =
            QString::fromUtf8(words.value(2)).replace(QStringLiteral("%20"), QStringLiteral(" "));
        QString sessionToken, stamp;
        // The pairs may come in any order and others are skipped: "A=1; TS=5; QL_CU=x" gives token
        // x and stamp 5.
        for (const QString &pair : token.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pair.trimmed();
            if (p.startsWith(QLatin1String("QL_CU=")))
                sessionToken = p.mid(6);
            else if (p.startsWith(QLatin1String("TS=")))
                stamp = p.mid(3);
        }
        const auto session = store.FindSession(sessionToken, clock.Now());
        if (!session || session->stamp != stamp) {
            // Refused: the connection stays open but gets no notices, so the program does not spin
            // reconnecting; it signs in again after its next login.
            c.account.clear();
            return "OUT " + seqText + " REFUSED\r\n";
        }
        c.account = session->account;
        return "ENT " + seqText + " OK " + mailHost.toUtf8() + "\r\n";
    } else if (command == "OUT") {
        c.account.clear();
    }
    // Anything else from the program is ignored.
    return {};
}

template<typename F> int NotifyServer::RunOnOwnThread(F &&work)
{
    // Queuing to the current thread and then waiting would block until the timeout, as its event
    // loop could not run the call.
    if (QThread::currentThread() == thread())
        return work();
    // Shared, because the queued call may run after the wait below has given up and this frame is
    // gone. So -1 does not mean undone: the work can still happen late.
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    QMetaObject::invokeMethod(
        this, [promise, work] { promise->set_value(work()); }, Qt::QueuedConnection);
    if (result.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
        return -1;
    return result.get();
}

int NotifyServer::PostMail(const QString &account, qint64 mailId, const QString &subject,
                           const QString &sender)
{
    return RunOnOwnThread([=] { return SendMail(account, mailId, subject, sender); });
}

int NotifyServer::PostDrop(bool garble)
{
    return RunOnOwnThread([=] { return Drop(garble); });
}

int NotifyServer::SendMail(const QString &account, qint64 mailId, const QString &subject,
                           const QString &sender)
{
    // The number goes up per call, even when no connection matches, and is the same for all
    // connections this mail reaches.
    const QByteArray line = "MIN " + QByteArray::number(++m_mailSequence) + ' ' +
                            Word(subject, QStringLiteral("(제목 없음)")) + ' ' +
                            Word(sender, QStringLiteral("(보낸 사람 없음)")) + " INBOX " +
                            QByteArray::number(mailId) + "\r\n";
    int reached = 0;
    for (Connection *c : std::as_const(m_connections)) {
        if (c->socket && c->state.account == account) {
            c->socket->write(line);
            ++reached;
        }
    }
    return reached;
}

int NotifyServer::Drop(bool garble)
{
    // Closing a socket removes its connection record, so work from a copy of the sockets.
    QList<QPointer<QTcpSocket>> sockets;
    for (Connection *c : std::as_const(m_connections))
        sockets.append(c->socket);
    int dropped = 0;
    for (const QPointer<QTcpSocket> &socket : sockets) {
        if (!socket)
            continue;
        if (garble) {
            // A command the program does not know: it closes the connection itself and stays away.
            socket->write("XYZ 1\r\n");
            socket->flush();
            socket->disconnectFromHost();
        } else {
            // abort discards unsent data and closes at once, unlike disconnectFromHost above,
            // which first lets written bytes go out.
            socket->abort();
        }
        ++dropped;
    }
    return dropped;
}

} // namespace orvosvc
