#pragma once

#include <QByteArray>
#include <QString>

// One event or to-do in the form both sides of a synchronisation can hold: what the web service keeps,
// with local times as the service writes them. The file side converts its components to and from this,
// so an item that is the same on both sides has the same Canonical() text.
struct SyncItem
{
    enum class Kind { Event, Todo };

    Kind kind = Kind::Event;
    QString webId;      // the service's id; empty before the item exists there
    QString uid;        // the file's UID
    QString calendarId; // events: the web calendar
    QString title;
    QString description;
    QString url;
    bool allDay = false;
    QString start;   // "yyyy-MM-ddTHH:mm:ss" local; all-day items at T00:00:00
    QString end;     // all-day: the last day (inclusive), at T00:00:00
    QString rrule;   // the web's rule text without the trailing ";" (BYDAY week 5 = the last week)
    QString exdates; // days taken out of a series, "yyyy-MM-dd" joined by "," in order
    bool hasAlarm = false;
    int alarmSec = 0;  // lead time before the start (events) or the due date (to-dos)
    int alarmType = 0; // the web's alarm channel bits; not compared, carried
    QString completedAt;
    QString dueOn;        // to-dos: "yyyy-MM-dd" or empty
    int priority = 3;     // to-dos: 0..5, higher is more important
    QString parentWebId;  // sub to-dos, on the web side
    QString parentUid;    // sub to-dos, resolved to the parent's UID
    qint64 changedMs = 0; // when the side last changed it (ms since the epoch; 0 unknown)
    QString unsupported;  // file side: what of the item the web cannot hold (it is then not sent)

    // The fields that travel, in one text; the ids and the change time are not part of it.
    QString Canonical() const;
    QByteArray Hash() const;

    // "orvo-event-<id>@orvoplan": the UID a web item gets in the file when it first goes there.
    static QString DefaultUid(Kind kind, const QString &webId);
    static QString KindName(Kind kind)
    {
        return kind == Kind::Todo ? QStringLiteral("todo") : QStringLiteral("event");
    }
};

// A web item that was deleted, or left the range or calendars the run looks at.
struct SyncRemoval
{
    SyncItem::Kind kind = SyncItem::Kind::Event;
    QString webId;
    bool deleted = true;
    qint64 changedMs = 0;
};

// Repeat rules between the web's rule text and RFC 5545. The web writes the last week of a month as week 5;
// the file says -1. Answers an empty text (and sets `unsupported`) for a file rule the web cannot hold.
namespace SyncRules {
// Web rule → RRULE value.
QString ToIcal(const QString &webRule);
// RRULE value → web rule; `unsupported` gets what the web cannot hold.
QString FromIcal(const QString &icalRule, QString *unsupported);
// One order and spelling for comparing: fixed key order, INTERVAL=1 left out, UNTIL as its date.
QString Normalised(const QString &webRule);

// Importance 0..5 (higher more important) ↔ PRIORITY 0..9 (1 highest, 0 undefined).
int ToIcalPriority(int importance);
int FromIcalPriority(int priority);
} // namespace SyncRules
