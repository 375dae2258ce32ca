#include "orvokit/weblogger.h"

#include "orvokit/httpclient.h"
#include "orvokit/urlencoder.h"

CWebLogger::CWebLogger(HttpContext &http, const QString &url)
    : m_http(http)
    , m_url(url)
{
}

bool CWebLogger::Log(const QString &event, const QString &detail)
{
    // "cate[]" is the statistics service's own field name, sent as it is written (the usage-time body
    // uses it the same way).
    QByteArray body = "cate[]=" + CURLEncoder::EncodeUTF8(event).toLatin1();
    if (!detail.isEmpty())
        body += "&detail=" + CURLEncoder::EncodeUTF8(detail).toLatin1();
    return Post(body);
}

bool CWebLogger::Post(const QByteArray &formBody)
{
    CHttpClient client(m_http);
    if (!client.Open(QStringLiteral("POST"), m_url, CHttpClient::kRequestFlags))
        return false;
    client.SetTimeouts(kConnectTimeoutMs, kTimeoutMs);
    return client.Send("Content-Type: application/x-www-form-urlencoded", formBody);
}
