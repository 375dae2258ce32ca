#pragma once

#include "orvokit/timerdriver.h"

#include <map>
#include <vector>

// Timers that fire only when a test says so.
class FakeTimerDriver : public TimerDriver
{
public:
    void SetHandler(Handler handler) override { m_handler = std::move(handler); }
    void Start(int id, int periodMs) override
    {
        m_periods[id] = periodMs;
        m_starts.push_back({id, periodMs});
    }
    void Stop(int id) override { m_periods.erase(id); }
    bool IsActive(int id) const override { return m_periods.count(id) != 0; }
    int Period(int id) const override
    {
        auto it = m_periods.find(id);
        return it == m_periods.end() ? 0 : it->second;
    }

    // Fires a running timer; false (nothing called) when it is not running.
    bool Fire(int id)
    {
        if (!IsActive(id) || !m_handler)
            return false;
        m_handler(id);
        return true;
    }

    struct StartRecord
    {
        int id;
        int periodMs;
    };
    // Every Start, in order.
    const std::vector<StartRecord> &Starts() const { return m_starts; }
    void ClearStarts() { m_starts.clear(); }

private:
    Handler m_handler;
    std::map<int, int> m_periods;
    std::vector<StartRecord> m_starts;
};
