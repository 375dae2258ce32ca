#pragma once

#include "outlooksync/servicesyncside.h"
#include "outlooksync/syncitem.h"
#include "outlooksync/syncoptions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// What one run did, for the run's window and its summary.
struct SyncReport
{
    enum class Outcome { Completed, NoFile, FileUnreadable, ServiceFailed, Cancelled };

    Outcome outcome = Outcome::Completed;
    QString error; // a clear sentence for the user when the run stopped
    int toFileCreated = 0, toFileChanged = 0, toFileDeleted = 0;
    int toWebCreated = 0, toWebChanged = 0, toWebDeleted = 0;
    int failedWrites = 0;
    QStringList conflicts; // one line each: both sides changed, the later change kept
    QStringList notes;     // what could not travel
    qint64 serviceMs = 0;  // time spent in service requests
    qint64 fileMs = 0;     // time spent reading, converting and writing the file
    qint64 serverTime = 0; // the service's clock the next run lists changes from (ms since the epoch)

    bool Completed() const { return outcome == Outcome::Completed; }
    // Completed with every write accepted: only then may the user be told the calendars agree.
    bool Clean() const { return Completed() && failedWrites == 0; }
    QString Summary() const;
};

// One synchronisation between the web calendar and one iCalendar file. Items are matched by their UID in the
// file (web items carry their web id in X-ORVO-ID) and by the state of the last run, so that creations,
// changes and deletions on either side reach the other. The file is written atomically, with the previous
// copy kept as "<file>.bak", and never when it could not be read.
class IcalSync
{
public:
    // Called before each step; false asks the run to stop (as if it were cut off there).
    using Progress = std::function<bool(int done, int total, const QString &what)>;

    IcalSync(ServiceSyncSide &web, SyncOptions options);

    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    void SetToday(const QDate &today) { m_today = today; }
    // Stops after that many web writes without writing the file or the state: what a killed run leaves.
    void SetStopAfterWebWrites(int count) { m_stopAfterWrites = count; }

    SyncReport Run();

    static QString kFileUnreadable;
    static QString kServiceFailed;
    static QString kNoFile;

private:
    struct Impl;
    ServiceSyncSide &m_web;
    SyncOptions m_options;
    Progress m_progress;
    QDate m_today;
    int m_stopAfterWrites = -1;
};
