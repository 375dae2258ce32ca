#pragma once

#include "orvokit/timerdriver.h"

#include <QObject>

#include <map>

class QTimer;

// Window timers on QTimer: one repeating timer per id, on the thread that owns the driver.
class QtTimerDriver : public QObject, public TimerDriver
{
    Q_OBJECT
public:
    explicit QtTimerDriver(QObject *parent = nullptr);
    ~QtTimerDriver() override;

    void SetHandler(Handler handler) override { m_handler = std::move(handler); }
    void Start(int id, int periodMs) override;
    void Stop(int id) override;
    bool IsActive(int id) const override;
    int Period(int id) const override;

private:
    Handler m_handler;
    std::map<int, QTimer *> m_timers;
};
