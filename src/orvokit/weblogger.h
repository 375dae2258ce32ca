#pragma once

#include <QString>

class HttpContext;

// Usage events for the statistics address. Each Log is one short POST whose reply is not read; a slow or
// absent statistics service costs at most kTimeoutMs and is never reported.
class CWebLogger
{
public:
    CWebLogger(HttpContext &http, const QString &url);

    // Sends "cate[]=<event>" and, when `detail` is not empty, "&detail=<detail>" (both percent-encoded
    // from UTF-8). False when the request could not be made; callers ignore it.
    bool Log(const QString &event, const QString &detail = {});
    // Any other form body for the statistics address (the usage time), under the same short time-outs.
    bool Post(const QByteArray &formBody);

    const QString &Url() const { return m_url; }

    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kTimeoutMs = 3000;

private:
    HttpContext &m_http;
    QString m_url;
};
