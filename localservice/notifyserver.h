#pragma once

#include "adminstate.h"
#include "servicestore.h"

#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace orvosvc {

class Clock;

// What one connection has said so far: the account its ENT signed in (empty: none or refused).
struct NotifyLineState
{
    QString account;
    int lastSequence = -1;
};

// The notification server: one line-oriented TCP connection per signed-in program. The program signs in
// with "ENT <seq> <cookie string, blanks as %20> "; the server answers "ENT <seq> OK <mail host>" (the
// program reads the fourth word) and pushes "MIN <n> <subject> <sender> INBOX <mail id>" for new mail.
// Runs on the thread that made it; the Post* calls may come from any thread.
class NotifyServer : public QObject
{
    Q_OBJECT
public:
    NotifyServer(ServiceStore &store, AdminState &admin, const Clock &clock,
                 std::function<QString()> mailHost, QObject *parent = nullptr);
    ~NotifyServer() override;

    bool Listen(quint16 port, QString *error);
    quint16 Port() const { return m_server.serverPort(); }
    void CloseAll();

    // Thread-safe; each waits (bounded) for the server's thread and answers the number of connections
    // reached, or -1 when the server did not answer in time.
    int PostMail(const QString &account, qint64 mailId, const QString &subject, const QString &sender);
    int PostDrop(bool garble);

    // One word of a line: blanks as "%20", and no line breaks, which would let a mail subject forge
    // another command.
    static QByteArray Word(const QString &text, const QString &fallback);
    static constexpr int kMaxLine = 4096;

    // Takes the next CRLF-terminated line off the front of `buffer`; false when no whole line is there.
    static bool TakeLine(QByteArray &buffer, QByteArray *line);
    // The answer to one line received (without its CRLF): what to send back, possibly nothing.
    static QByteArray AnswerLine(NotifyLineState &state, const QByteArray &line, ServiceStore &store,
                                 const Clock &clock, const QString &mailHost);

private:
    struct Connection;
    void OnNewConnection();
    void OnReadyRead(QTcpSocket *socket);
    void HandleLine(Connection &c, const QByteArray &line);
    int SendMail(const QString &account, qint64 mailId, const QString &subject, const QString &sender);
    int Drop(bool garble);
    template<typename F> int RunOnOwnThread(F &&work);

    ServiceStore &m_store;
    AdminState &m_admin;
    const Clock &m_clock;
    std::function<QString()> m_mailHost;
    QTcpServer m_server;
    QList<Connection *> m_connections;
    int m_mailSequence = 0;
};

} // namespace orvosvc
