#pragma once

#include <QDateTime>

#include <atomic>
#include <mutex>

namespace orvosvc {

// Local wall-clock time. Everything that depends on "now" (demo data, the alarm list, today's pages) asks
// this, so tests can pin the service to a given moment.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// The system clock, optionally pinned (set through the admin interface or --now). Thread-safe: HTTP
// threads read it while the admin interface may set it.
class AdjustableClock : public Clock
{
public:
    QDateTime Now() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime();
    }
    void Pin(const QDateTime &when)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fixed = when;
    }

private:
    mutable std::mutex m_mutex;
    QDateTime m_fixed;
};

} // namespace orvosvc
