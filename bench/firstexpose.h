#pragma once
// Shared by the start-up benchmarks: prints "first-window-us <n>" at the first exposed window, counted from
// BENCH_T0 (the launcher's clock in microseconds since the epoch, taken just before it ran the program).
#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>

class FirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose && qobject_cast<QWindow *>(watched) &&
            static_cast<QWindow *>(watched)->isExposed()) {
            m_done = true;
            const qint64 t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
            const qint64 now = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000;
            std::printf("first-window-us %lld\n", static_cast<long long>(now - t0));
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
