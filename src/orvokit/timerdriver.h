#pragma once

#include <functional>

// The main window's timers by id. The window asks the driver to start and stop them; the driver calls the
// handler with the id when one fires. A one-shot timer is stopped by its own handler, as with window
// timers. Tests use a driver that fires ids on demand.
class TimerDriver
{
public:
    using Handler = std::function<void(int id)>;

    virtual ~TimerDriver() = default;
    virtual void SetHandler(Handler handler) = 0;
    // Starts or restarts `id` with `periodMs`.
    virtual void Start(int id, int periodMs) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsActive(int id) const = 0;
    // The period the timer was last started with; 0 when it is not running.
    virtual int Period(int id) const = 0;
};
