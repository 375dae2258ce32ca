#pragma once

#include <QDeadlineTimer>

class HttpContext;

// A bound on how long the requests of one user action or one timer tick may block the window in total:
// while one is open, every request of the context gets at most what is left of it, and none is made once
// it is used up. Without it a chain (a poll that times out, then the logout's notices) would add up one
// full time-out per request. Budgets nest: an inner one keeps the outer, earlier end.
class HttpBudget
{
public:
    // `ms` negative: the context's total time-out.
    explicit HttpBudget(HttpContext &http, int ms = -1);
    ~HttpBudget();
    HttpBudget(const HttpBudget &) = delete;
    HttpBudget &operator=(const HttpBudget &) = delete;

    // Lifts the budget while a window with its own loop runs (an alarm pop-up, a synchronisation, the
    // options): what the user does there is an action of its own. The rest is given back afterwards.
    class Pause
    {
    public:
        explicit Pause(HttpContext &http);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        HttpContext &m_http;
        QDeadlineTimer m_saved;
        qint64 m_remainingMs = -1;
    };

private:
    HttpContext &m_http;
    QDeadlineTimer m_saved;
};
