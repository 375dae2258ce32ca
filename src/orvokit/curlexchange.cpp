#include "orvokit/curlexchange.h"

#include "orvokit/platform/curllibrary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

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

// What the callbacks of one exchange fill in.
struct Receiving
{
    HttpReply &reply;
    qint64 maxBodyBytes = -1;
    bool bodyTooLong = false;

    static size_t OnBody(char *data, size_t size, size_t count, void *self)
    {
        auto *r = static_cast<Receiving *>(self);
        const size_t bytes = size * count;
        // A chunked or lying reply is cut off here, as soon as it passes the bound; returning less than
        // was handed over makes libcurl end the transfer with an error.
        if (r->maxBodyBytes >= 0 && r->reply.body.size() + qint64(bytes) > r->maxBodyBytes) {
            r->bodyTooLong = true;
            return 0;
        }
        r->reply.body.append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *r = static_cast<Receiving *>(self);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        // A new status line (after "100 Continue" or the like) starts a new header block.
        if (line.startsWith("HTTP/")) {
            r->reply.headers.clear();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            r->reply.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return size * count;
    }
};

} // namespace

CurlExchange::~CurlExchange()
{
    Close();
}

bool CurlExchange::Open()
{
    if (m_curl)
        return true;
    if (!m_api)
        m_api = CurlLibrary::Acquire();
    if (!m_api)
        return false;
    m_curl = m_api->easy_init();
    if (!m_curl) {
        Close();
        return false;
    }
    return true;
}

HttpReply CurlExchange::Perform(const HttpExchange &exchange)
{
    if (!Open())
        return HttpReply::Failure(m_api ? QStringLiteral("libcurl could not make a handle")
                                        : QStringLiteral("libcurl could not be loaded"));
    const CurlApi &api = *m_api;
    CURL *curl = m_curl;
    api.easy_reset(curl);
    HttpReply reply;
    Receiving receiving{reply, exchange.maxReplyBytes};

    const QByteArray urlBytes = exchange.url.toEncoded();
    api.easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed by the caller, hop by hop, so each reply's cookies count for the next request.
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy from the environment is used, but never for this machine itself.
    api.easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<qint64>(1, exchange.connectTimeoutMs)));
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, exchange.totalTimeoutMs)));
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Only an https exchange verifies a peer: a plain one reads and copies no certificates. (Redirects are
    // followed hop by hop, each an exchange of its own, so a plain request never turns into a secure one.)
    if (!exchange.caFile.isEmpty() && exchange.url.scheme() == QLatin1String("https")) {
        const QByteArray &bundle = CombinedCaBundle(api, curl, exchange.caFile);
        curl_blob blob{const_cast<char *>(bundle.constData()), size_t(bundle.size()), CURL_BLOB_COPY};
        api.easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    api.easy_setopt(curl, CURLOPT_USERAGENT, exchange.userAgent.constData());
    // A declared length over the bound is refused before any of the body is read.
    if (exchange.maxReplyBytes >= 0)
        api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(exchange.maxReplyBytes));
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Receiving::OnBody);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &receiving);
    api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Receiving::OnHeader);
    api.easy_setopt(curl, CURLOPT_HEADERDATA, &receiving);

    const QByteArray &method = exchange.method;
    if (method == "GET") {
        api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        api.easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST")
            api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
        api.easy_setopt(curl, CURLOPT_POST, 1L);
        static const char kEmpty[] = "";
        api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                        curl_off_t(exchange.withBody ? exchange.body.size() : 0));
        api.easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.withBody ? exchange.body.constData() : kEmpty);
    }

    curl_slist *list = nullptr;
    for (const QByteArray &line : exchange.headerLines)
        list = api.slist_append(list, line.constData());
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    if (!exchange.cookies.isEmpty())
        api.easy_setopt(curl, CURLOPT_COOKIE, exchange.cookies.constData());

    char errorBuffer[CURL_ERROR_SIZE] = {};
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode rc = api.easy_perform(curl);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    api.slist_free_all(list);
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (rc != CURLE_OK) {
        if (receiving.bodyTooLong || rc == CURLE_FILESIZE_EXCEEDED)
            return HttpReply::Failure(
                QStringLiteral("reply longer than %1 bytes").arg(exchange.maxReplyBytes));
        return HttpReply::Failure(
            QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : api.easy_strerror(rc)));
    }
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.ok = true;
    return reply;
}

void CurlExchange::Close()
{
    if (m_curl) {
        m_api->easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    if (m_api) {
        CurlLibrary::Release();
        m_api = nullptr;
    }
}
