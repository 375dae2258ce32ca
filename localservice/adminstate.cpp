/*
 * Holds the faults waiting to be served and two capped logs, one of received requests and one of
 * notification lines, all behind one mutex. AddFault queues a fault with a use count, and
 * TakeFault hands it out for a matching path until that count is spent. The log readers return
 * copies, so a caller can walk them while other threads go on recording.
 */
#include "adminstate.h"

namespace orvosvc {

std::optional<Fault::Kind> Fault::KindFromName(const QString &name)
{
    if (name == QLatin1String("close"))
        return Kind::CloseConnection;
    if (name == QLatin1String("empty"))
        return Kind::EmptyReply;
    if (name == QLatin1String("malformed"))
        return Kind::MalformedXml;
    if (name == QLatin1String("error"))
        return Kind::Error;
    if (name == QLatin1String("error-notype"))
        return Kind::ErrorWithoutType;
    if (name == QLatin1String("delay"))
        return Kind::Delay;
    if (name == QLatin1String("status"))
        return Kind::Status;
    // Names must match exactly, case included, so "Close" gives no kind.
    return std::nullopt;
}

void AdminState::AddFault(const QString &path, const Fault &fault, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count > 0)
        m_faults.append({path, {fault, count}});
}

void AdminState::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

std::optional<Fault> AdminState::TakeFault(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The oldest entry of the path wins: two faults queued with counts 2 and 1 come out as first,
    // first, second.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        auto &entry = m_faults[i];
        if (entry.first != path)
            continue;
        // Copied before the count drops, because removeAt would leave `entry` dangling.
        const Fault fault = entry.second.first;
        if (--entry.second.second <= 0)
            m_faults.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

void AdminState::Record(ReceivedRequest request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(std::move(request));
    // The oldest record goes first: the 5001st pushes out number 1.
    while (m_requests.size() > kMaxRecords)
        m_requests.pop_front();
}

QList<ReceivedRequest> AdminState::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QList<ReceivedRequest>(m_requests.begin(), m_requests.end());
}

void AdminState::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

void AdminState::RecordNotifyLine(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notifyLines.push_back(line);
    while (m_notifyLines.size() > kMaxRecords)
        m_notifyLines.pop_front();
}

QList<QByteArray> AdminState::NotifyLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QList<QByteArray>(m_notifyLines.begin(), m_notifyLines.end());
}

} // namespace orvosvc
