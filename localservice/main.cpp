// orvoservice: the calendar service Orvoplan talks to, on loopback, for running and testing the program
// without the real service.

#include "adminstate.h"
#include "certificates.h"
#include "clock.h"
#include "datalock.h"
#include "httpservice.h"
#include "notifyserver.h"
#include "servicestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace orvosvc;

namespace {

// Read end [0] and write end [1] of the pipe that carries a signal from OnSignal to the event
// loop. Global, because a signal handler gets no context pointer.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, locks and memory allocation are not allowed, so it does
// no more than write one byte, which is async-signal-safe. The QSocketNotifier in main sees the
// byte in the event loop and quits from there.
void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &c, 1);
}

// Returns false with *error set when the file cannot be opened or committed. Pass the ports really
// listened on, not the configured ones: a configured 0 would end up in the addresses as port 0.
bool WriteHostsFile(const QString &path, quint16 http, quint16 https, const QString &caFile, QString *error)
{
    static const char *const kPlainRoles[] = {"CalendarHost", "MailHost",   "LoginHost",
                                              "PortalHost",   "WidgetHost", "DirectoryHost",
                                              "TrackHost",    "HelpHost",   "BlogHost"};
    // The program opens the sign-up and find-id pages with "https" put in front of these roles' addresses,
    // so they name the HTTPS port (which serves the same paths).
    static const char *const kSecureRoles[] = {"SecureLoginHost", "JoinHost", "AccountHost"};
    // QSaveFile collects the text in a temporary file and renames it over `path` on commit, so a
    // reader sees the former file or the whole new one, and a failed write leaves the former one
    // in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    QTextStream out(&file);
    out << "# Orvoplan hosts: every role at the local service (written by orvoservice).\n";
    for (const char *role : kPlainRoles)
        out << role << " = http://127.0.0.1:" << http << '\n';
    for (const char *role : kSecureRoles)
        out << role << " = https://127.0.0.1:" << https << '\n';
    out << "CAFile = " << caFile << '\n';
    // QTextStream keeps its own buffer; without this flush the last lines could still sit in it
    // when the file is committed.
    out.flush();
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// Sets *ok to false on failure but never to true, so one flag can collect the result of several
// calls. "70000" parses but exceeds 65535, "-1" does not parse; both return 0, which is also the
// valid "any free port", so *ok alone tells them apart.
quint16 PortOption(const QCommandLineParser &parser, const QString &name, bool *ok)
{
    bool good = false;
    const uint v = parser.value(name).toUInt(&good);
    if (!good || v > 65535) {
        *ok = false;
        return 0;
    }
    return quint16(v);
}

int Fail(const QString &message)
{
    fprintf(stderr, "orvoservice: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Sets up in dependency order: options, clock, data folder, lock, store, certificates, signal
// handling, notification server, HTTP service, hosts file. A failing step returns through Fail,
// and the locals are then destroyed in reverse order, so an object held by reference must be
// declared before its holder.
int main(int argc, char **argv)
{
    QElapsedTimer started;
    started.start();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvoservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local calendar service for Orvoplan."));
    parser.addHelpOption();
    const QString defaultData = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                    .filePath(QStringLiteral("orvoservice"));
    parser.addOptions({
        {QStringLiteral("data"), QStringLiteral("Data folder (store, certificates, hosts file)."),
         QStringLiteral("dir"), defaultData},
        {QStringLiteral("http-port"), QStringLiteral("HTTP port; 0 = any free port."), QStringLiteral("port"),
         QStringLiteral("18080")},
        {QStringLiteral("https-port"), QStringLiteral("HTTPS port of the secure login; 0 = any."),
         QStringLiteral("port"), QStringLiteral("18443")},
        {QStringLiteral("notify-port"), QStringLiteral("Notification server port; 0 = any."),
         QStringLiteral("port"), QStringLiteral("18090")},
        {QStringLiteral("hosts-file"),
         QStringLiteral("Where to write the program's hosts file (default <data>/hosts.conf)."),
         QStringLiteral("path")},
        {QStringLiteral("admin-token"),
         QStringLiteral("Turns the admin interface on; every admin call must carry this token."),
         QStringLiteral("token")},
        {QStringLiteral("demo-password"), QStringLiteral("Password of the demo account a new store gets."),
         QStringLiteral("text"), QString::fromLatin1(ServiceStore::kDefaultDemoPassword)},
        {QStringLiteral("no-demo"), QStringLiteral("Do not create the demo account in a new store.")},
        {QStringLiteral("now"), QStringLiteral("Pin the service's clock (yyyy-MM-ddTHH:mm:ss, local time)."),
         QStringLiteral("time")},
        {QStringLiteral("page-version"), QStringLiteral("Version the calendar pages announce."),
         QStringLiteral("text"), QStringLiteral("20090225")},
        {QStringLiteral("demo-mail"),
         QStringLiteral("Every <seconds>, a new mail for the demo account (0 = never)."),
         QStringLiteral("seconds"), QStringLiteral("0")},
        {QStringLiteral("program-version"), QStringLiteral("Program version the update document publishes."),
         QStringLiteral("text"), QStringLiteral("1.7.0")},
    });
    parser.process(app);

    bool portsOk = true;
    ServiceConfig config;
    config.httpPort = PortOption(parser, QStringLiteral("http-port"), &portsOk);
    config.httpsPort = PortOption(parser, QStringLiteral("https-port"), &portsOk);
    const quint16 notifyPort = PortOption(parser, QStringLiteral("notify-port"), &portsOk);
    // Checked before the data folder is touched, so a bad port leaves nothing on disk.
    if (!portsOk)
        return Fail(QStringLiteral("ports must be numbers from 0 to 65535"));
    // The token may also come from the environment, which other users cannot read in the process list.
    config.adminToken = parser.isSet(QStringLiteral("admin-token"))
                            ? parser.value(QStringLiteral("admin-token")).toUtf8()
                            : qgetenv("ORVOSERVICE_ADMIN_TOKEN");
    config.pageVersion = parser.value(QStringLiteral("page-version"));
    config.programVersion = parser.value(QStringLiteral("program-version"));

    AdjustableClock clock;
    if (parser.isSet(QStringLiteral("now"))) {
        const QDateTime when = QDateTime::fromString(parser.value(QStringLiteral("now")), Qt::ISODate);
        if (!when.isValid())
            return Fail(QStringLiteral("--now must be yyyy-MM-ddTHH:mm:ss"));
        clock.Pin(when);
    }

    // Made absolute, so the paths derived from it, in the hosts file and the printed lines, also
    // hold for a program started in another folder.
    const QString dataDir = QDir(parser.value(QStringLiteral("data"))).absolutePath();
    if (!QDir().mkpath(dataDir))
        return Fail(QStringLiteral("cannot make the data folder %1").arg(dataDir));
    QFile::setPermissions(dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString error;
    // Taken before the database is opened and declared before the store, so that on return it is
    // destroyed after the store.
    DataLock lock;
    if (!lock.Acquire(dataDir, &error))
        return Fail(error);
    ServiceStore store;
    if (!store.Open(QDir(dataDir).filePath(QStringLiteral("service.sqlite")), &error))
        return Fail(error);
    // Seeding needs a store without accounts, so --demo-password has no effect on one that already
    // has some.
    if (!parser.isSet(QStringLiteral("no-demo")) && !store.HasAccounts())
        store.SeedDemo(clock.Now(), parser.value(QStringLiteral("demo-password")).toUtf8());
    if (!EnsureCertificates(dataDir, &config.certificates, &error))
        return Fail(error);

    // The pipe must exist before the handlers are installed: OnSignal writes to g_signalPipe[1],
    // which is -1 until then.
    if (pipe(g_signalPipe) != 0)
        return Fail(QStringLiteral("cannot make the signal pipe"));
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A write to a peer that has gone away then fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char c;
        [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });

    AdminState admin;
    // The notification server needs the mail host from the HTTP service, which in turn needs a
    // reference to the notification server. This pointer breaks the circle: the lambda holds it by
    // reference and reads it per call, giving an empty host until it is set below.
    HttpService *httpRef = nullptr;
    NotifyServer notify(store, admin, clock,
                        [&httpRef] { return httpRef ? httpRef->MailHost() : QString(); });
    HttpService http(store, admin, clock, notify);
    httpRef = &http;
    // Listening comes first: with port 0 the real number is known only after binding, and
    // SetNotifyPort hands that number to the HTTP service before it starts.
    if (!notify.Listen(notifyPort, &error))
        return Fail(error);
    http.SetNotifyPort(notify.Port());
    if (!http.Start(config, &error))
        return Fail(error);

    const QString hostsFile = parser.isSet(QStringLiteral("hosts-file"))
                                  ? QDir().absoluteFilePath(parser.value(QStringLiteral("hosts-file")))
                                  : QDir(dataDir).filePath(QStringLiteral("hosts.conf"));
    if (!WriteHostsFile(hostsFile, http.HttpPort(), http.HttpsPort(), config.certificates.caCert, &error)) {
        http.Stop();
        return Fail(error);
    }

    // The line tests and scripts wait for; keep its words stable.
    printf("orvoservice listening http=%u https=%u notify=%u hosts=%s ca=%s\n", http.HttpPort(),
           http.HttpsPort(), notify.Port(), qPrintable(hostsFile), qPrintable(config.certificates.caCert));
    // stdout is block-buffered when it goes to a pipe or a file, so a waiting script would not see
    // the line without this flush.
    fflush(stdout);
    fprintf(stderr,
            "orvoservice: calendar on http://127.0.0.1:%u, secure login on https://127.0.0.1:%u, "
            "notifications on "
            "127.0.0.1:%u\norvoservice: hosts file for Orvoplan: %s (set ORVOPLAN_HOSTS to it)\norvoservice: "
            "admin interface %s; ready in %lld ms\n",
            http.HttpPort(), http.HttpsPort(), notify.Port(), qPrintable(hostsFile),
            config.adminToken.isEmpty() ? "off" : "on", static_cast<long long>(started.elapsed()));

    // New mail now and then, so a demo shows the mail alert without the admin interface.
    QTimer demoMail;
    // Text that is no number gives 0 and so, like a negative value, leaves the timer off.
    const int mailEvery = parser.value(QStringLiteral("demo-mail")).toInt();
    if (mailEvery > 0) {
        int mailCount = 0;
        QObject::connect(&demoMail, &QTimer::timeout, &app, [&] {
            const QString account = QString::fromLatin1(ServiceStore::kDemoAccount);
            const QString subject = QStringLiteral("데모 메일 %1").arg(++mailCount);
            const QString sender = QStringLiteral("Orvo 알림");
            const qint64 id = store.AddMail(account, subject, sender, clock.Now());
            if (id)
                notify.PostMail(account, id, subject, sender);
        });
        demoMail.start(mailEvery * 1000);
    }

    const int rc = app.exec();
    // HTTP goes first, because it holds references to the notification server and the store; the
    // store closes last, after both servers.
    http.Stop();
    notify.CloseAll();
    store.Close();
    fprintf(stderr, "orvoservice: stopped\n");
    return rc;
}
