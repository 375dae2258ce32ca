#pragma once

#include "orvokit/httpexchange.h"

#include <QString>

#include <memory>
#include <vector>

class ChildProcess;
class QObject;

// Exchanges run each in a short-lived process of the request program (orvorequest, beside the
// executable), which loads libcurl there instead of here. libcurl brings OpenSSL, which cannot be unloaded
// once loaded, so a program that has not signed in yet makes its few requests (the update and version
// checks, the usage log) this way and holds neither. A process is started per exchange; the caller waits
// for its reply as it waits for an exchange of its own.
class RequestProcess
{
public:
    static constexpr const char *kProgramName = "orvorequest";

    // The request program in `programDir`; null when there is none.
    static std::shared_ptr<RequestProcess> Find(const QString &programDir);

    explicit RequestProcess(QString program);
    ~RequestProcess();
    RequestProcess(const RequestProcess &) = delete;
    RequestProcess &operator=(const RequestProcess &) = delete;

    // Starts the process of the next exchange now: its own start-up (the library's load) then runs beside
    // the caller's work until the exchange is handed over.
    void StartAhead();
    // Ends a process started ahead that no exchange has taken.
    void DropAhead();
    // Runs the exchange in a process, within `timeoutMs` all told. False only when no process could be
    // started; the caller then makes the exchange itself. A process that ends without a reply answers as
    // a failed request.
    bool Run(const HttpExchange &exchange, qint64 timeoutMs, HttpReply &reply);

private:
    void ReapEnded();
    // With an event loop, the processes still ending are looked at again a little later, so none is left
    // unreaped once requests are no longer made this way.
    void ScheduleReap();

    QString m_program;
    std::unique_ptr<ChildProcess> m_next;
    std::vector<std::unique_ptr<ChildProcess>> m_ending; // answered, perhaps still ending
    std::unique_ptr<QObject> m_reapTimers;               // their context: they go with this object
    bool m_reapScheduled = false;
};
