#pragma once

#include "orvokit/weblogger.h"

#include <QByteArray>
#include <QString>

class HttpContext;

// Usage events ("ins", "exe", "log", "minimode", "expmode", "sink", "input", "write") and the usage time
// sent at the end of use. Statistics never fail loudly: nothing is retried and nothing is shown.
class UsageLogger
{
public:
    virtual ~UsageLogger() = default;
    virtual void Log(const QString &event) = 0;
    // `minutes` is the usage-minute counter of the run.
    virtual void SendUsageTime(quint32 minutes) = 0;
};

namespace UsageStats {
// Whole hours of use, rounded up; a run of no minutes still counts as one hour.
quint32 UsageHours(quint32 minutes);
// "cate[]=dur&hourused=<hours>", as narrow text.
QByteArray UsageTimeBody(quint32 minutes);
} // namespace UsageStats

// The statistics address of WidgetHost ("/cal/statistics/insertstat.jsp").
class WebUsageLogger : public UsageLogger
{
public:
    WebUsageLogger(HttpContext &http, const QString &url);
    void Log(const QString &event) override;
    void SendUsageTime(quint32 minutes) override;
    // The hosts file was read again: the statistics may have moved with the service.
    void SetUrl(const QString &url) { m_logger.SetUrl(url); }

    static constexpr const char *kPath = "/cal/statistics/insertstat.jsp";

private:
    CWebLogger m_logger;
};
