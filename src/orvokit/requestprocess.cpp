#include "orvokit/requestprocess.h"

#include "orvokit/platform/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcRequests, "orvoplan.requests")

// Beyond the exchange's own time-out, for the process's start and end: the library's time-out then
// arrives as the reply it makes.
constexpr qint64 kProcessSlackMs = 1000;
// How long after its answer a request process is looked for again; it ends within milliseconds.
constexpr int kReapAfterMs = 500;
} // namespace

std::shared_ptr<RequestProcess> RequestProcess::Find(const QString &programDir)
{
    if (programDir.isEmpty())
        return nullptr;
    const QFileInfo program(QDir(programDir).filePath(QString::fromLatin1(kProgramName)));
    if (!program.isFile() || !program.isExecutable())
        return nullptr;
    return std::make_shared<RequestProcess>(program.absoluteFilePath());
}

RequestProcess::RequestProcess(QString program)
    : m_program(std::move(program))
{
}

RequestProcess::~RequestProcess()
{
    // Ends the timers before the processes they would look at.
    m_reapTimers.reset();
}

void RequestProcess::StartAhead()
{
    ReapEnded();
    if (!m_next)
        m_next = StartChildProcess(m_program);
}

void RequestProcess::DropAhead()
{
    m_next.reset();
}

void RequestProcess::ReapEnded()
{
    m_ending.erase(std::remove_if(m_ending.begin(), m_ending.end(),
                                  [](const std::unique_ptr<ChildProcess> &c) { return c->HasEnded(); }),
                   m_ending.end());
}

void RequestProcess::ScheduleReap()
{
    if (m_reapScheduled || m_ending.empty() || !QCoreApplication::instance())
        return;
    if (!m_reapTimers)
        m_reapTimers = std::make_unique<QObject>();
    m_reapScheduled = true;
    QTimer::singleShot(kReapAfterMs, m_reapTimers.get(), [this] {
        m_reapScheduled = false;
        ReapEnded();
        ScheduleReap();
    });
}

bool RequestProcess::Run(const HttpExchange &exchange, qint64 timeoutMs, HttpReply &reply)
{
    ReapEnded();
    std::unique_ptr<ChildProcess> child = std::move(m_next);
    if (!child)
        child = StartChildProcess(m_program);
    if (!child) {
        qCWarning(lcRequests) << "the request program" << m_program << "could not be started";
        return false;
    }
    QByteArray output;
    if (!child->Exchange(exchange.Encode(), timeoutMs + kProcessSlackMs, output) ||
        !HttpReply::Decode(output, reply))
        reply = HttpReply::Failure(QStringLiteral("the request process gave no reply"));
    // The process closes its output before it ends; its end is not waited for, but reaped later.
    m_ending.push_back(std::move(child));
    ScheduleReap();
    return true;
}
