// A synchronisation run with no changes over 2,000 events and 500 to-dos, against a private local service
// and a temporary .ics file. Prints the median run time and its split between the service's listing and
// the file work (read, parse, compare); exits with 2 when the median is above the 2 s target.
#include "outlooksync/icalsync.h"
#include "outlooksync/servicesyncside.h"

#include "service/servicetestsession.h"
#include "support/localserviceprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Seeds the service through the same ServiceSyncSide that the sync later uses, lets one run fill
// the empty file, then times further runs with the same options. Setup failures return 1, so 2 is
// left for a missed target.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one run is made, even for 0 or text that atoi reads as 0, because the median below
    // needs a non-empty list.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    constexpr int kEvents = 2000;
    constexpr int kTodos = 500;
    constexpr qint64 kTargetMs = 2000;

    LocalServiceProcess service;
    if (!service.Start()) {
        fprintf(stderr, "service: %s\n", qPrintable(service.ErrorString()));
        return 1;
    }
    ServiceTestSession t;
    t.hosts.Load(service.HostsFile());
    t.http.SetOptions(t.hosts.Options());
    if (!t.session.Login("demo", "orvo1234", false))
        return 1;
    t.session.SetSignedIn(true);
    ServiceSyncSide web(t.session);
    const QString calendar = web.FirstWritableCalendar();

    QElapsedTimer seed;
    seed.start();
    const QDate first = QDate::currentDate().addDays(-200);
    for (int i = 0; i < kEvents; ++i) {
        SyncItem e;
        e.title = QStringLiteral("일정 %1").arg(i);
        e.calendarId = calendar;
        // Days wrap after 400, so each day gets five events. Event 437 falls on day 37 at 15:15.
        // Events 400 apart share the same start and differ in title and description.
        const QDateTime start(first.addDays(i % 400), QTime(8 + i % 10, (i % 4) * 15));
        e.start = start.toString(Qt::ISODate);
        e.end = start.addSecs(3600).toString(Qt::ISODate);
        e.description = QStringLiteral("설명 %1").arg(i);
        if (i % 10 == 0)
            e.rrule = QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=MO");
        e.hasAlarm = i % 3 == 0;
        e.alarmSec = 600;
        if (!web.Create(e))
            return 1;
    }
    QString parent;
    for (int i = 0; i < kTodos; ++i) {
        SyncItem todo;
        todo.kind = SyncItem::Kind::Todo;
        todo.title = QStringLiteral("할일 %1").arg(i);
        todo.priority = i % 6;
        todo.dueOn = first.addDays(i).toString(Qt::ISODate);
        // To-dos come in groups of five: number 5 is a parent and 6 to 9 hang below it. The parent
        // must be created first, since its webId is read back after Create.
        todo.parentWebId = i % 5 == 0 ? QString() : parent;
        if (!web.Create(todo))
            return 1;
        if (i % 5 == 0)
            parent = todo.webId;
    }
    fprintf(stdout, "seeded %d events and %d to-dos in %lld ms\n", kEvents, kTodos, seed.elapsed());

    QTemporaryDir dir;
    SyncOptions options;
    options.file = dir.filePath(QStringLiteral("calendar.ics"));
    options.statePath = dir.filePath(QStringLiteral("sync-state.json"));
    options.events = options.todos = true;

    QElapsedTimer clock;
    clock.start();
    SyncReport firstRun = IcalSync(web, options).Run();
    fprintf(stdout, "first run (everything to the file): %lld ms (service %lld, file %lld), %d items\n",
            clock.elapsed(), firstRun.serviceMs, firstRun.fileMs, firstRun.toFileCreated);
    // The timed runs count as no-change runs only if this one has brought file and state up to
    // date.
    if (!firstRun.Completed())
        return 1;

    QList<qint64> totals;
    SyncReport last;
    for (int i = 0; i < runs; ++i) {
        clock.restart();
        last = IcalSync(web, options).Run();
        totals << clock.elapsed();
        // A run that fails or changes items is only reported here. Its time stays in the totals,
        // and the exit code depends on the median alone.
        if (!last.Completed() || last.toFileChanged + last.toWebChanged + last.toFileCreated + last.toWebCreated)
            fprintf(stderr, "run %d changed something\n", i);
    }
    std::sort(totals.begin(), totals.end());
    // For an even number of runs this takes the upper of the two middle values, such as index 2 of
    // 4.
    const qint64 median = totals.at(totals.size() / 2);
    // The split belongs to the last run, so its two parts need not add up to the median.
    fprintf(stdout, "no-change run, median of %d: %lld ms (last run: service reads %lld ms, file work %lld ms)\n",
            runs, median, last.serviceMs, last.fileMs);
    fprintf(stdout, "target: %lld ms -> %s\n", kTargetMs, median <= kTargetMs ? "met" : "MISSED");
    return median <= kTargetMs ? 0 : 2;
}
