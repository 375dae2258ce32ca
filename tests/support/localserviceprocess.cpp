/*
 * Runs the local service as a child process for a test and steers it over HTTP. Start() launches
 * it with a fresh data folder and token, then reads its output until the ready line gives the
 * ports and file paths. The control methods pack their arguments into a form for Admin(), where a
 * null answer means failure and an empty one success, while SignIn() goes to the login page
 * itself. Stop() ends the process and says whether it ended cleanly. Start() and Admin() leave
 * their last error in m_error.
 */
#include "localserviceprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

constexpr int kAdminTimeoutMs = 8000;

// The environment variable wins over the path built in at compile time; without either, the
// program is looked for beside the test.
QString DefaultExecutable()
{
    const QString fromEnv = qEnvironmentVariable("ORVOSERVICE");
    if (!fromEnv.isEmpty())
        return fromEnv;
#ifdef ORVO_SERVICE_EXECUTABLE
    return QStringLiteral(ORVO_SERVICE_EXECUTABLE);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orvoservice");
#endif
}

QByteArray RandomToken()
{
    QByteArray raw(16, Qt::Uninitialized);
    for (char &c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// "key=value" words of the ready line the service prints once it listens.
QString Word(const QByteArray &line, const char *key)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    // The equals sign belongs to the prefix, so looking for http does not match https=. A missing
    // key gives an empty string, which toUShort() turns into port 0.
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray &w : words) {
        if (w.startsWith(prefix))
            return QString::fromUtf8(w.mid(prefix.size()));
    }
    return {};
}

// Runs the event loop until `reply` is finished (its transfer time-out bounds the wait).
void WaitFinished(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, and the loop would wait
    // for ever.
    if (!reply->isFinished())
        loop.exec();
}

} // namespace

// Names are compared without regard to case, as HTTP asks. The first match wins, and an absent
// header gives a null array.
QByteArray LocalServiceProcess::Request::Header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QUrlQuery LocalServiceProcess::Request::Form() const
{
    QByteArray text = body;
    // Done before percent-decoding, so that a blank sent as + is restored while a real plus, sent
    // as %2B, survives.
    text.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(text));
}

LocalServiceProcess::LocalServiceProcess(const QString &executable)
    : m_executable(executable.isEmpty() ? DefaultExecutable() : executable)
{
}

LocalServiceProcess::~LocalServiceProcess()
{
    Stop();
}

bool LocalServiceProcess::Fail(const QString &message)
{
    m_error = message;
    return false;
}

bool LocalServiceProcess::Start(const QStringList &extraArguments, int timeoutMs)
{
    // The old service must be gone before its data folder is replaced below.
    Stop();
    m_error.clear();
    m_stderr.clear();
    if (!QFileInfo(m_executable).isExecutable())
        return Fail(QStringLiteral("no service executable at %1").arg(m_executable));
    m_dataDir = std::make_unique<QTemporaryDir>();
    if (!m_dataDir->isValid())
        return Fail(QStringLiteral("cannot make a temporary data folder"));
    m_token = RandomToken();

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_executable);
    // Port 0 asks for any free port; the ones in use come back in the ready line, so tests can run
    // side by side.
    QStringList args = {QStringLiteral("--data"),        m_dataDir->path(),
                        QStringLiteral("--http-port"),   QStringLiteral("0"),
                        QStringLiteral("--https-port"),  QStringLiteral("0"),
                        QStringLiteral("--notify-port"), QStringLiteral("0")};
    // The token goes through the environment, not the process list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVOSERVICE_ADMIN_TOKEN"), QString::fromLatin1(m_token));
    m_process->setProcessEnvironment(env);
#ifdef Q_OS_LINUX
    // A test that crashes must not leave its service behind.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    args += extraArguments;
    m_process->setArguments(args);
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs))
        return Fail(QStringLiteral("cannot start %1: %2").arg(m_executable, m_process->errorString()));

    // The time-out starts afresh after the launch, so the two waits together can last up to twice
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // Lines already buffered are taken first, as waiting would only notice new output. The
        // wait is at least 1 ms and otherwise what is left of the time.
        if (!m_process->canReadLine() &&
            !m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // A process that has ended will not print the line any more, so the rest of the time
            // is not used up.
            if (m_process->state() != QProcess::Running)
                break;
            continue;
        }
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine();
            if (!line.startsWith("orvoservice listening "))
                continue;
            m_httpPort = Word(line, "http").toUShort();
            m_httpsPort = Word(line, "https").toUShort();
            m_notifyPort = Word(line, "notify").toUShort();
            m_hostsFile = Word(line, "hosts");
            m_caFile = Word(line, "ca");
            // 0 stands for a port that was missing or not a number from 1 to 65535. The process
            // stays in m_process here, and the next Stop() ends it.
            if (!m_httpPort || !m_httpsPort || !m_notifyPort)
                return Fail(QStringLiteral("unreadable ready line: %1").arg(QString::fromUtf8(line)));
            return true;
        }
    }
    // Collected before the process object goes, because the error message below quotes the
    // service's own output.
    m_stderr += m_process->readAllStandardError();
    const QString log = QString::fromUtf8(m_stderr);
    m_process->kill();
    m_process->waitForFinished(2000);
    m_process.reset();
    return Fail(QStringLiteral("the service did not start listening: %1").arg(log));
}

// True means that there was no process or that it ended in time with exit code 0. One that crashed
// earlier skips the terminate step but still gives false, through its exit status.
bool LocalServiceProcess::Stop(int timeoutMs)
{
    if (!m_process)
        return true;
    bool clean = true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate(); // SIGTERM
        if (!m_process->waitForFinished(timeoutMs)) {
            clean = false;
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    clean = clean && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_stderr += m_process->readAllStandardError();
    m_process.reset();
    return clean;
}

bool LocalServiceProcess::IsRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

// Takes over what has arrived since the last call, so the text grows and stays readable after
// Stop().
QByteArray LocalServiceProcess::Log()
{
    if (m_process)
        m_stderr += m_process->readAllStandardError();
    return m_stderr;
}

QString LocalServiceProcess::HttpBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

QString LocalServiceProcess::HttpsBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_httpsPort);
}

// The words are what FailNext() sends as the fault field, so they must match those the service
// knows.
QString LocalServiceProcess::FaultName(Fault fault)
{
    switch (fault) {
    case Fault::CloseConnection:
        return QStringLiteral("close");
    case Fault::EmptyReply:
        return QStringLiteral("empty");
    case Fault::MalformedXml:
        return QStringLiteral("malformed");
    case Fault::Error:
        return QStringLiteral("error");
    case Fault::ErrorWithoutType:
        return QStringLiteral("error-notype");
    case Fault::Delay:
        return QStringLiteral("delay");
    case Fault::Status:
        return QStringLiteral("status");
    }
    return {};
}

// Needs a running service. Any status but 200 is a failure, and m_error then holds the verb, path
// and answer; success does not clear an earlier message. The form is ignored for GET.
QByteArray LocalServiceProcess::Admin(const QByteArray &verb, const QString &path, const QUrlQuery &form)
{
    if (!IsRunning()) {
        m_error = QStringLiteral("the service is not running");
        return {};
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(AdminBaseUrl() + path));
    request.setRawHeader("X-Orvo-Admin-Token", m_token);
    request.setTransferTimeout(kAdminTimeoutMs);
    QByteArray body;
    if (verb != "GET") {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        // QUrlQuery leaves "+" alone, which a form reader takes for a blank.
        body = form.toString(QUrl::FullyEncoded).toUtf8().replace('+', "%2B");
    }
    // The manager is local and owns the reply, so the call has to wait here and copy the answer
    // out before returning.
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    WaitFinished(reply);
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    if (!ok)
        m_error = QStringLiteral("admin %1 %2: %3 %4")
                      .arg(QString::fromLatin1(verb), path, reply->errorString(), QString::fromUtf8(answer));
    reply->deleteLater();
    if (!ok)
        return {};
    // Turns a null array into an empty one, so callers testing isNull() do not take a success
    // without text for a failure.
    return answer.isNull() ? QByteArray("") : answer;
}

bool LocalServiceProcess::FailNext(const QString &path, Fault fault, int count, int value)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("path"), path);
    form.addQueryItem(QStringLiteral("fault"), FaultName(fault));
    form.addQueryItem(QStringLiteral("count"), QString::number(count));
    form.addQueryItem(QStringLiteral("value"), QString::number(value));
    return !Admin("POST", QStringLiteral("/fault"), form).isNull();
}

bool LocalServiceProcess::ClearFaults()
{
    return !Admin("POST", QStringLiteral("/fault/clear")).isNull();
}

bool LocalServiceProcess::PushMail(const QString &subject, const QString &sender, const QString &account)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("account"), account);
    form.addQueryItem(QStringLiteral("subject"), subject);
    form.addQueryItem(QStringLiteral("sender"), sender);
    return !Admin("POST", QStringLiteral("/mail"), form).isNull();
}

bool LocalServiceProcess::DropNotifyConnections(bool garble)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("garble"), garble ? QStringLiteral("1") : QStringLiteral("0"));
    return !Admin("POST", QStringLiteral("/notify/drop"), form).isNull();
}

// The whole list is fetched and filtered by prefix here. A failed call also gives an empty list
// and leaves its reason in m_error.
QList<LocalServiceProcess::Request> LocalServiceProcess::ReceivedRequests(const QString &pathPrefix)
{
    QList<Request> list;
    const QByteArray json = Admin("GET", QStringLiteral("/requests"));
    const QJsonArray items = QJsonDocument::fromJson(json).array();
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        Request r;
        r.method = o.value(QLatin1String("method")).toString().toLatin1();
        r.path = o.value(QLatin1String("path")).toString();
        r.query = o.value(QLatin1String("query")).toString();
        for (const QJsonValue &h : o.value(QLatin1String("headers")).toArray()) {
            const QJsonArray pair = h.toArray();
            r.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
        }
        // Base64 lets a body of arbitrary bytes travel inside JSON.
        r.body = QByteArray::fromBase64(o.value(QLatin1String("body")).toString().toLatin1());
        if (pathPrefix.isEmpty() || r.path.startsWith(pathPrefix))
            list.append(r);
    }
    return list;
}

bool LocalServiceProcess::ClearReceived()
{
    return !Admin("POST", QStringLiteral("/requests/clear")).isNull();
}

QList<QByteArray> LocalServiceProcess::NotifyLines()
{
    QList<QByteArray> lines;
    const QJsonArray items = QJsonDocument::fromJson(Admin("GET", QStringLiteral("/notify/lines"))).array();
    for (const QJsonValue &v : items)
        lines.append(v.toString().toLatin1());
    return lines;
}

bool LocalServiceProcess::ExpireSessions()
{
    return !Admin("POST", QStringLiteral("/sessions/expire")).isNull();
}

bool LocalServiceProcess::SeedAlarms(int count)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("alarms"), QString::number(count));
    return !Admin("POST", QStringLiteral("/seed"), form).isNull();
}

// An invalid time is sent as an empty value rather than left out. The text has no time zone and no
// fractions, so 08:05:09.750 goes out as 08:05:09.
bool LocalServiceProcess::PinClock(const QDateTime &localTime)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("now"), localTime.isValid()
                                                 ? localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                                 : QString());
    return !Admin("POST", QStringLiteral("/clock"), form).isNull();
}

// An empty argument is left out of the form, so one version can be sent without naming the other.
bool LocalServiceProcess::SetVersions(const QString &pageVersion, const QString &programVersion)
{
    QUrlQuery form;
    if (!pageVersion.isEmpty())
        form.addQueryItem(QStringLiteral("page"), pageVersion);
    if (!programVersion.isEmpty())
        form.addQueryItem(QStringLiteral("program"), programVersion);
    return !Admin("POST", QStringLiteral("/version"), form).isNull();
}

bool LocalServiceProcess::SetSmsAuthorized(bool authorized, const QString &account)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("account"), account);
    form.addQueryItem(QStringLiteral("sms"), authorized ? QStringLiteral("1") : QStringLiteral("0"));
    return !Admin("POST", QStringLiteral("/prefs"), form).isNull();
}

// Returns the cookies as text in the form a=1; b=2, or an empty array on failure, without setting
// m_error. Each call has its own manager, so cookies of an earlier sign-in are not sent along.
QByteArray LocalServiceProcess::SignIn(const QString &account, const QString &password)
{
    if (!IsRunning())
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(HttpBase() + QStringLiteral("/Mail-bin/login.cgi")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kAdminTimeoutMs);
    const QByteArray body = "id=" + QUrl::toPercentEncoding(account) +
                            "&pw=" + QUrl::toPercentEncoding(password) + "&url=http%3A%2F%2F%28*%29orvoplan";
    QNetworkReply *reply = manager.post(request, body);
    WaitFinished(reply);
    QByteArray cookies;
    // Success is read from the service's own header, not from the HTTP status.
    if (reply->rawHeader("X-OrvoLogin-Error") == "200 OK") {
        // Asking for the root URL leaves out cookies that are limited to a deeper path.
        const QUrl root(HttpBase() + QStringLiteral("/"));
        for (const QNetworkCookie &c : manager.cookieJar()->cookiesForUrl(root))
            cookies += (cookies.isEmpty() ? "" : "; ") + c.name() + '=' + c.value();
    }
    reply->deleteLater();
    return cookies;
}
