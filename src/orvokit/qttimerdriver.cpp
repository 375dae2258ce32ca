/*
 * Keeps one QTimer per id, created by the first Start and reused by later ones. Stop halts the
 * timer but leaves its map entry, so the queries test isActive as well as presence.
 */
#include "orvokit/qttimerdriver.h"

#include <QTimer>

QtTimerDriver::QtTimerDriver(QObject *parent)
    : QObject(parent)
{
}

QtTimerDriver::~QtTimerDriver() = default;

void QtTimerDriver::Start(int id, int periodMs)
{
    QTimer *&timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // Coarse timers let the idle program sleep; none of the periods needs better than 5 %.
        timer->setTimerType(periodMs >= 1000 ? Qt::CoarseTimer : Qt::PreciseTimer);
        // The handler is looked up when the timer fires, so SetHandler may also come after Start.
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_handler)
                m_handler(id);
        });
    }
    timer->start(periodMs);
}

void QtTimerDriver::Stop(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

bool QtTimerDriver::IsActive(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

int QtTimerDriver::Period(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive() ? it->second->interval() : 0;
}
