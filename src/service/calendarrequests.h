#pragma once

#include "service/changescope.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class CMarkupSTL;
class ServiceSession;

// The alarm channel bits. The same bits travel in the reply element alarm-type and, one form key each, in
// request bodies. The editors set and clear only Program and Sms from their check boxes; the other bits are
// carried unchanged from what the service sent.
struct AlarmChannel
{
    enum Bit : int {
        WebMail = 1, // alarm[quillo]
        Program = 2, // alarm[program]: this program, the "Orvoplan" box
        Touch = 4,   // alarm[touch]
        Gadget = 8,  // alarm[gadget]
        Sms = 16,    // alarm[sms]: the "휴대폰" box
    };
    // "&alarm[quillo]=1", "&alarm[touch]=1" and "&alarm[gadget]=1" for those of the carried bits that are
    // set, in that order.
    static QString CarriedKeys(int channels);
    // The channel keys of a body that sets the alarm: the web-mail key if set, the program key, the touch
    // and gadget keys if set, the phone key; the program and phone keys always, as "=1" or "=0".
    static QString FormKeys(int channels);
};

// The ten alarm lead-time choices of the event editor's alarm list; index and seconds convert both ways.
struct AlarmLeadTimes
{
    static constexpr int kCount = 10;
    static constexpr int kDefaultIndex = 2; // 10 minutes
    // 600 for an index outside the list.
    static int SecondsAt(int index);
    // kDefaultIndex for seconds that match no choice.
    static int IndexOf(int seconds);
    static QString LabelAt(int index);
};

// COLORREF layout: red in the low byte, then green, then blue.
constexpr quint32 MakeColorRef(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

// One calendar of the user (the service calls them categories in its messages).
struct _comboItem
{
    int visible = 0;
    QString name;
    QString id;        // decimal digits
    quint32 color = 0; // COLORREF
    int alarmType = 0; // AlarmChannel bits of the calendar's default alarm; 0 = none
    int deltaSec = 0;  // default lead time in seconds
    int writable = 0;
    QString status; // upper case; "NORMAL" for the user's own calendars

    // The combo entry's item data: the id's numeric value.
    qint32 ItemData() const;
    // Calendars of other users: only the alarm of their events may be changed.
    bool IsShared() const { return !status.isEmpty() && status != QLatin1String("NORMAL"); }
};

inline constexpr QStringView kAddCategoryName = u"  [카테고리 추가]";
inline constexpr QStringView kNoCalendarWarning =
    u"Orvo 캘린더 카테고리를 불러올수 없습니다. 관리자에게 문의해 주세요.";
inline constexpr QStringView kWarningCaption = u"경고";

// The pseudo-calendar after the last real one; choosing it opens the page for adding a category.
_comboItem AddCategoryEntry();

// The calendars in reply order, then the add-category entry: the category combo's entries one to one (a
// calendar left out of the list never gets an entry either).
struct CalendarList
{
    QList<_comboItem> items;
    bool hasAddEntry = false;
    // Set when the reply named no usable calendar: the editor shows kNoCalendarWarning (kWarningCaption).
    bool warnNoCalendar = false;

    int RealCount() const { return int(items.size()) - (hasAddEntry ? 1 : 0); }
    // Position of the real calendar whose item data is `itemData`, or -1.
    int IndexOfItemData(qint32 itemData) const;
};

// The alarm part of an event editor's state.
struct EventAlarmState
{
    int alarmType = 0; // AlarmChannel bits
    bool programBox = false;
    bool phoneBox = false;
    bool leadListEnabled = false;
    int leadIndex = AlarmLeadTimes::kDefaultIndex;
    QString alarmId;              // the service's alarm id, when the event has one
    bool hasServiceAlarm = false; // the event already has an alarm on the service
};

// What the event editor holds while open.
struct EventValues
{
    QString title;
    bool allDay = false;
    QString startDate; // as shown: "2009년 05월 12일"
    QString endDate;
    int startHour = 0; // 0..23
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
    QString completedAt; // as the service sent it, or empty
    QString url;
    QString description;
    bool descriptionOpen = false;
    bool repeating = false;
    QString rrule; // with the ";" appended when read
    // The clicked occurrence of a repeating event as the opener passed it (2009-05-19T09:00:00 or
    // 20090519T09:00:00); empty for a single event.
    QString occurrenceStart;
    QString occurrenceEnd;
    QString seriesStart; // raw start-at of the series, kept only when an occurrence start was passed
    EventAlarmState alarm;
    int calendarIndex = -1; // selected entry of the calendar list
};

// "12시 30분": the 12-hour clock of the editor's time field, where midnight and noon show as 12.
QString ShownTime(int hour, int minute);
inline bool IsAfternoon(int hour)
{
    return hour >= 12;
}
// The 0..23 hour of a 12-hour value (12 read as 0) and the half of the day.
inline int HourFrom12(int hour12, bool afternoon)
{
    return (hour12 == 12 ? 0 : hour12) + (afternoon ? 12 : 0);
}

// The user's default alarm, as the preference reply carries it.
struct PreferenceAlarm
{
    int alarmType = 0; // AlarmChannel bits; 0 = none
    int deltaSec = 600;
};

// Requests of the event editor: calendars, the preference flag, one event, its writes and the alarm of an
// event in a shared calendar, and the SMS authorisation question. Paths are on CalendarHost.
class CalendarRequests
{
public:
    explicit CalendarRequests(ServiceSession &session)
        : m_session(session)
    {
    }

    // Fills `list` (emptied first). False for a failed request, an unreadable reply or an ERROR: the list
    // then stays empty, without the add-category entry.
    bool LoadCalendars(CalendarList &list);
    bool LoadPreference(bool &useEventUrl);
    // Also the default alarm (left as it is when the reply has none).
    bool LoadPreference(bool &useEventUrl, PreferenceAlarm &alarm);
    // Reads the event `eventId` of the calendar `calendarId` into `values`, whose occurrence start and end
    // the caller has set; applies the event's calendar to `list` and `values` (selection, defaults, the
    // read-only calendar taken out). On false what was read before stays.
    bool LoadEvent(qint32 calendarId, const QString &eventId, CalendarList &list, EventValues &values);
    bool CreateEvent(const EventValues &values, const _comboItem &calendar);
    bool UpdateEvent(const QString &eventId, const EventValues &values, const _comboItem &calendar,
                     ChangeScope scope);
    bool DeleteEvent(qint32 calendarId, const QString &eventId, ChangeScope scope,
                     const QString &occurrenceStart);
    // Events of shared calendars: only their alarm is written.
    bool UpdateEventAlarm(const QString &eventId, const EventAlarmState &alarm);
    bool CreateEventAlarm(const QString &eventId, const EventAlarmState &alarm);
    // False only when the service says "authorized false"; a failed request lets the user keep the box.
    bool CheckSmsAuthorization();

    // --- readers over a loaded reply and body builders ---

    static bool ReadCalendars(ServiceSession &session, CMarkupSTL &xml, CalendarList &list);
    static bool ReadPreference(ServiceSession &session, CMarkupSTL &xml, bool &useEventUrl);
    static bool ReadPreference(ServiceSession &session, CMarkupSTL &xml, bool &useEventUrl,
                               PreferenceAlarm &alarm);
    static bool ReadEvent(ServiceSession &session, CMarkupSTL &xml, bool eventIdPassed, CalendarList &list,
                          EventValues &values);
    // The colour forms of the calendar list: #rgb, #rrggbb and rgb(R, G, B).
    static quint32 ParseColor(const QString &text);
    // Sets the selection and the calendar's default alarm for the calendar an event lives in, and takes the
    // first read-only calendar out of the list unless the event's own calendar is read-only.
    static void ApplyEventCalendar(qint32 calendarItemData, CalendarList &list, EventValues &values);
    static bool IsAuthorizationReply(const QString &reply);

    static QString CreateEventBody(const EventValues &values, const _comboItem &calendar);
    static QString UpdateEventBody(const EventValues &values, const _comboItem &calendar, ChangeScope scope);
    static QString DeleteEventBody(ChangeScope scope, const QString &occurrenceStart);
    // "/alarms/<alarm id>?alarmable_type=event&alarmable_id=<event id>&alarm[delta_sec]=...": the alarm
    // keys ride in the query of the PUT.
    static QString UpdateEventAlarmPath(const QString &eventId, const EventAlarmState &alarm);
    // nullopt when neither box is ticked: nothing is sent.
    static std::optional<QString> CreateEventAlarmBody(const EventAlarmState &alarm);
    // True when the event's start or end date differs from the occurrence it was opened on.
    static bool IsDateChanged(const EventValues &values);

    static QString CalendarsPath() { return QStringLiteral("/calendars/?format=xml"); }
    static QString PreferencePath() { return QStringLiteral("/preference"); }
    static QString EventPath(qint32 calendarId, const QString &eventId);
    static QString EventsPath(qint32 calendarId);

private:
    ServiceSession &m_session;
};
