#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <deque>
#include <mutex>
#include <optional>

namespace orvosvc {

// What the admin interface arranges for the next requests of a path.
struct Fault
{
    enum class Kind { CloseConnection, EmptyReply, MalformedXml, Error, ErrorWithoutType, Delay, Status };
    Kind kind = Kind::EmptyReply;
    int value = 0; // delay in ms, the error TYPE, or the HTTP status
    static std::optional<Kind> KindFromName(const QString &name);
};

struct ReceivedRequest
{
    QByteArray method;
    QString path;
    QString query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Shared between the HTTP worker threads, the admin interface and the notification server.
class AdminState
{
public:
    void AddFault(const QString &path, const Fault &fault, int count);
    void ClearFaults();
    // Takes one pending fault of the path, if any.
    std::optional<Fault> TakeFault(const QString &path);

    void Record(ReceivedRequest request);
    QList<ReceivedRequest> Requests() const;
    void ClearRequests();

    void RecordNotifyLine(const QByteArray &line);
    QList<QByteArray> NotifyLines() const;

    static constexpr size_t kMaxRecords = 5000;

private:
    mutable std::mutex m_mutex;
    QList<QPair<QString, QPair<Fault, int>>> m_faults;
    std::deque<ReceivedRequest> m_requests;
    std::deque<QByteArray> m_notifyLines;
};

} // namespace orvosvc
