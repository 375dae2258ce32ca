#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

// A private instance of the local calendar service for integration tests: a temporary data folder, every
// port chosen by the system, the admin interface on with a random token, stopped on destruction.
//
//     LocalServiceProcess service;
//     QVERIFY2(service.Start(), qPrintable(service.ErrorString()));
//     qputenv("ORVOPLAN_HOSTS", service.HostsFile().toLocal8Bit());
//     service.FailNext("/alarm/simple_list.xml", LocalServiceProcess::Fault::EmptyReply);
//     ... exercise the program ...
//     const auto sent = service.ReceivedRequests("/todos.xml");
//     QCOMPARE(sent.value(0).body, QByteArray("todo[title]=..."));
//
// Every call blocks until the service has answered (at most a few seconds); none needs an event loop of
// its own.
class LocalServiceProcess
{
public:
    // What a failing request does, as the service's admin interface names it.
    enum class Fault {
        CloseConnection,  // the connection is closed without any reply
        EmptyReply,       // 200 with an empty body
        MalformedXml,     // 200 with a body that is not a well-formed document
        Error,            // <ERROR TYPE="..." URL="..."/> with the given error type
        ErrorWithoutType, // <ERROR/> without TYPE
        Delay,            // the normal reply, after the given delay
        Status,           // an HTTP error status (the given value, 400..599) with an HTML body
    };

    // One request the service received, exactly as it arrived.
    struct Request
    {
        QByteArray method;
        QString path;  // without the query
        QString query; // raw, without the "?"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray Header(const QByteArray &name) const; // case-insensitive; empty when absent
        QUrlQuery Form() const;                          // the body read as a form
    };

    // `executable` empty: $ORVOSERVICE, else the orvoservice built with this tree.
    explicit LocalServiceProcess(const QString &executable = {});
    ~LocalServiceProcess();
    LocalServiceProcess(const LocalServiceProcess &) = delete;
    LocalServiceProcess &operator=(const LocalServiceProcess &) = delete;

    // Starts the service and waits until it listens. Extra arguments go to the service (e.g. "--no-demo").
    // On Linux the service ends with the thread that started it, so start it from a thread that lives as
    // long as the test (the main thread).
    bool Start(const QStringList &extraArguments = {}, int timeoutMs = 10000);
    // SIGTERM, then waits; kills it when it does not end in time. Answers whether it ended cleanly.
    bool Stop(int timeoutMs = 5000);
    bool IsRunning() const;
    QString ErrorString() const { return m_error; }
    // Everything the service wrote to its standard error so far.
    QByteArray Log();

    QString Executable() const { return m_executable; }
    QString DataDir() const { return m_dataDir ? m_dataDir->path() : QString(); }
    // Hosts file written by the service (every role at this instance, plus CAFile): set ORVOPLAN_HOSTS to
    // it or load it into HostRoles.
    QString HostsFile() const { return m_hostsFile; }
    QString CaFile() const { return m_caFile; }
    quint16 HttpPort() const { return m_httpPort; }
    quint16 HttpsPort() const { return m_httpsPort; }
    quint16 NotifyPort() const { return m_notifyPort; }
    QString HttpBase() const;  // "http://127.0.0.1:<port>"
    QString HttpsBase() const; // "https://127.0.0.1:<port>"
    QString AdminBaseUrl() const { return HttpBase() + QStringLiteral("/admin"); }
    QByteArray AdminToken() const { return m_token; }

    static QString DemoAccount() { return QStringLiteral("demo"); }
    static QString DemoPassword() { return QStringLiteral("orvo1234"); }

    // Signs in as the program does (the login POST) and answers the cookie string it would then hold for
    // the portal ("QL_CU=...; TS=...; HTS=...; PROF=...; HIP=..."), or an empty text when refused.
    QByteArray SignIn(const QString &account = DemoAccount(), const QString &password = DemoPassword());

    // --- admin interface ---

    // The next `count` requests whose path (without query) is `path` fail with `fault`. `value` is the
    // delay in ms for Delay and the TYPE for Error.
    bool FailNext(const QString &path, Fault fault, int count = 1, int value = 0);
    bool ClearFaults();
    // Stores an unread mail for the account and sends MIN to its notification connections.
    bool PushMail(const QString &subject, const QString &sender, const QString &account = DemoAccount());
    // Closes every notification connection; with `garble`, first sends a line the program cannot read.
    bool DropNotifyConnections(bool garble = false);
    // Requests received since the start or the last ClearReceived, oldest first; only those whose path
    // starts with `pathPrefix` when it is given. Admin requests are never listed.
    QList<Request> ReceivedRequests(const QString &pathPrefix = {});
    bool ClearReceived();
    // Lines the notification server received ("ENT 0 QL_CU=...", "OUT"), oldest first.
    QList<QByteArray> NotifyLines();
    // Ends every sign-in session, so the cookies the program holds go stale.
    bool ExpireSessions();
    // Adds `count` events with program alarms in the coming hours (load for the alarm list).
    bool SeedAlarms(int count);
    // Pins the service's clock (an invalid time: the system clock again). Start(--now ...) pins it from the
    // first moment, before the demo data is made.
    bool PinClock(const QDateTime &localTime);
    // The version /calmini_version.xml announces and the one /update/version.xml publishes; an empty text
    // leaves that one as it is.
    bool SetVersions(const QString &pageVersion, const QString &programVersion = {});
    // The answer of /preference/sms_authorize ("authorized true" / "authorized false").
    bool SetSmsAuthorized(bool authorized, const QString &account = DemoAccount());

    // One admin call: answers the reply body, or a null array (and ErrorString) on failure.
    QByteArray Admin(const QByteArray &verb, const QString &path, const QUrlQuery &form = {});

    static QString FaultName(Fault fault);

private:
    bool Fail(const QString &message);

    QString m_executable;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_token;
    QByteArray m_stderr;
    QString m_hostsFile;
    QString m_caFile;
    quint16 m_httpPort = 0;
    quint16 m_httpsPort = 0;
    quint16 m_notifyPort = 0;
    QString m_error;
};
