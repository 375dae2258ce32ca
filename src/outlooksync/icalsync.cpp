/*
 * Keeps an iCalendar file and a web calendar service in step in one pass. IcalSync::Run() builds a
 * fresh Impl, which reads the file, loads the saved pairs (file UID, web id, hash at the last
 * agreement) and asks the service for what changed since its last server time. An item whose hash
 * differs from its pair's has changed on that side, and the sync direction and change times decide
 * who wins. Web writes go out as they are decided, while file edits stay in the libical tree in
 * memory until the end. The file is then written first and the state saved after it, and that
 * order has to stay.
 */
#include "outlooksync/icalsync.h"

#include "outlooksync/syncstate.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

// Its text promises that the file was left alone. That holds because Run() returns on a failed
// ReadFile() before anything is sent or written.
QString IcalSync::kFileUnreadable =
    u"캘린더 파일을 읽을 수 없어 싱크를 멈췄습니다. 파일은 그대로 두었습니다: %1"_s;
QString IcalSync::kServiceFailed =
    u"Orvo캘린더에서 일정을 받아오지 못했습니다. 잠시 후 다시 시도해 주세요."_s;
QString IcalSync::kNoFile = u"싱크할 캘린더 파일이 정해지지 않았습니다."_s;

QString SyncReport::Summary() const
{
    // QString::arg() fills the lowest numbered marker still open, so the calls have to stay in the
    // order of %1 to %6: the three counts towards the desktop, then the three towards the web.
    QString text = u"데스크톱으로: 새 항목 %1, 변경 %2, 삭제 %3\n웹으로: 새 항목 %4, 변경 %5, 삭제 %6"_s
                       .arg(toFileCreated)
                       .arg(toFileChanged)
                       .arg(toFileDeleted)
                       .arg(toWebCreated)
                       .arg(toWebChanged)
                       .arg(toWebDeleted);
    if (failedWrites)
        text += u"\n보내지 못한 변경 %1건은 다음 싱크 때 다시 보냅니다."_s.arg(failedWrites);
    // Conflicts are listed before notes, one to a line.
    for (const QString &line : conflicts + notes)
        text += u'\n' + line;
    return text;
}

namespace {

// Local wall time without an offset, to the second. WriteComponent() parses it back as an ISO
// date, so the text has to remain valid ISO 8601.
const QString kStampFormat = u"yyyy-MM-ddTHH:mm:ss"_s;
// These X- names are stored in users' files. Under another name, the values already written would
// no longer be found.
const char *const kIdProperty = "X-ORVO-ID";
const char *const kCalendarProperty = "X-ORVO-CALENDAR";
const char *const kCompletedProperty = "X-ORVO-COMPLETED";
// Sits on the VALARM, not on the item, so it goes away together with the alarm when
// WriteComponent() clears it.
const char *const kAlarmTypeProperty = "X-ORVO-ALARM-TYPE";

// Frees a component with everything inside it. The calendar root is the one owner; the component
// pointers kept elsewhere are borrowed from its tree and die with it.
struct CalendarDeleter
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using CalendarPtr = std::unique_ptr<icalcomponent, CalendarDeleter>;

// Answers the first match, and an empty string when the property is absent, so callers can't tell
// "absent" from "empty".
QString XValue(icalcomponent *comp, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    }
    return {};
}

// Adds without looking for an existing property of that name: on a component that may already have
// one, RemoveX() has to come first. An empty value leaves the property out.
void SetX(icalcomponent *comp, const char *name, const QString &value)
{
    if (value.isEmpty())
        return;
    icalproperty *p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(comp, p);
}

void RemoveAll(icalcomponent *comp, icalproperty_kind kind)
{
    // Asks for the first property again on every turn, because removing one disturbs libical's
    // cursor within the component. A removed property belongs to the caller, hence the free.
    while (icalproperty *p = icalcomponent_get_first_property(comp, kind)) {
        icalcomponent_remove_property(comp, p);
        icalproperty_free(p);
    }
}

void RemoveX(icalcomponent *comp, const char *name)
{
    // X properties share one kind and differ by name alone, so the matches are collected first and
    // removed after the walk; removing during it would upset the cursor that the "next" call
    // depends on.
    QList<icalproperty *> gone;
    for (icalproperty *p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            gone << p;
    }
    for (icalproperty *p : gone) {
        icalcomponent_remove_property(comp, p);
        icalproperty_free(p);
    }
}

QString Text(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The value itself: icalproperty_get_value_as_string() would answer it escaped ("a\\, b").
QString TextProperty(icalcomponent *comp, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(comp, kind);
    icalvalue *v = p ? icalproperty_get_value(p) : nullptr;
    if (!v)
        return {};
    // URL holds a URI value and the other properties read here hold text. Each value type has its
    // own getter, so the type is checked first.
    return icalvalue_isa(v) == ICAL_URI_VALUE ? Text(icalvalue_get_uri(v)) : Text(icalvalue_get_text(v));
}

// Replaces every property of the kind with one, or with none when the value is empty. Clearing a
// title on one side therefore removes SUMMARY from the file.
void SetText(icalcomponent *comp, icalproperty_kind kind, const QString &value)
{
    RemoveAll(comp, kind);
    if (value.isEmpty())
        return;
    icalproperty *p = icalproperty_new(kind);
    const QByteArray utf8 = value.toUtf8();
    icalproperty_set_value(p, kind == ICAL_URL_PROPERTY ? icalvalue_new_uri(utf8.constData())
                                                        : icalvalue_new_text(utf8.constData()));
    icalcomponent_add_property(comp, p);
}

// Turns any libical time into local time; a null time becomes an invalid QDateTime, which callers
// test for. With a system zone of UTC+9, 20250310T010000Z becomes 10:00 on 10 March, while a plain
// date becomes local midnight of that same day.
QDateTime ToLocal(icaltimetype t)
{
    if (icaltime_is_null_time(t))
        return {};
    if (t.is_date)
        return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0));
    if (icaltime_is_utc(t) || t.zone) {
        const time_t secs = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
        return QDateTime::fromSecsSinceEpoch(qint64(secs)).toLocalTime();
    }
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)); // floating: local
}

// A value without a time of day. All-day starts, ends and due dates use it so that no zone
// conversion can move them to a neighbouring day.
icaltimetype DateValue(const QDate &d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = 1;
    return t;
}

// The zone timed items are written in: the system's, or UTC when libical does not know it.
icaltimezone *LocalZone()
{
    // Looked up once and kept for the life of the process, so a later change of the system's zone
    // is not noticed until a restart. The zone belongs to libical and is not freed here.
    static icaltimezone *zone = [] {
        const QByteArray id = QTimeZone::systemTimeZoneId();
        icaltimezone *z =
            id.isEmpty() || id == "UTC" ? nullptr : icaltimezone_get_builtin_timezone(id.constData());
        return z ? z : icaltimezone_get_utc_timezone();
    }();
    return zone;
}

// Built from the fields: icaltime_from_timet_with_zone() of libical 3.0 labels a time in any zone UTC.
icaltimetype FieldsValue(const QDateTime &at, icaltimezone *zone)
{
    icaltimetype t = icaltime_null_time();
    t.year = at.date().year();
    t.month = at.date().month();
    t.day = at.date().day();
    t.hour = at.time().hour();
    t.minute = at.time().minute();
    t.second = at.time().second();
    t.zone = zone;
    return t;
}

// The clock fields and the zone label have to agree, so the time is converted before its fields
// are copied. At UTC+9, 10:00 is written as 10:00 with the local zone, or as 01:00 UTC when
// libical has no such zone.
icaltimetype TimedValue(const QDateTime &local)
{
    icaltimezone *zone = LocalZone();
    return zone == icaltimezone_get_utc_timezone() ? FieldsValue(local.toUTC(), zone)
                                                   : FieldsValue(local.toLocalTime(), zone);
}

// When the item last changed, for deciding conflicts. LAST-MODIFIED is asked first because DTSTAMP
// is renewed on each write here and says less about the content. 0 means that neither gave a
// usable time.
qint64 StampMs(icalcomponent *comp)
{
    for (icalproperty_kind kind : {ICAL_LASTMODIFIED_PROPERTY, ICAL_DTSTAMP_PROPERTY}) {
        if (icalproperty *p = icalcomponent_get_first_property(comp, kind)) {
            const icaltimetype t = icalproperty_get_datetime_with_component(p, comp);
            const QDateTime at = ToLocal(t);
            if (at.isValid())
                return at.toMSecsSinceEpoch();
        }
    }
    return 0;
}

} // namespace

// The working data of one run. The raw pointers in components point into the tree owned by
// calendar, so a component has to leave that map before it is freed. fileItems holds the same
// items in the form the comparison uses, without the kinds that are switched off.
struct IcalSync::Impl
{
    IcalSync &self;
    SyncReport report;
    SyncState state;
    CalendarPtr calendar;
    bool fileDirty = false;
    // Stays 0 when there is no file. Otherwise it stands in for the change time of items without a
    // stamp and for the time of a desktop deletion, which leaves no stamp of its own.
    qint64 fileMtimeMs = 0;
    QHash<QString, icalcomponent *> components; // masters by UID
    QHash<QString, SyncItem> fileItems;         // by UID
    QElapsedTimer serviceClock;
    int webWrites = 0;
    bool stopped = false;
    QString receivingCalendar;
    bool receivingLooked = false;

    explicit Impl(IcalSync &s)
        : self(s)
        , state(s.m_options.statePath)
    {
    }

    const SyncOptions &options() const { return self.m_options; }

    bool KindOn(SyncItem::Kind kind) const
    {
        return kind == SyncItem::Kind::Todo ? options().todos : options().events;
    }

    // A fingerprint of what the run looks at, stored with the state. If it differs from the last
    // run's, for example "1|0|..." after to-dos were switched off, Run() asks for a full listing,
    // since a list of changes would leave out older items that have newly come into view.
    QString Scope() const
    {
        return u"%1|%2|%3|%4"_s.arg(options().events)
            .arg(options().todos)
            .arg(options().range)
            .arg(options().calendars.join(u','));
    }

    // --- the file ---

    bool ReadFile()
    {
        QElapsedTimer clock;
        clock.start();
        QFile file(options().file);
        // A missing or blank file counts as an empty calendar, not as an error. False is kept for
        // a file that exists but can't be opened or parsed.
        if (!file.exists()) {
            NewCalendar();
            report.fileMs += clock.elapsed();
            return true;
        }
        if (!file.open(QIODevice::ReadOnly))
            return false;
        fileMtimeMs = QFileInfo(file).lastModified().toMSecsSinceEpoch();
        const QByteArray bytes = file.readAll();
        if (bytes.trimmed().isEmpty()) {
            NewCalendar();
            report.fileMs += clock.elapsed();
            return true;
        }
        icalcomponent *parsed = icalparser_parse_string(bytes.constData());
        if (!parsed)
            return false;
        calendar.reset(parsed);
        // Anything libical had to guess at (X-LIC-ERROR) or a document that is not one calendar means the
        // file is not ours to rewrite.
        if (icalcomponent_isa(parsed) != ICAL_VCALENDAR_COMPONENT || icalcomponent_count_errors(parsed) > 0) {
            calendar.reset();
            return false;
        }
        for (icalcomponent_kind kind : {ICAL_VEVENT_COMPONENT, ICAL_VTODO_COMPONENT}) {
            for (icalcomponent *c = icalcomponent_get_first_component(parsed, kind); c;
                 c = icalcomponent_get_next_component(parsed, kind)) {
                // Changed occurrences of a series share its UID; they stay in the file as they are.
                if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                    continue;
                QString uid = Text(icalcomponent_get_uid(c));
                if (uid.isEmpty()) {
                    uid = NewUid();
                    icalcomponent_set_uid(c, uid.toUtf8().constData());
                    // The new UID has to reach the disk, or the item would get another one on the
                    // next run and look like a different item.
                    fileDirty = true;
                }
                // Masters of both kinds go in, even of a kind that is switched off; only fileItems
                // below is filtered. With a repeated UID the later component takes the entry.
                components.insert(uid, c);
            }
        }
        for (auto it = components.constBegin(); it != components.constEnd(); ++it) {
            SyncItem item = FromComponent(it.value());
            if (KindOn(item.kind))
                fileItems.insert(it.key(), item);
        }
        report.fileMs += clock.elapsed();
        return true;
    }

    // VERSION and PRODID are required in a VCALENDAR. Marking it dirty means that a completed run
    // creates the file even when there are no items.
    void NewCalendar()
    {
        calendar.reset(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orvo//Orvoplan//KO"));
        fileDirty = true;
    }

    static QString NewUid()
    {
        return u"orvo-desktop-%1@orvoplan"_s.arg(
            QString::number(QDateTime::currentMSecsSinceEpoch(), 36) +
            QString::number(qint64(qHash(QDateTime::currentDateTime()) & 0xffffff), 36));
    }

    // Reads one VEVENT or VTODO into the form that is hashed and compared. It has to mirror
    // WriteComponent(): a field written one way and read back another would look like a desktop
    // change on the next run.
    SyncItem FromComponent(icalcomponent *c)
    {
        SyncItem item;
        item.kind =
            icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? SyncItem::Kind::Todo : SyncItem::Kind::Event;
        item.uid = Text(icalcomponent_get_uid(c));
        item.webId = XValue(c, kIdProperty);
        item.title = TextProperty(c, ICAL_SUMMARY_PROPERTY);
        item.changedMs = StampMs(c);
        if (!item.changedMs)
            item.changedMs = fileMtimeMs;
        if (item.kind == SyncItem::Kind::Event) {
            item.calendarId = XValue(c, kCalendarProperty);
            item.description = TextProperty(c, ICAL_DESCRIPTION_PROPERTY);
            item.url = TextProperty(c, ICAL_URL_PROPERTY);
            const icaltimetype start = icalcomponent_get_dtstart(c);
            const icaltimetype end = icalcomponent_get_dtend(c);
            item.allDay = start.is_date != 0;
            const QDateTime s = ToLocal(start);
            // Without a usable end this is invalid, and the item then ends when it starts. For
            // all-day items, DTSTART 10 March with DTEND 12 March gives 11 March as the last day.
            QDateTime e = ToLocal(end);
            if (item.allDay) {
                // DTEND of a day is exclusive; the web keeps the last day.
                e = e.isValid() && e.date() > s.date() ? QDateTime(e.date().addDays(-1), QTime(0, 0)) : s;
            } else if (!e.isValid() || e < s) {
                e = s;
            }
            item.start = s.toString(kStampFormat);
            item.end = e.toString(kStampFormat);
            if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
                struct icalrecurrencetype rule = icalproperty_get_rrule(p);
                char *text = icalrecurrencetype_as_string_r(&rule);
                item.rrule = SyncRules::FromIcal(Text(text), &item.unsupported);
                icalmemory_free_buffer(text);
            }
            // "Next" continues from the cursor that "first" has just set, so the two calls belong
            // together in this order. A second rule marks the item unsupported even if the first
            // one could be converted, because rrule has room for one.
            if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) &&
                icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
                item.unsupported = u"RRULE×2"_s;
            // Exceptions are kept as local days without a time. Sorting and removing duplicates
            // gives one text for one set of days, in whatever order the file lists them.
            QStringList ex;
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
                const QDateTime day = ToLocal(icalproperty_get_datetime_with_component(p, c));
                if (day.isValid())
                    ex << day.date().toString(Qt::ISODate);
            }
            ex.sort();
            ex.removeDuplicates();
            item.exdates = ex.join(u',');
            item.completedAt = XValue(c, kCompletedProperty);
        } else {
            const icaltimetype due = icalcomponent_get_due(c);
            const QDateTime d = ToLocal(due);
            item.dueOn = d.isValid() ? d.date().toString(Qt::ISODate) : QString();
            if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
                item.priority = SyncRules::FromIcalPriority(icalproperty_get_priority(p));
            else
                item.priority = 0;
            if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY)) {
                // COMPLETED gives the exact time. An item marked done by STATUS alone gets its
                // change time instead, so that it still counts as completed.
                item.completedAt = ToLocal(icalproperty_get_completed(p)).toString(kStampFormat);
            } else if (icalcomponent_get_status(c) == ICAL_STATUS_COMPLETED) {
                item.completedAt =
                    QDateTime::fromMSecsSinceEpoch(item.changedMs ? item.changedMs : fileMtimeMs)
                        .toString(kStampFormat);
            }
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RELATEDTO_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_RELATEDTO_PROPERTY)) {
                icalparameter *type = icalproperty_get_first_parameter(p, ICAL_RELTYPE_PARAMETER);
                // RELATED-TO without a RELTYPE means the parent by the standard. Child and sibling
                // links are passed over.
                if (!type || icalparameter_get_reltype(type) == ICAL_RELTYPE_PARENT)
                    item.parentUid = Text(icalproperty_get_relatedto(p));
            }
        }
        if (icalcomponent *alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
            if (icalproperty *p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
                const struct icaltriggertype trigger = icalproperty_get_trigger(p);
                // Only alarms relative to the item are taken; one set for a fixed moment has a
                // time here and is skipped. A trigger of -PT15M is -900 seconds and becomes
                // alarmSec 900, and a trigger after the item's start becomes 0.
                if (icaltime_is_null_time(trigger.time)) {
                    item.hasAlarm = true;
                    item.alarmSec = qMax(0, -icaldurationtype_as_int(trigger.duration));
                    item.alarmType = XValue(alarm, kAlarmTypeProperty).toInt();
                }
            }
        }
        return item;
    }

    // Rewrites the fields that SyncItem carries and leaves other properties, such as LOCATION, as
    // they are. The same code therefore serves both a new component and one from the user's file.
    void WriteComponent(icalcomponent *c, const SyncItem &item)
    {
        const bool todo = item.kind == SyncItem::Kind::Todo;
        // Everything about to be written is cleared first, so values that are now empty disappear
        // and none is doubled. DURATION has to go as well, because an event may not have it
        // together with DTEND.
        for (icalproperty_kind kind :
             {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY, ICAL_DUE_PROPERTY,
              ICAL_RRULE_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_PRIORITY_PROPERTY, ICAL_STATUS_PROPERTY,
              ICAL_COMPLETED_PROPERTY, ICAL_PERCENTCOMPLETE_PROPERTY, ICAL_RELATEDTO_PROPERTY,
              ICAL_LASTMODIFIED_PROPERTY, ICAL_DTSTAMP_PROPERTY})
            RemoveAll(c, kind);
        for (const char *x : {kIdProperty, kCalendarProperty, kCompletedProperty})
            RemoveX(c, x);
        while (icalcomponent *alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
            icalcomponent_remove_component(c, alarm);
            icalcomponent_free(alarm);
        }
        icalcomponent_set_uid(c, item.uid.toUtf8().constData());
        SetText(c, ICAL_SUMMARY_PROPERTY, item.title);
        SetX(c, kIdProperty, item.webId);
        // LAST-MODIFIED keeps the item's own change time and DTSTAMP gets the present one. Were
        // both set to now, an item merely copied from the web would look freshly edited on the
        // desktop and could win a later conflict.
        const QDateTime changed =
            item.changedMs ? QDateTime::fromMSecsSinceEpoch(item.changedMs) : QDateTime::currentDateTime();
        icalcomponent_add_property(
            c, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                   time_t(QDateTime::currentSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
        icalcomponent_add_property(
            c, icalproperty_new_lastmodified(icaltime_from_timet_with_zone(
                   time_t(changed.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
        if (!todo) {
            SetX(c, kCalendarProperty, item.calendarId);
            SetText(c, ICAL_DESCRIPTION_PROPERTY, item.description);
            SetText(c, ICAL_URL_PROPERTY, item.url);
            const QDateTime s = QDateTime::fromString(item.start, Qt::ISODate);
            const QDateTime e =
                QDateTime::fromString(item.end.isEmpty() ? item.start : item.end, Qt::ISODate);
            if (item.allDay) {
                icalcomponent_set_dtstart(c, DateValue(s.date()));
                // Back to the exclusive end: a last day of 11 March is written as DTEND 12 March.
                // The later of the two dates is used, so an end before the start gives a one-day
                // event.
                icalcomponent_set_dtend(c, DateValue(qMax(e.date(), s.date()).addDays(1)));
            } else {
                // The times below refer to the zone by its TZID, so the calendar needs the
                // matching VTIMEZONE.
                UseZone();
                icalcomponent_set_dtstart(c, TimedValue(s));
                icalcomponent_set_dtend(c, TimedValue(qMax(e, s)));
            }
            if (!item.rrule.isEmpty()) {
                QString rule = SyncRules::ToIcal(item.rrule);
                // UNTIL is a date for all-day series; for timed ones the whole last day counts.
                const int at = rule.indexOf(u"UNTIL="_s);
                // "UNTIL=" is 6 characters and the day after it 8. For a timed series at UTC+9,
                // UNTIL=20250630 becomes 23:59:59 local time, written as 20250630T145959Z; the
                // rest of the rule from the next ';' is put back behind it.
                if (at >= 0) {
                    const QString day = rule.mid(at + 6, 8);
                    const int endAt = rule.indexOf(u';', at);
                    rule = rule.left(at) + u"UNTIL="_s +
                           (item.allDay ? day
                                        : QDateTime(QDate::fromString(day, u"yyyyMMdd"_s), QTime(23, 59, 59))
                                              .toUTC()
                                              .toString(u"yyyyMMddTHHmmss'Z'"_s)) +
                           (endAt >= 0 ? rule.mid(endAt) : QString());
                }
                icalcomponent_add_property(
                    c, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.toUtf8().constData())));
            }
            for (const QString &day : item.exdates.split(u',', Qt::SkipEmptyParts)) {
                const QDate d = QDate::fromString(day, Qt::ISODate);
                if (!d.isValid())
                    continue;
                icalproperty *p =
                    icalproperty_new_exdate(item.allDay ? DateValue(d) : TimedValue(QDateTime(d, s.time())));
                // The start and end setters add the TZID parameter themselves; a property built by
                // hand needs it added here. UTC times carry a Z instead.
                if (!item.allDay && LocalZone() != icaltimezone_get_utc_timezone())
                    icalproperty_add_parameter(p, icalparameter_new_tzid(icaltimezone_get_tzid(LocalZone())));
                icalcomponent_add_property(c, p);
            }
            SetX(c, kCompletedProperty, item.completedAt);
        } else {
            if (!item.dueOn.isEmpty())
                icalcomponent_set_due(c, DateValue(QDate::fromString(item.dueOn, Qt::ISODate)));
            if (item.priority > 0)
                icalcomponent_add_property(
                    c, icalproperty_new_priority(SyncRules::ToIcalPriority(item.priority)));
            if (!item.completedAt.isEmpty()) {
                icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
                const QDateTime at = QDateTime::fromString(item.completedAt, Qt::ISODate);
                // The standard wants COMPLETED in UTC, so the local time is converted.
                icalcomponent_add_property(
                    c, icalproperty_new_completed(icaltime_from_timet_with_zone(
                           time_t(at.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
            } else {
                icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
            }
            // No RELTYPE is written, since parent is the default; FromComponent() reads it back
            // that way.
            if (!item.parentUid.isEmpty())
                icalcomponent_add_property(c,
                                           icalproperty_new_relatedto(item.parentUid.toUtf8().constData()));
        }
        if (item.hasAlarm) {
            icalcomponent *alarm = icalcomponent_new_valarm();
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description(item.title.toUtf8().constData()));
            // Negative means before: alarmSec 900 becomes a trigger 15 minutes ahead.
            struct icaltriggertype trigger = icaltriggertype_from_int(-item.alarmSec);
            icalproperty *p = icalproperty_new_trigger(trigger);
            // A trigger counts from the start unless told otherwise. To-dos are written with a due
            // date and no start, so theirs has to count from the end.
            if (todo)
                icalproperty_add_parameter(p, icalparameter_new_related(ICAL_RELATED_END));
            icalcomponent_add_property(alarm, p);
            // Type 0 is left out and still reads back as 0, because a missing property converts to
            // 0.
            if (item.alarmType)
                SetX(alarm, kAlarmTypeProperty, QString::number(item.alarmType));
            icalcomponent_add_component(c, alarm);
        }
        fileDirty = true;
    }

    // Adds the local zone's definition to the calendar once; later calls find it by its TZID and
    // return. UTC needs no definition.
    void UseZone()
    {
        icaltimezone *zone = LocalZone();
        if (zone == icaltimezone_get_utc_timezone())
            return;
        const char *tzid = icaltimezone_get_tzid(zone);
        if (icalcomponent_get_timezone(calendar.get(), tzid))
            return;
        // Works on a copy, because the original belongs to libical's own zone data and must not be
        // truncated or changed.
        icalcomponent *vtz = icalcomponent_new_clone(icaltimezone_get_component(zone));
        // The zone's history before 1970 is of no use to a calendar file and only makes it long.
        icaltimetype since = icaltime_from_timet_with_zone(0, 0, icaltimezone_get_utc_timezone());
        icaltimezone_truncate_vtimezone(vtz, since, icaltime_null_time(), 0);
        UntilInUtc(vtz);
        icalcomponent_add_component(calendar.get(), vtz);
    }

    // A rule of the zone's past that ends (UNTIL) is written out as its dates: RFC 5545 wants UNTIL in UTC
    // there, libical's zone data has it in local time, and readers disagree on either form; RDATEs they all
    // read alike.
    static void UntilInUtc(icalcomponent *vtz)
    {
        for (icalcomponent_kind kind : {ICAL_XSTANDARD_COMPONENT, ICAL_XDAYLIGHT_COMPONENT}) {
            for (icalcomponent *part = icalcomponent_get_first_component(vtz, kind); part;
                 part = icalcomponent_get_next_component(vtz, kind)) {
                // Collected before the change, since the loop below adds and removes properties of
                // the same part.
                QList<icalproperty *> ended;
                for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
                     p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
                    if (!icaltime_is_null_time(icalproperty_get_rrule(p).until))
                        ended << p;
                }
                const icaltimetype start = icalcomponent_get_dtstart(part);
                for (icalproperty *p : ended) {
                    struct icalrecurrencetype rule = icalproperty_get_rrule(p);
                    icaltimetype until = rule.until;
                    // UNTIL is compared as the zone's local time, like the dates the iterator
                    // yields. It is cleared from the rule so that the iterator does not stop by
                    // its own reading of it; the loop checks the end itself.
                    until.zone = nullptr;
                    rule.until = icaltime_null_time();
                    icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
                    // The count is a stop for a rule that would otherwise run on, as its own end
                    // has been removed. A yearly rule from 5 April 1987 until 2 April 2006 gives
                    // 19 RDATEs, 1988 to 2006.
                    for (int n = 0; it && n < 400; ++n) {
                        icaltimetype next = icalrecur_iterator_next(it);
                        if (icaltime_is_null_time(next) || icaltime_compare(next, until) > 0)
                            break;
                        // DTSTART already stands for the first onset, so an RDATE for it would be
                        // a repeat.
                        if (icaltime_compare(next, start) == 0)
                            continue;
                        struct icaldatetimeperiodtype rdate = {};
                        rdate.time = next;
                        rdate.period = icalperiodtype_null_period();
                        icalcomponent_add_property(part, icalproperty_new_rdate(rdate));
                    }
                    if (it)
                        icalrecur_iterator_free(it);
                    icalcomponent_remove_property(part, p);
                    icalproperty_free(p);
                }
            }
        }
    }

    // Adds or overwrites the item with this UID, in both the libical tree and fileItems, and
    // counts it as created or changed. An existing component is reused, which keeps the properties
    // WriteComponent() does not touch.
    void PutInFile(const SyncItem &item)
    {
        icalcomponent *c = components.value(item.uid);
        const bool fresh = !c;
        if (fresh) {
            c = item.kind == SyncItem::Kind::Todo ? icalcomponent_new_vtodo() : icalcomponent_new_vevent();
            icalcomponent_add_component(calendar.get(), c);
            components.insert(item.uid, c);
        }
        WriteComponent(c, item);
        fileItems.insert(item.uid, item);
        ++(fresh ? report.toFileCreated : report.toFileChanged);
    }

    // Takes the item out of both maps and the tree. The component is detached before it is freed;
    // otherwise the calendar would keep a pointer to freed memory.
    void RemoveFromFile(const QString &uid)
    {
        icalcomponent *c = components.take(uid);
        fileItems.remove(uid);
        if (!c)
            return;
        icalcomponent_remove_component(calendar.get(), c);
        icalcomponent_free(c);
        fileDirty = true;
        ++report.toFileDeleted;
    }

    bool WriteFile()
    {
        // With nothing changed the file is not touched, so its modification time, which Run()
        // compares against, stays as it was.
        if (!fileDirty)
            return true;
        QElapsedTimer clock;
        clock.start();
        char *text = icalcomponent_as_ical_string_r(calendar.get());
        const QByteArray bytes(text);
        icalmemory_free_buffer(text);
        const QString path = options().file;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (QFile::exists(path)) {
            const QString bak = path + u".bak"_s;
            // QFile::copy() does not overwrite, so the earlier backup has to go first. One backup
            // is kept: the file as it was before this write.
            QFile::remove(bak);
            QFile::copy(path, bak);
        }
        // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed or
        // partial write leaves the old calendar in place.
        QSaveFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        report.fileMs += clock.elapsed();
        return ok;
    }

    // --- the web ---

    bool List(qint64 since, ServiceSyncSide::Listing &out)
    {
        ServiceSyncSide::Query q;
        q.sinceMs = since;
        q.from = options().RangeStart(self.m_today.isValid() ? self.m_today : QDate::currentDate());
        q.events = options().events;
        q.todos = options().todos;
        q.calendars = options().calendars;
        QElapsedTimer clock;
        clock.start();
        const bool ok = self.m_web.List(q, out);
        report.serviceMs += clock.elapsed();
        return ok;
    }

    // The web item with its parent named by UID, the form the file holds.
    void Resolve(SyncItem &w) const
    {
        if (w.kind == SyncItem::Kind::Todo && !w.parentWebId.isEmpty()) {
            const QString uid = state.UidOfWebId(SyncItem::Kind::Todo, w.parentWebId);
            w.parentUid = uid.isEmpty() ? SyncItem::DefaultUid(SyncItem::Kind::Todo, w.parentWebId) : uid;
        }
        const QString uid = state.UidOfWebId(w.kind, w.webId);
        w.uid = uid.isEmpty() ? SyncItem::DefaultUid(w.kind, w.webId) : uid;
    }

    // Called before each item is handled; false means stop. It reports progress, and once stopped
    // it stays stopped. A negative m_stopAfterWrites means no limit on web writes.
    bool Step(const QString &what)
    {
        if (stopped)
            return false;
        if (self.m_stopAfterWrites >= 0 && webWrites >= self.m_stopAfterWrites) {
            stopped = true;
            return false;
        }
        if (self.m_progress && !self.m_progress(m_done++, m_total, what)) {
            stopped = true;
            return false;
        }
        return true;
    }
    int m_done = 0;
    int m_total = 0;

    // Picks the calendar for new events: the one from the options, or else the first writable one
    // on the service. The answer is kept even when empty, so the service is asked at most once per
    // run.
    QString ReceivingCalendar()
    {
        if (!receivingLooked) {
            receivingLooked = true;
            receivingCalendar = options().receivingCalendar;
            if (receivingCalendar.isEmpty()) {
                QElapsedTimer clock;
                clock.start();
                receivingCalendar = self.m_web.FirstWritableCalendar();
                report.serviceMs += clock.elapsed();
            }
        }
        return receivingCalendar;
    }

    // The file item as the web is to get it: the parent's web id, a calendar for new events.
    bool ForWeb(SyncItem &f)
    {
        if (f.kind == SyncItem::Kind::Todo) {
            f.parentWebId.clear();
            if (!f.parentUid.isEmpty()) {
                const auto pair = state.Pairs().constFind(f.parentUid);
                // A parent without a pair has no web id yet. Returning false sends nothing, and
                // the item still differs from what the state holds, so a later run tries again.
                if (pair == state.Pairs().constEnd())
                    return false; // the parent has to reach the web first
                f.parentWebId = pair->webId;
            }
        } else if (f.calendarId.isEmpty()) {
            f.calendarId = ReceivingCalendar();
            if (f.calendarId.isEmpty())
                return false;
        }
        return true;
    }

    // Runs one web call, with its time and any failure added to the report. Failed calls count
    // towards webWrites too.
    bool Write(const QString &verb, const std::function<bool()> &call)
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = call();
        report.serviceMs += clock.elapsed();
        ++webWrites;
        if (!ok) {
            ++report.failedWrites;
            Q_UNUSED(verb);
        }
        return ok;
    }

    // The journal keeps the hash of the item as the file has it: a cut-off run then leaves the next one a
    // web-side difference (the web's own form) to take into the file, not a desktop change to send again.
    bool PushCreate(SyncItem f)
    {
        // Hashed before ForWeb() fills in the calendar and the parent's web id, which the file's
        // copy does not have yet.
        const QByteArray asInFile = f.Hash();
        if (!ForWeb(f))
            return false;
        if (!Write(u"create"_s, [&] { return self.m_web.Create(f); }))
            return false;
        // f.webId is read after the call, so Create() has to have filled it in. The pair is
        // journalled straight away: if the run is cut off here, the next one knows the item is
        // already on the web.
        state.JournalPair(f.uid, {f.kind, f.webId, asInFile});
        ++report.toWebCreated;
        pushedIds.insert(SyncItem::KindName(f.kind) + f.webId);
        return true;
    }

    bool PushUpdate(SyncItem f, const QString &webId)
    {
        f.webId = webId;
        const QByteArray asInFile = f.Hash();
        if (!ForWeb(f))
            return false;
        if (!Write(u"update"_s, [&] { return self.m_web.Update(f); }))
            return false;
        state.JournalPair(f.uid, {f.kind, f.webId, asInFile});
        ++report.toWebChanged;
        pushedIds.insert(SyncItem::KindName(f.kind) + f.webId);
        return true;
    }

    // An event's delete goes to its calendar's address. The file no longer holds the item, and this run's
    // change list only names it when it changed on the web too, so the caller falls back on the full
    // listing; to-dos are addressed by their id alone.
    bool PushDelete(const QString &uid, const SyncState::Pair &pair, const QString &calendarId)
    {
        SyncItem gone;
        gone.kind = pair.kind;
        gone.webId = pair.webId;
        gone.calendarId = calendarId;
        if (gone.kind == SyncItem::Kind::Event && gone.calendarId.isEmpty()) {
            // Not on the web any more (or out of what is looked at): nothing to delete there.
            state.JournalDrop(uid);
            return true;
        }
        if (!Write(u"delete"_s, [&] { return self.m_web.Delete(gone); }))
            return false;
        state.JournalDrop(uid);
        ++report.toWebDeleted;
        return true;
    }

    // Kind name plus web id, the same form as the keys in Run(), so ids of the two kinds can't be
    // confused. It names what this run sent, for the second listing at the end.
    QSet<QString> pushedIds;

    void Conflict(const SyncItem &item, bool webKept)
    {
        report.conflicts << u"충돌: \"%1\" — 양쪽에서 바뀌어 %2의 나중 변경을 남겼습니다."_s.arg(
            item.title, webKept ? u"웹"_s : u"데스크톱"_s);
    }

    // Adds a note on each call, so it is asked only when the item would otherwise be sent.
    bool Refused(const SyncItem &f)
    {
        if (f.unsupported.isEmpty())
            return false;
        report.notes << u"\"%1\": 웹 캘린더가 담을 수 없는 반복 규칙(%2)이라 웹으로 보내지 않았습니다."_s.arg(
            f.title, f.unsupported);
        return true;
    }

    void Run()
    {
        const SyncOptions::Direction dir = options().direction;
        const bool toWeb = dir != SyncOptions::Direction::WebToDesktop;
        const bool toFile = dir != SyncOptions::Direction::DesktopToWeb;

        if (options().file.isEmpty()) {
            report.outcome = SyncReport::Outcome::NoFile;
            report.error = kNoFile;
            return;
        }
        if (!ReadFile()) {
            report.outcome = SyncReport::Outcome::FileUnreadable;
            report.error = kFileUnreadable.arg(options().file);
            return;
        }
        state.Load();
        // The first run and a changed scope need the full listing; other runs ask only for what is
        // new since the stored server time.
        const bool full = state.IsFirstRun() || state.Scope() != Scope();
        ServiceSyncSide::Listing listing;
        if (!List(full ? 0 : state.ServerTime(), listing)) {
            // Returns before any change is sent, written or saved, so the next run starts from the
            // same point.
            report.outcome = SyncReport::Outcome::ServiceFailed;
            report.error = kServiceFailed;
            return;
        }
        QHash<QString, SyncItem> web; // by kind:webId
        auto key = [](SyncItem::Kind kind, const QString &id) { return SyncItem::KindName(kind) + id; };
        for (SyncItem &w : listing.items) {
            Resolve(w);
            web.insert(key(w.kind, w.webId), w);
        }
        QHash<QString, SyncRemoval> removed;
        for (const SyncRemoval &r : listing.removed)
            removed.insert(key(r.kind, r.webId), r);

        // Web content of an unchanged item is only in a full listing; fetched once when a step needs it.
        bool haveAll = full;
        bool allFailed = false;
        auto webContent = [&](SyncItem::Kind kind, const QString &id) -> std::optional<SyncItem> {
            // Set before the call, so a listing that fails is not asked for again for each item.
            // allFailed keeps apart "could not look" and "is not there", which both answer with
            // nothing.
            if (!haveAll) {
                haveAll = true;
                ServiceSyncSide::Listing all;
                allFailed = !List(0, all);
                if (!allFailed) {
                    for (SyncItem &w : all.items) {
                        Resolve(w);
                        // What the first listing gave is kept, because change decisions rest on
                        // those versions. The answer is returned as a copy, since a later insert
                        // may move the entries in the hash.
                        if (!web.contains(key(w.kind, w.webId)))
                            web.insert(key(w.kind, w.webId), w);
                    }
                }
            }
            const auto it = web.constFind(key(kind, id));
            return it == web.constEnd() ? std::nullopt : std::optional<SyncItem>(*it);
        };

        // Desktop items named by a web id that the state does not know (a lost state file, a copied
        // calendar) join their web item instead of coming back as a second copy.
        for (auto it = fileItems.constBegin(); it != fileItems.constEnd(); ++it) {
            const SyncItem &f = it.value();
            if (state.Pairs().contains(f.uid) || f.webId.isEmpty())
                continue;
            // If another UID is already paired with this web item, that pair stands, and the
            // copied item does not take it over.
            if (!web.contains(key(f.kind, f.webId)) || !state.UidOfWebId(f.kind, f.webId).isEmpty())
                continue;
            // An empty hash matches neither side, so the item is treated as changed on both and
            // the later change wins. When the contents agree, the real hash is set below and
            // nothing needs to be done.
            state.SetPair(f.uid, {f.kind, f.webId, QByteArray()});
            SyncItem &w = web[key(f.kind, f.webId)];
            w.uid = f.uid;
            if (f.Hash() == w.Hash())
                state.SetPair(f.uid, {f.kind, f.webId, f.Hash()});
        }
        // Joining items has changed which UID belongs to which web id, so UIDs and parent links
        // are worked out again.
        for (SyncItem &w : web)
            Resolve(w);

        // An estimate for the progress display: an item counts once for each place it is found in.
        m_total = int(state.Pairs().size() + fileItems.size() + web.size());
        // A copy, because the loop changes the state's own pairs as it goes.
        const QHash<QString, SyncState::Pair> pairs = state.Pairs();
        QList<SyncItem> pendingCreates;
        for (auto p = pairs.constBegin(); p != pairs.constEnd() && !stopped; ++p) {
            const QString &uid = p.key();
            const SyncState::Pair &pair = p.value();
            // Items of a kind that is switched off are missing from fileItems. Without this check
            // they would look deleted on the desktop and be deleted on the web.
            if (!KindOn(pair.kind))
                continue;
            const auto fIt = fileItems.constFind(uid);
            const bool inFile = fIt != fileItems.constEnd();
            const QString k = key(pair.kind, pair.webId);
            const auto wIt = web.constFind(k);
            // In a full listing, absence also counts as removal: the item has left the web or the
            // range and calendars in view. In a listing of changes, absence only means unchanged.
            // webDeleted is true just for removals reported as real deletions.
            const bool webRemoved = removed.contains(k) || (full && wIt == web.constEnd());
            const bool webDeleted = removed.contains(k) ? removed.value(k).deleted : false;
            const bool fileChanged = inFile && fIt->Hash() != pair.hash;
            const bool webChanged = wIt != web.constEnd() && wIt->Hash() != pair.hash;
            if (!Step(inFile ? fIt->title : wIt != web.constEnd() ? wIt->title : uid))
                break;

            if (webRemoved && !inFile) {
                state.JournalDrop(uid);
                continue;
            }
            if (webRemoved) {
                // Gone from the web (or out of the range or calendars looked at).
                const bool keepDesktop =
                    webDeleted && toWeb &&
                    (!toFile || (fileChanged && fIt->changedMs > removed.value(k).changedMs));
                if (keepDesktop && !Refused(*fIt)) {
                    if (toFile && fileChanged)
                        Conflict(*fIt, false);
                    state.JournalDrop(uid);
                    SyncItem f = *fIt;
                    f.webId.clear();
                    f.calendarId = webDeleted ? QString() : f.calendarId;
                    pendingCreates << f;
                } else if (toFile) {
                    RemoveFromFile(uid);
                    state.JournalDrop(uid);
                }
                continue;
            }
            if (!inFile) {
                // Deleted on the desktop.
                const bool webWins = !toWeb || (webChanged && toFile && wIt->changedMs > fileMtimeMs);
                if (webWins && toFile) {
                    // Needs the full listing when the web item is unchanged. If it can't be had,
                    // nothing is done and the pair stays for the next run.
                    if (auto w = webContent(pair.kind, pair.webId)) {
                        if (webChanged)
                            Conflict(*w, true);
                        PutInFile(*w);
                        state.SetPair(uid, {pair.kind, pair.webId, w->Hash()});
                    }
                } else if (toWeb) {
                    QString calendarId;
                    if (wIt != web.constEnd())
                        calendarId = wIt->calendarId;
                    else if (pair.kind == SyncItem::Kind::Event)
                        if (auto w = webContent(pair.kind, pair.webId))
                            calendarId = w->calendarId;
                    // Without this check, PushDelete() would take the empty calendar as "not on
                    // the web any more" and drop the pair, and the deletion would never be sent.
                    if (pair.kind == SyncItem::Kind::Event && calendarId.isEmpty() && allFailed)
                        ++report.failedWrites; // the pair stays: the next run sends the deletion
                    else if (PushDelete(uid, pair, calendarId))
                        web.remove(k); // fetched for its calendar; not to come back as new on the web
                }
                continue;
            }
            if (fileChanged && webChanged) {
                // The same edit on both sides is no conflict; only the agreed hash moves on.
                if (fIt->Hash() == wIt->Hash()) {
                    state.SetPair(uid, {pair.kind, pair.webId, fIt->Hash()});
                    continue;
                }
                // On equal times the web wins. If the sync goes one way, its source side wins
                // whatever the times say.
                const bool webWins = !toWeb || (toFile && wIt->changedMs >= fIt->changedMs);
                if (toWeb && toFile)
                    Conflict(*fIt, webWins);
                if (webWins) {
                    PutInFile(*wIt);
                    state.SetPair(uid, {pair.kind, pair.webId, wIt->Hash()});
                } else if (!Refused(*fIt)) {
                    PushUpdate(*fIt, pair.webId);
                }
                continue;
            }
            if (fileChanged) {
                if (toWeb) {
                    if (!Refused(*fIt))
                        PushUpdate(*fIt, pair.webId);
                } else if (auto w = webContent(pair.kind, pair.webId)) {
                    PutInFile(*w); // one way to the desktop: the desktop's change is put back
                    state.SetPair(uid, {pair.kind, pair.webId, w->Hash()});
                }
                continue;
            }
            if (webChanged) {
                if (toFile) {
                    PutInFile(*wIt);
                    state.SetPair(uid, {pair.kind, pair.webId, wIt->Hash()});
                } else if (!Refused(*fIt)) {
                    // The pushed version is still listed as a web change on the next run, but by
                    // then its hash has been settled by the second listing below.
                    PushUpdate(*fIt, pair.webId); // one way to the web: the web's change is put back
                }
            }
        }

        // New on the desktop.
        if (toWeb) {
            for (const SyncItem &f : std::as_const(fileItems)) {
                if (stopped)
                    break;
                if (state.Pairs().contains(f.uid) ||
                    (!f.webId.isEmpty() && web.contains(key(f.kind, f.webId))))
                    continue;
                if (f.kind == SyncItem::Kind::Event && InRangeBefore(f))
                    continue;
                if (Refused(f))
                    continue;
                SyncItem fresh = f;
                // The service gives a new id, so an old one that is not in the listing is not
                // carried along.
                fresh.webId.clear();
                pendingCreates << fresh;
            }
            // Parents first: a sub to-do waits for its parent's web id.
            for (int pass = 0; pass < 8 && !pendingCreates.isEmpty() && !stopped; ++pass) {
                QList<SyncItem> waiting;
                for (const SyncItem &f : std::as_const(pendingCreates)) {
                    if (!Step(f.title))
                        break;
                    const bool parentReady = f.parentUid.isEmpty() || state.Pairs().contains(f.parentUid);
                    if (!parentReady) {
                        waiting << f;
                        continue;
                    }
                    PushCreate(f);
                }
                // A pass that left everything waiting can't do better next time: the parent is
                // missing, its creation failed, or the links form a circle. Such items stay on the
                // desktop for a later run.
                if (waiting.size() == pendingCreates.size())
                    break;
                pendingCreates = waiting;
            }
        }

        // New on the web.
        if (toFile) {
            for (const SyncItem &w : std::as_const(web)) {
                if (stopped)
                    break;
                // An item whose deletion failed above still has its pair, so it does not come back
                // here as new.
                if (!state.UidOfWebId(w.kind, w.webId).isEmpty() || pushedIds.contains(key(w.kind, w.webId)))
                    continue;
                if (!Step(w.title))
                    break;
                PutInFile(w);
                state.SetPair(w.uid, {w.kind, w.webId, w.Hash()});
            }
        }

        // Neither WriteFile() nor Save() is reached, so the file keeps its old contents and the
        // server time does not advance. What already went to the web is covered by the journal.
        if (stopped) {
            report.outcome = SyncReport::Outcome::Cancelled;
            return;
        }

        // What the run sent comes back in the web's own form; the file takes that form too, so both sides
        // agree on the hash the next run compares against.
        if (!pushedIds.isEmpty()) {
            ServiceSyncSide::Listing after;
            if (List(listing.serverTime, after)) {
                for (SyncItem &w : after.items) {
                    if (!pushedIds.contains(key(w.kind, w.webId)))
                        continue;
                    Resolve(w);
                    const auto f = fileItems.constFind(w.uid);
                    // Newly created items have no web id in the file yet. The ids are compared
                    // besides the hash so that those items are rewritten and receive theirs here.
                    if (f == fileItems.constEnd() || f->Hash() != w.Hash() || f->webId != w.webId ||
                        f->calendarId != w.calendarId) {
                        // Worked out before PutInFile(), which inserts into fileItems and may
                        // leave f invalid.
                        const bool fresh = f == fileItems.constEnd();
                        PutInFile(w);
                        --(fresh ? report.toFileCreated : report.toFileChanged); // not a change of the web's
                    }
                    state.SetPair(w.uid, {w.kind, w.webId, w.Hash()});
                }
            }
        }

        // Has to come before the state is saved. Were the pairs saved and the file not written,
        // items new from the web would be paired but missing from the file, and the next run would
        // delete them on the web.
        if (!WriteFile()) {
            report.outcome = SyncReport::Outcome::FileUnreadable;
            report.error = u"캘린더 파일을 쓸 수 없습니다: %1"_s.arg(options().file);
            return;
        }
        // The time of the first listing, not of the second, so changes others made while this run
        // was working are listed next time. This run's own writes come back too, but with the hash
        // already on record.
        state.SetServerTime(listing.serverTime);
        report.serverTime = listing.serverTime;
        state.SetScope(Scope());
        state.Save();
        report.outcome = SyncReport::Outcome::Completed;
    }

    // A single desktop event that ended before the range begins stays on the desktop only.
    bool InRangeBefore(const SyncItem &f) const
    {
        const QDate from = options().RangeStart(self.m_today.isValid() ? self.m_today : QDate::currentDate());
        // A repeating event may still have occurrences inside the range, so it is let through
        // whatever its first end. No range start means no limit.
        if (!from.isValid() || !f.rrule.isEmpty())
            return false;
        const QDateTime end = QDateTime::fromString(f.end.isEmpty() ? f.start : f.end, Qt::ISODate);
        // With a range from 1 March, an event that ended on 28 February stays on the desktop, and
        // one that ended on 1 March is sent.
        return end.isValid() && end.date() < from;
    }
};

// Keeps a reference to the service side, which has to outlive this object; the options are its own
// copy.
IcalSync::IcalSync(ServiceSyncSide &web, SyncOptions options)
    : m_web(web)
    , m_options(std::move(options))
{
}

// Each call starts with a new Impl, so no items or counts carry over between runs except through
// the state and calendar files. The report comes back on failure and cancellation too, with the
// outcome saying which.
SyncReport IcalSync::Run()
{
    Impl impl(*this);
    impl.Run();
    return impl.report;
}
