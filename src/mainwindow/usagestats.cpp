#include "mainwindow/usagestats.h"

#include "orvokit/httpclient.h"

quint32 UsageStats::UsageHours(quint32 minutes)
{
    if (minutes == 0)
        return 1;
    return minutes / 60 + (minutes % 60 != 0 ? 1 : 0);
}

QByteArray UsageStats::UsageTimeBody(quint32 minutes)
{
    return "cate[]=dur&hourused=" + QByteArray::number(UsageHours(minutes));
}

WebUsageLogger::WebUsageLogger(HttpContext &http, const QString &url)
    : m_http(http)
    , m_logger(http, url)
{
}

void WebUsageLogger::Log(const QString &event)
{
    m_logger.Log(event);
}

void WebUsageLogger::SendUsageTime(quint32 minutes)
{
    CHttpClient client(m_http);
    if (!client.Open(QStringLiteral("POST"), m_logger.Url(), CHttpClient::kRequestFlags))
        return;
    if (!client.Send("Content-Type: application/x-www-form-urlencoded", UsageStats::UsageTimeBody(minutes)))
        return;
    client.ReadAll(CHttpClient::kCodePageUtf8); // read and ignored
}
