/*
 * Sends one HTTP request at a time and keeps the final reply for the reading methods. Open checks
 * the verb and address, Send walks the redirects, and the private Perform makes one exchange per
 * hop, in a request process or on the in-process libcurl handle. The cookie store of the context
 * is read before each exchange and updated after it, so a cookie set by a redirect already goes
 * out with the next hop. One time limit covers all hops together. Close lets go of the handle but
 * not of the reply, which stays readable.
 */
#include "orvokit/httpclient.h"

#include "orvokit/codepage.h"
#include "orvokit/curlexchange.h"
#include "orvokit/httpcontext.h"
#include "orvokit/requestprocess.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int kMaxRedirects = 10;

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
    CurlExchange curl; // exchanges made in this process
    QByteArray verb;
    QUrl url;
    quint32 flags = 0;
    bool opened = false;
    int connectTimeoutMs = -1; // -1: the context's
    int totalTimeoutMs = -1;

    // Overwritten by every hop, and emptied when an exchange fails, so the status then reads 0.
    HttpReply reply; // of the final exchange
    QUrl effectiveUrl;
    QString error;

    // Gathers all values of a repeated header in order of arrival; Set-Cookie in particular comes
    // once per cookie.
    QList<QByteArray> HeaderValues(const QByteArray &name) const
    {
        QList<QByteArray> values;
        for (const auto &h : reply.headers) {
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
    HttpExchange exchange;
    exchange.method = method;
    exchange.url = target;
    // Connecting may not outlast the time left for the request: with 10000 ms set and 3000 left it
    // gets 3000. The floor of 1 matters because libcurl takes 0 as its default or as no limit.
    exchange.connectTimeoutMs = std::max<qint64>(1, std::min<qint64>(connectMs, remainingMs));
    exchange.totalTimeoutMs = std::max<qint64>(1, remainingMs);
    exchange.caFile = options.caFile;
    exchange.userAgent = options.userAgent;
    exchange.maxReplyBytes = options.maxReplyBytes;
    exchange.withBody = requestBody != nullptr;
    if (requestBody)
        exchange.body = *requestBody;

    exchange.headerLines = headerLines;
    // Reload means fresh from the origin server, also through a caching proxy.
    if ((flags & kFlagReload) &&
        !std::any_of(headerLines.begin(), headerLines.end(),
                     [](const QByteArray &l) { return l.toLower().startsWith("cache-control:"); }))
        exchange.headerLines.append("Cache-Control: no-cache");
    // The server answers at once; waiting for "100 Continue" only adds a second to every POST.
    exchange.headerLines.append("Expect:");
    // libcurl would label every body as a form; only the caller's header says what it is.
    const bool typed = std::any_of(headerLines.begin(), headerLines.end(), [](const QByteArray &l) {
        return l.toLower().startsWith("content-type:");
    });
    // A line with nothing after its colon makes libcurl leave that header out, as with Expect
    // above.
    if (!typed)
        exchange.headerLines.append("Content-Type:");
    exchange.cookies = context.Cookies().CookieHeaderFor(target);

    // Once the handle in this process is open, later hops stay on it and reuse its connection. If
    // the request process does not take the exchange, it is made here, and libcurl is loaded at
    // that point.
    RequestProcess *outside = context.Requests();
    if (!outside || curl.IsOpen() || !outside->Run(exchange, exchange.totalTimeoutMs, reply))
        reply = curl.Perform(exchange);
    if (!reply.ok) {
        // The text must be copied before the reply is reset, since it lives in the reply.
        error = reply.error;
        reply = {};
        return false;
    }
    // Set only after a successful exchange, and before the caller decides on a redirect, so it
    // names the address the current reply came from.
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
    // Closing first also clears the opened mark, so after a refused verb or address Send reports a
    // request that is not open instead of repeating the previous one.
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
    // The library is loaded by the request that needs it and held until Close; requests that run in a
    // request process leave it alone.
    if (!d->context.Requests() && !d->curl.Open()) {
        d->error = QStringLiteral("libcurl could not be loaded");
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
    // Negative values become 0, not the "use the context's" mark of -1. A total of 0 makes Send
    // time out before any exchange.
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
    // Trimming takes off the CR of CRLF line ends, and the blank piece after the last line break
    // is dropped.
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
    // A deadline that never ends reports -1 as its remaining time, which would win the minimum,
    // hence the check. A used-up one gives 0, and the loop below stops before its first exchange.
    if (!deadline.isForever())
        total = std::min(total, deadline.remainingTime());
    QByteArray method = d->verb;
    QUrl target = d->url;
    bool withBody = method != "GET" && method != "HEAD";
    const bool follow = !(d->flags & kFlagNoAutoRedirect);
    for (int hop = 0;; ++hop) {
        // Each hop gets what the earlier ones left: of 5000 ms, a first hop of 1200 leaves 3800
        // for the second.
        const qint64 remaining = total - clock.elapsed();
        if (remaining <= 0) {
            d->error = QStringLiteral("time-out after %1 ms").arg(total);
            return false;
        }
        if (!d->Perform(method, target, headerLines, withBody ? &body : nullptr, remaining))
            return false;
        if (!follow || !IsRedirect(d->reply.status))
            return true;
        const QList<QByteArray> location = d->HeaderValues("Location");
        if (location.isEmpty())
            return true;
        // Location may be relative; it is resolved against the address of this hop, not the one
        // given to Open.
        const QUrl next = target.resolved(QUrl::fromEncoded(location.first()));
        if (!next.isValid() ||
            (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
            return true; // not a place we go; the caller sees the redirect itself
        // The check comes after the exchange, so ten redirects are followed and the eleventh
        // fails.
        if (hop + 1 > kMaxRedirects) {
            d->error = QStringLiteral("too many redirects");
            return false;
        }
        // 303, and 301/302 after a POST, continue as a GET without the body, as browsers do.
        const long status = d->reply.status;
        // Other cases, such as 307, 308 or a 301 after a PUT, repeat the method with its body.
        // HEAD stays HEAD even on a 303.
        if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
            if (method != "HEAD")
                method = "GET";
            withBody = false;
            // These headers described the body that is no longer sent.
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
    const QByteArray &body = d->reply.body;
    // The limit counts bytes, not characters, so it may cut a multi-byte character, whose
    // remainder then decodes to U+FFFD.
    const QByteArray bytes = maximum >= 0 ? body.left(maximum) : body;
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
    return d->reply.body;
}

int CHttpClient::GetStatusCode() const
{
    return int(d->reply.status);
}

bool CHttpClient::QueryInfo(const QString &headerName, QString &value, int index) const
{
    const QList<QByteArray> values = d->HeaderValues(headerName.toLatin1());
    // The index picks among repeated headers of that name, starting at 0. When there is none at
    // that place, the caller's value is left untouched.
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
    d->curl.Close();
    d->opened = false;
}

QString CHttpClient::GetCookie(const HttpContext &context, const QString &url)
{
    // Makes no request: it answers from the cookie store with the same selection a request to that
    // address would send.
    return QString::fromLatin1(context.Cookies().CookieHeaderFor(QUrl(url)));
}
