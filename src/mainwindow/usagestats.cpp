#include "mainwindow/usagestats.h"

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
    : m_logger(http, url)
{
}

void WebUsageLogger::Log(const QString &event)
{
    m_logger.Log(event);
}

void WebUsageLogger::SendUsageTime(quint32 minutes)
{
    // Sent on the way out: under the statistics' short time-outs, so a silent service cannot hold the exit.
    m_logger.Post(UsageStats::UsageTimeBody(minutes));
}
