#include "orvokit/httpclient.h"

#include "orvokit/codepage.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/curllibrary.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kMaxRedirects = 10;

// The system's CA bundle with the extra CA file appended: libcurl's CAINFO replaces the bundle, and the
// hosts file's CA must be trusted in addition to the system's, not instead of it. Built again only when the
// file changes (the local service makes a new CA when it starts on a fresh folder).
const QByteArray &CombinedCaBundle(const CurlApi &api, CURL *curl, const QString &caFile)
{
    struct Cached
    {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QByteArray bundle;
    };
    static Cached cache;
    const QFileInfo info(caFile);
    if (cache.path == caFile && cache.modified == info.lastModified() && cache.size == info.size())
        return cache.bundle;
    QByteArray bundle;
    char *systemBundle = nullptr;
    if (api.easy_getinfo(curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle) {
        QFile system(QString::fromLocal8Bit(systemBundle));
        if (system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n';
    }
    QFile extra(caFile);
    if (extra.open(QIODevice::ReadOnly))
        bundle += extra.readAll();
    cache = Cached{caFile, info.lastModified(), info.size(), bundle};
    return cache.bundle;
}

bool IsRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

struct CHttpClient::Private
{
    explicit Private(HttpContext &c)
        : context(c)
    {
    }

    HttpContext &context;
    const CurlApi *api = nullptr;
    CURL *curl = nullptr;
    QByteArray verb;
    QUrl url;
    quint32 flags = 0;
    bool opened = false;
    int connectTimeoutMs = -1; // -1: the context's
    int totalTimeoutMs = -1;

    long status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // of the final reply
    QByteArray body;
    QUrl effectiveUrl;
    QString error;

    qint64 maxBodyBytes = -1; // of the exchange under way; -1 unbounded
    bool bodyTooLong = false;

    static size_t OnBody(char *data, size_t size, size_t count, void *self)
    {
        auto *d = static_cast<Private *>(self);
        const size_t bytes = size * count;
        // A chunked or lying reply is cut off here, as soon as it passes the bound; returning less than
        // was handed over makes libcurl end the transfer with an error.
        if (d->maxBodyBytes >= 0 && d->body.size() + qint64(bytes) > d->maxBodyBytes) {
            d->bodyTooLong = true;
            return 0;
        }
        d->body.append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *d = static_cast<Private *>(self);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        // A new status line (after "100 Continue" or the like) starts a new header block.
        if (line.startsWith("HTTP/")) {
            d->headers.clear();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            d->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return size * count;
    }

    QList<QByteArray> HeaderValues(const QByteArray &name) const
    {
        QList<QByteArray> values;
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                values.append(h.second);
        }
        return values;
    }

    // One exchange with the server, without following a redirect.
    bool Perform(const QByteArray &method, const QUrl &target, const QList<QByteArray> &headerLines,
                 const QByteArray *requestBody, qint64 remainingMs);
};

bool CHttpClient::Private::Perform(const QByteArray &method, const QUrl &target,
                                   const QList<QByteArray> &headerLines, const QByteArray *requestBody,
                                   qint64 remainingMs)
{
    const HttpOptions &options = context.Options();
    const qint64 connectMs = connectTimeoutMs >= 0 ? connectTimeoutMs : options.connectTimeoutMs;
    api->easy_reset(curl);
    headers.clear();
    body.clear();
    status = 0;
    maxBodyBytes = options.maxReplyBytes;
    bodyTooLong = false;

    const QByteArray urlBytes = target.toEncoded();
    api->easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed by Send, hop by hop, so each reply's cookies count for the next request.
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy from the environment is used, but never for this machine itself.
    api->easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     long(std::max<qint64>(1, std::min<qint64>(connectMs, remainingMs))));
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, remainingMs)));
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.isEmpty()) {
        const QByteArray &bundle = CombinedCaBundle(*api, curl, options.caFile);
        curl_blob blob{const_cast<char *>(bundle.constData()), size_t(bundle.size()), CURL_BLOB_COPY};
        api->easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    api->easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.constData());
    // A declared length over the bound is refused before any of the body is read.
    if (maxBodyBytes >= 0)
        api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBodyBytes));
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Private::OnBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, this);
    api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Private::OnHeader);
    api->easy_setopt(curl, CURLOPT_HEADERDATA, this);

    if (method == "GET") {
        api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST")
            api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
        api->easy_setopt(curl, CURLOPT_POST, 1L);
        static const char kEmpty[] = "";
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         curl_off_t(requestBody ? requestBody->size() : 0));
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody ? requestBody->constData() : kEmpty);
    }

    curl_slist *list = nullptr;
    for (const QByteArray &line : headerLines)
        list = api->slist_append(list, line.constData());
    // Reload means fresh from the origin server, also through a caching proxy.
    if ((flags & kFlagReload) &&
        !std::any_of(headerLines.begin(), headerLines.end(),
                     [](const QByteArray &l) { return l.toLower().startsWith("cache-control:"); }))
        list = api->slist_append(list, "Cache-Control: no-cache");
    // The server answers at once; waiting for "100 Continue" only adds a second to every POST.
    list = api->slist_append(list, "Expect:");
    // libcurl would label every body as a form; only the caller's header says what it is.
    const bool typed = std::any_of(headerLines.begin(), headerLines.end(), [](const QByteArray &l) {
        return l.toLower().startsWith("content-type:");
    });
    if (!typed)
        list = api->slist_append(list, "Content-Type:");
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, list);

    const QByteArray cookies = context.Cookies().CookieHeaderFor(target);
    if (!cookies.isEmpty())
        api->easy_setopt(curl, CURLOPT_COOKIE, cookies.constData());

    char errorBuffer[CURL_ERROR_SIZE] = {};
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode rc = api->easy_perform(curl);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    api->slist_free_all(list);
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (rc != CURLE_OK) {
        if (bodyTooLong || rc == CURLE_FILESIZE_EXCEEDED)
            error = QStringLiteral("reply longer than %1 bytes").arg(maxBodyBytes);
        else
            error = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : api->easy_strerror(rc));
        headers.clear();
        body.clear();
        return false;
    }
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    effectiveUrl = target;
    context.Cookies().SetCookiesFromReply(target, HeaderValues("Set-Cookie"));
    return true;
}

CHttpClient::CHttpClient(HttpContext &context)
    : d(std::make_unique<Private>(context))
{
}

CHttpClient::~CHttpClient()
{
    Close();
}

bool CHttpClient::Open(const QString &verb, const QString &url, quint32 flags)
{
    Close();
    const QByteArray method = verb.toLatin1().toUpper();
    static const QList<QByteArray> kVerbs = {"GET", "POST", "PUT", "DELETE", "HEAD"};
    if (!kVerbs.contains(method))
        return false;
    // Tolerant, as the system HTTP stack is: a blank or '|' in an address is sent percent-encoded.
    const QUrl target(url, QUrl::TolerantMode);
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        return false;
    // The library is loaded by the request that needs it and held until Close.
    d->api = CurlLibrary::Acquire();
    if (!d->api) {
        d->error = QStringLiteral("libcurl could not be loaded");
        return false;
    }
    d->curl = d->api->easy_init();
    if (!d->curl) {
        Close();
        return false;
    }
    d->verb = method;
    d->url = target;
    d->flags = flags;
    d->opened = true;
    return true;
}

void CHttpClient::SetTimeouts(int connectTimeoutMs, int totalTimeoutMs)
{
    d->connectTimeoutMs = std::max(0, connectTimeoutMs);
    d->totalTimeoutMs = std::max(0, totalTimeoutMs);
}

bool CHttpClient::Send(const QByteArray &headers, const QByteArray &body)
{
    if (!d->opened) {
        d->error = QStringLiteral("request not open");
        return false;
    }
    d->error.clear();
    QList<QByteArray> headerLines;
    for (const QByteArray &line : headers.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            headerLines.append(trimmed);
    }

    QElapsedTimer clock;
    clock.start();
    qint64 total = d->totalTimeoutMs >= 0 ? d->totalTimeoutMs : d->context.Options().totalTimeoutMs;
    // Within an action's budget the request gets no more than the action has left.
    const QDeadlineTimer deadline = d->context.Deadline();
    if (!deadline.isForever())
        total = std::min(total, deadline.remainingTime());
    QByteArray method = d->verb;
    QUrl target = d->url;
    bool withBody = method != "GET" && method != "HEAD";
    const bool follow = !(d->flags & kFlagNoAutoRedirect);
    for (int hop = 0;; ++hop) {
        const qint64 remaining = total - clock.elapsed();
        if (remaining <= 0) {
            d->error = QStringLiteral("time-out after %1 ms").arg(total);
            return false;
        }
        if (!d->Perform(method, target, headerLines, withBody ? &body : nullptr, remaining))
            return false;
        if (!follow || !IsRedirect(d->status))
            return true;
        const QList<QByteArray> location = d->HeaderValues("Location");
        if (location.isEmpty())
            return true;
        const QUrl next = target.resolved(QUrl::fromEncoded(location.first()));
        if (!next.isValid() ||
            (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
            return true; // not a place we go; the caller sees the redirect itself
        if (hop + 1 > kMaxRedirects) {
            d->error = QStringLiteral("too many redirects");
            return false;
        }
        // 303, and 301/302 after a POST, continue as a GET without the body, as browsers do.
        if (d->status == 303 || ((d->status == 301 || d->status == 302) && method == "POST")) {
            if (method != "HEAD")
                method = "GET";
            withBody = false;
            headerLines.erase(std::remove_if(headerLines.begin(), headerLines.end(),
                                             [](const QByteArray &l) {
                                                 return l.toLower().startsWith("content-type:") ||
                                                        l.toLower().startsWith("content-length:");
                                             }),
                              headerLines.end());
        }
        target = next;
    }
}

QString CHttpClient::ReadAll(int codePage, qint64 maximum) const
{
    const QByteArray bytes = maximum >= 0 ? d->body.left(maximum) : d->body;
    QByteArray encoding;
    if (codePage == kCodePageUtf8)
        encoding = "UTF-8";
    else if (codePage == kCodePageSystem)
        encoding = d->context.Options().systemCodePage;
    else
        encoding = "CP" + QByteArray::number(codePage);
    return CodePage::Decode(bytes, encoding);
}

QByteArray CHttpClient::ReadAllBytes() const
{
    return d->body;
}

int CHttpClient::GetStatusCode() const
{
    return int(d->status);
}

bool CHttpClient::QueryInfo(const QString &headerName, QString &value, int index) const
{
    const QList<QByteArray> values = d->HeaderValues(headerName.toLatin1());
    if (index < 0 || index >= values.size())
        return false;
    value = QString::fromLatin1(values.at(index));
    return true;
}

QUrl CHttpClient::EffectiveUrl() const
{
    return d->effectiveUrl;
}

QString CHttpClient::ErrorText() const
{
    return d->error;
}

void CHttpClient::Close()
{
    if (d->curl) {
        d->api->easy_cleanup(d->curl);
        d->curl = nullptr;
    }
    if (d->api) {
        CurlLibrary::Release();
        d->api = nullptr;
    }
    d->opened = false;
}

QString CHttpClient::GetCookie(const HttpContext &context, const QString &url)
{
    return QString::fromLatin1(context.Cookies().CookieHeaderFor(QUrl(url)));
}
