#pragma once

#include "orvokit/cookiestore.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

class RequestProcess;

// What every request of the process shares: the cookie store, the network options (time-outs, the extra
// CA file, the system code page) and where the exchanges run. Owned by the application and passed to
// whoever makes requests.
struct HttpOptions
{
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    QString caFile; // PEM file trusted in addition to the system's; TLS is always verified
    QByteArray systemCodePage = "UTF-8"; // iconv name of the "system code page" (ReadAll code page 0)
    QByteArray userAgent = "Orvoplan";
    // A reply body longer than this fails its request as it arrives instead of being held in memory; no
    // document of the service comes near it.
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

class HttpContext
{
public:
    explicit HttpContext(HttpOptions options = {})
        : m_options(std::move(options))
    {
    }

    CookieStore &Cookies() { return m_cookies; }
    const CookieStore &Cookies() const { return m_cookies; }
    const HttpOptions &Options() const { return m_options; }
    void SetOptions(const HttpOptions &options) { m_options = options; }

    // Where the exchanges of requests run: each in a request process while one is set, here otherwise.
    RequestProcess *Requests() const { return m_requests.get(); }
    void SetRequests(std::shared_ptr<RequestProcess> requests) { m_requests = std::move(requests); }

    // The end of the request budget open now (HttpBudget); forever when none is.
    QDeadlineTimer Deadline() const { return m_deadline; }
    void SetDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }

private:
    CookieStore m_cookies;
    HttpOptions m_options;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    std::shared_ptr<RequestProcess> m_requests;
};
