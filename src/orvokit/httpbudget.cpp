/*
 * Puts a deadline on a shared HttpContext for one scope and restores the earlier one afterwards. A
 * nested budget can shorten the outer deadline but not extend it.
 */
#include "orvokit/httpbudget.h"

#include "orvokit/httpcontext.h"

HttpBudget::HttpBudget(HttpContext &http, int ms)
    : m_http(http)
    , m_saved(http.Deadline())
{
    const QDeadlineTimer mine(ms >= 0 ? ms : http.Options().totalTimeoutMs);
    if (m_saved.isForever() || mine < m_saved)
        m_http.SetDeadline(mine);
}

HttpBudget::~HttpBudget()
{
    m_http.SetDeadline(m_saved);
}

HttpBudget::Pause::Pause(HttpContext &http)
    : m_http(http)
    , m_saved(http.Deadline())
{
    if (!m_saved.isForever())
        m_remainingMs = m_saved.remainingTime();
    m_http.SetDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
}

HttpBudget::Pause::~Pause()
{
    // Restarts the remaining time from now, so the pause itself costs nothing.
    m_http.SetDeadline(m_remainingMs < 0 ? m_saved : QDeadlineTimer(m_remainingMs));
}
