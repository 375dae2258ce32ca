/*
 * Sends the calendar, event and alarm requests of the session to the calendar host and turns its
 * XML replies into the values an event form shows. A load fetches the XML, lets the session check
 * it for a service error and hands it to a static reader; a save runs the other way, from the form
 * values through a static body or path builder to a form request. The calendar list has to be
 * loaded before an event, because reading an event looks up its calendar there and may remove an
 * entry. Event and calendar share one alarm model: channel bits, a lead time kept as a table
 * index, and two boxes that override two of the bits.
 */
#include "service/calendarrequests.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "service/datebox.h"
#include "service/servicesession.h"
#include "service/wirefields.h"

using WireFields::ChildText;
using WireFields::EncodeId;
using WireFields::EncodeText;
using WireFields::Flag;
using WireFields::IntoChild;
using WireFields::ToLong;

namespace {

using WireFields::LeadTime;
// The row number is the lead index kept in EventAlarmState, so inserting or reordering rows
// changes what a stored index means. The seconds go to the service as delta_sec: row 4 is thirty
// minutes, 1800.
constexpr LeadTime kLeadTimes[AlarmLeadTimes::kCount] = {
    {u"1분전", 60},     {u"5분전", 300},    {u"10분전", 600},  {u"15분전", 900},   {u"30분전", 1800},
    {u"1시간전", 3600}, {u"2시간전", 7200}, {u"1일전", 86400}, {u"3일전", 259200}, {u"7일전", 604800},
};

// The "Orvoplan" and phone boxes written into the event's channel bits; the other bits stay as they came.
int ChannelsWithBoxes(const EventAlarmState &alarm)
{
    // Both bits are cleared before the boxes are read. An alarm that came with the Sms bit
    // therefore loses it when the phone box is unticked, while its WebMail bit survives.
    int type = alarm.alarmType & ~(AlarmChannel::Program | AlarmChannel::Sms);
    if (alarm.programBox)
        type |= AlarmChannel::Program;
    if (alarm.phoneBox)
        type |= AlarmChannel::Sms;
    return type;
}

// "&alarm[delta_sec]=N" and one "=1"/"=0" key per channel, in the order the service lists them.
QString AllChannelKeys(const EventAlarmState &alarm)
{
    const int type = ChannelsWithBoxes(alarm);
    // A channel that is off is written as 0 instead of being left out, so the request states the
    // whole channel set. The text starts with an ampersand and has to follow other parameters.
    return u"&alarm[delta_sec]=" + QString::number(AlarmLeadTimes::SecondsAt(alarm.leadIndex)) +
           u"&alarm[quillo]=" + Flag(type & AlarmChannel::WebMail) + u"&alarm[program]=" +
           Flag(type & AlarmChannel::Program) + u"&alarm[touch]=" + Flag(type & AlarmChannel::Touch) +
           u"&alarm[gadget]=" + Flag(type & AlarmChannel::Gadget) + u"&alarm[sms]=" +
           Flag(type & AlarmChannel::Sms);
}

// Title, calendar and dates: the part CreateEvent and UpdateEvent share.
QString EventHead(const EventValues &values, const _comboItem &calendar)
{
    // This is the only part without a leading ampersand, so it must open the body; what the
    // callers append brings its own.
    QString body = u"event[title]=" + EncodeText(values.title) + u"&event[calendar_id]=" +
                   QString::number(calendar.ItemData());
    const QString start = DateBox::Compact(values.startDate);
    const QString end = DateBox::Compact(values.endDate);
    if (values.allDay) {
        body += u"&event[allday]=true&event[start_at]=" + start + u"&event[end_at]=" + end;
    } else {
        // Hours and minutes are padded to two digits and the seconds are fixed at 00: 2009-05-12
        // at 9:05 becomes 20090512T09:05:00. An all-day event sends the bare dates.
        body += u"&event[allday]=false&event[start_at]=" + start +
                QString::asprintf("T%02d:%02d:00", values.startHour, values.startMinute) +
                u"&event[end_at]=" + end +
                QString::asprintf("T%02d:%02d:00", values.endHour, values.endMinute);
    }
    return body;
}

// 2009-05-12T14:30:00 (or 20090512T14:30:00, as the page bridge passes occurrences) into the shown date and
// the 24-hour time; the zone after the seconds is not read.
void SplitDateTime(const QString &text, QString &shownDate, int &hour, int &minute)
{
    // For 2009-05-12T14:30:00+09:00 the date part shrinks to 20090512 before it is formatted for
    // display, and the time part to 143000, from which 14 and 30 are read. Without a T the whole
    // text is taken as the date and the time part is empty.
    const qsizetype t = text.indexOf(u'T');
    QString date = t >= 0 ? text.left(t) : text;
    date.remove(u'-');
    shownDate = DateBox::FromCompact(date);
    // Eight characters cover hh:mm:ss and cut off the zone, whose own digits and colon would
    // otherwise join the time.
    QString time = t >= 0 ? text.mid(t + 1, 8) : QString();
    time.remove(u':');
    hour = ToLong(QStringView(time).mid(0, 2));
    minute = ToLong(QStringView(time).mid(2, 2));
}

// A calendar element with the cursor inside it; nullopt when it is to be left out.
std::optional<_comboItem> ReadCalendar(CMarkupSTL &xml)
{
    // Every calendar starts from the same defaults rather than inheriting fields the one before had: a
    // missing element must not silently give this calendar another calendar's name, id or colour.
    _comboItem item;
    // Stands when the element is missing. A status that is present replaces it in upper case, so
    // later comparisons need only one spelling.
    item.status = QStringLiteral("NORMAL");

    if (const auto status = ChildText(xml, QStringLiteral("status"))) {
        const QString upper = status->toUpper();
        if (upper == QLatin1String("BROKEN"))
            return std::nullopt;
        item.status = upper;
    }
    if (const auto writable = ChildText(xml, QStringLiteral("writable")))
        item.writable = writable->toUpper() == QLatin1String("TRUE") ? 1 : 0;
    if (const auto serviceType = ChildText(xml, QStringLiteral("service-type"))) {
        // A missing service-type keeps the calendar; an empty one or the value 1 leaves it out.
        if (serviceType->isEmpty() || *serviceType == QLatin1String("1"))
            return std::nullopt;
    }
    // A calendar without a name or id cannot be offered: an unlabelled entry, or one whose item data 0 would
    // be taken for the add-category entry.
    const auto name = ChildText(xml, QStringLiteral("name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    item.name = *name;
    const auto sourceId = ChildText(xml, QStringLiteral("source-id"));
    // The source id wins over the calendar's own id. An empty source-id counts as missing and
    // falls back to id, and only when that fails too is the calendar dropped.
    if (sourceId && !sourceId->isEmpty()) {
        item.id = *sourceId;
    } else {
        const auto id = ChildText(xml, QStringLiteral("id"));
        if (!id || id->isEmpty())
            return std::nullopt;
        item.id = *id;
    }
    if (const auto color = ChildText(xml, QStringLiteral("color"))) {
        // An empty colour drops the calendar, while a missing element keeps the default colour of
        // _comboItem.
        if (color->isEmpty())
            return std::nullopt;
        item.color = CalendarRequests::ParseColor(*color);
    }
    if (const auto visible = ChildText(xml, QStringLiteral("visible")))
        item.visible = visible->toUpper() == QLatin1String("TRUE") ? 1 : 0;
    if (IntoChild(xml, QStringLiteral("alarm"))) {
        const auto type = ChildText(xml, QStringLiteral("alarm-type"));
        const auto delta = ChildText(xml, QStringLiteral("delta-sec"));
        // The cursor leaves the alarm element before the check below can return, so the caller's
        // single OutOfElem still ends at the list level.
        xml.OutOfElem();
        if ((type && type->isEmpty()) || (delta && delta->isEmpty()))
            return std::nullopt;
        // An alarm element that lacks one of its children counts as 0 for that child; a type of 0
        // means the calendar has no default alarm, as ApplyEventCalendar and CreateEventBody read
        // it.
        item.alarmType = type ? ToLong(*type) : 0;
        item.deltaSec = delta ? ToLong(*delta) : 0;
    }
    return item;
}

} // namespace

// Leaves out Program and Sms, because CreateEventBody writes those two itself from the boxes.
// WebMail and Sms together give just the quillo key.
QString AlarmChannel::CarriedKeys(int channels)
{
    QString keys;
    if (channels & WebMail)
        keys += u"&alarm[quillo]=1";
    if (channels & Touch)
        keys += u"&alarm[touch]=1";
    if (channels & Gadget)
        keys += u"&alarm[gadget]=1";
    return keys;
}

// Program and Sms are written as 1 or 0 whatever their state, whereas the other three channels
// appear only when set.
QString AlarmChannel::FormKeys(int channels)
{
    QString keys;
    if (channels & WebMail)
        keys += u"&alarm[quillo]=1";
    keys += u"&alarm[program]=" + Flag(channels & Program);
    if (channels & Touch)
        keys += u"&alarm[touch]=1";
    if (channels & Gadget)
        keys += u"&alarm[gadget]=1";
    keys += u"&alarm[sms]=" + Flag(channels & Sms);
    return keys;
}

int AlarmLeadTimes::SecondsAt(int index)
{
    // 600 is the ten-minute value, the same lead CreateEventBody uses for a calendar without a
    // default alarm.
    return WireFields::LeadSecondsAt(kLeadTimes, index, 600);
}

int AlarmLeadTimes::IndexOf(int seconds)
{
    return WireFields::LeadIndexOf(kLeadTimes, seconds, kDefaultIndex);
}

QString AlarmLeadTimes::LabelAt(int index)
{
    return WireFields::LeadLabelAt(kLeadTimes, index);
}

// The id is kept as text but compared and put into request paths as a number, so two ids with the
// same numeric value count as the same calendar.
qint32 _comboItem::ItemData() const
{
    return ToLong(id);
}

_comboItem AddCategoryEntry()
{
    _comboItem item;
    item.name = kAddCategoryName.toString();
    // Gives the entry item data 0, which tells it apart from a real calendar.
    item.id = QStringLiteral("0");
    item.status = QStringLiteral("NORMAL");
    item.writable = 1;
    item.visible = 1;
    item.color = 0xFFFFFF;
    return item;
}

int CalendarList::IndexOfItemData(qint32 itemData) const
{
    // The loop stops at RealCount so that the add-category entry is never returned as an event's
    // calendar. With duplicates the first match wins.
    for (int i = 0; i < RealCount(); ++i) {
        if (items.at(i).ItemData() == itemData)
            return i;
    }
    return -1;
}

QString ShownTime(int hour, int minute)
{
    // Hour 0 and hour 12 both show as 12, and 13 shows as 01. The text does not say which half of
    // the day it means: 00:05 and 12:05 both give "12시 05분".
    const int hour12 = hour >= 12 ? hour - 12 : hour;
    return QString::asprintf("%02d", hour12 == 0 ? 12 : hour12) + u"시 " + QString::asprintf("%02d", minute) +
           u"분";
}

// --- requests ---

bool CalendarRequests::LoadCalendars(CalendarList &list)
{
    // Cleared before the request, so a failed load leaves an empty list and not the calendars of
    // the previous one.
    list = CalendarList();
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"), m_session.Url(HostRole::CalendarHost, CalendarsPath()),
                              nullptr, CHttpClient::kCodePageUtf8, xml))
        return false;
    return ReadCalendars(m_session, xml, list);
}

bool CalendarRequests::LoadPreference(bool &useEventUrl)
{
    useEventUrl = false;
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"), m_session.Url(HostRole::CalendarHost, PreferencePath()),
                              nullptr, CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadPreference(m_session, xml, useEventUrl);
}

// Same request as the other overload, but also reads the default alarm. `alarm` is not reset here:
// on failure, or where the reply has no value, it keeps what the caller put in.
bool CalendarRequests::LoadPreference(bool &useEventUrl, PreferenceAlarm &alarm)
{
    useEventUrl = false;
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"), m_session.Url(HostRole::CalendarHost, PreferencePath()),
                              nullptr, CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadPreference(m_session, xml, useEventUrl, alarm);
}

// `list` must already hold the calendars, and for one occurrence of a series `values` must already
// carry occurrenceStart and occurrenceEnd. On false, `values` and `list` may be partly changed.
bool CalendarRequests::LoadEvent(qint32 calendarId, const QString &eventId, CalendarList &list,
                                 EventValues &values)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"),
                              m_session.Url(HostRole::CalendarHost, EventPath(calendarId, eventId)), nullptr,
                              CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadEvent(m_session, xml, !eventId.isEmpty(), list, values);
}

// The chosen calendar supplies the path, the calendar_id field and the default alarm, so all three
// come from one entry.
bool CalendarRequests::CreateEvent(const EventValues &values, const _comboItem &calendar)
{
    const QString body = CreateEventBody(values, calendar);
    return WireFields::SendForm(m_session, QStringLiteral("POST"),
                                m_session.Url(HostRole::CalendarHost, EventsPath(calendar.ItemData())),
                                &body);
}

bool CalendarRequests::UpdateEvent(const QString &eventId, const EventValues &values,
                                   const _comboItem &calendar, ChangeScope scope)
{
    const QString body = UpdateEventBody(values, calendar, scope);
    // Goes out as a POST to the event's own path; the _method=put field at the end of the body
    // marks it as an update. The path is built from the chosen calendar, the same one the body
    // names.
    return WireFields::SendForm(
        m_session, QStringLiteral("POST"),
        m_session.Url(HostRole::CalendarHost, EventPath(calendar.ItemData(), eventId)), &body);
}

bool CalendarRequests::DeleteEvent(qint32 calendarId, const QString &eventId, ChangeScope scope,
                                   const QString &occurrenceStart)
{
    const QString body = DeleteEventBody(scope, occurrenceStart);
    const WireFields::ServiceReply reply =
        WireFields::Exchange(m_session, QStringLiteral("POST"),
                             m_session.Url(HostRole::CalendarHost, EventPath(calendarId, eventId)), &body,
                             CHttpClient::kCodePageUtf8);
    // The service confirms a deletion with a reply body; an error status with an error page is no
    // confirmation.
    const bool deleted = reply.Accepted() && !reply.text.isEmpty();
    // Set on both outcomes, because an accepted reply with an empty body has to count as a request
    // error here.
    m_session.SetLastError(deleted ? ServiceSession::kErrorNone : ServiceSession::kErrorRequest);
    return deleted;
}

// The whole alarm state travels in the query string, hence the null body. `alarm` needs the
// alarmId that ReadEvent takes from the event.
bool CalendarRequests::UpdateEventAlarm(const QString &eventId, const EventAlarmState &alarm)
{
    return WireFields::SendForm(m_session, QStringLiteral("PUT"),
                                m_session.Url(HostRole::CalendarHost, UpdateEventAlarmPath(eventId, alarm)),
                                nullptr);
}

bool CalendarRequests::CreateEventAlarm(const QString &eventId, const EventAlarmState &alarm)
{
    const std::optional<QString> body = CreateEventAlarmBody(alarm);
    // With neither box ticked there is nothing to create, so no request is sent and the caller
    // sees success.
    if (!body)
        return true;
    return WireFields::SendForm(
        m_session, QStringLiteral("POST"),
        m_session.Url(HostRole::CalendarHost,
                      u"/alarms?alarmable_type=event&alarmable_id=" + EncodeId(eventId)),
        &*body);
}

bool CalendarRequests::CheckSmsAuthorization()
{
    const WireFields::ServiceReply reply = WireFields::Exchange(
        m_session, QStringLiteral("GET"),
        m_session.Url(HostRole::CalendarHost, QStringLiteral("/preference/sms_authorize")), nullptr,
        CHttpClient::kCodePageUtf8);
    // A reply that was not accepted is passed on as empty text, which does not match the refusal,
    // so a failed query leaves the phone box available.
    return IsAuthorizationReply(reply.Accepted() ? reply.text : QString());
}

// --- readers ---

bool CalendarRequests::ReadCalendars(ServiceSession &session, CMarkupSTL &xml, CalendarList &list)
{
    list = CalendarList();
    if (session.CheckError(xml))
        return false;
    while (xml.FindChildElem(QStringLiteral("calendar"))) {
        if (!xml.IntoElem())
            break;
        std::optional<_comboItem> item = ReadCalendar(xml);
        // Called before the item is tested, so a calendar that was left out also returns the
        // cursor to the list and the search goes on with the next one.
        xml.OutOfElem();
        if (item)
            list.items.append(*item);
    }
    // Appended after the real calendars, so their indexes are the same with and without it. A
    // reply with no usable calendar still succeeds: the list then holds this entry alone and the
    // warning flag is set.
    list.items.append(AddCategoryEntry());
    list.hasAddEntry = true;
    list.warnNoCalendar = list.RealCount() == 0;
    return true;
}

bool CalendarRequests::ReadPreference(ServiceSession &session, CMarkupSTL &xml, bool &useEventUrl)
{
    useEventUrl = false;
    if (session.CheckError(xml))
        return false;
    const auto flag = ChildText(xml, QStringLiteral("use-event-url"));
    // Only the exact lower-case text counts; a missing element or any other spelling gives false.
    useEventUrl = flag && *flag == QLatin1String("true");
    return true;
}

bool CalendarRequests::ReadPreference(ServiceSession &session, CMarkupSTL &xml, bool &useEventUrl,
                                      PreferenceAlarm &alarm)
{
    if (!ReadPreference(session, xml, useEventUrl))
        return false;
    if (IntoChild(xml, QStringLiteral("alarm"))) {
        const auto type = ChildText(xml, QStringLiteral("alarm-type"));
        const auto delta = ChildText(xml, QStringLiteral("delta-sec"));
        xml.OutOfElem();
        // Each value is taken on its own, and an empty one leaves the caller's value. ReadCalendar
        // is stricter and drops a calendar whose alarm type or delay is empty.
        if (type && !type->isEmpty())
            alarm.alarmType = ToLong(*type);
        if (delta && !delta->isEmpty())
            alarm.deltaSec = ToLong(*delta);
    }
    return true;
}

quint32 CalendarRequests::ParseColor(const QString &text)
{
    if (text.startsWith(QLatin1String("rgb")) || text.startsWith(QLatin1String("RGB"))) {
        // rgb(R, G, B); each part is read up to its delimiter, so missing parts give 0.
        const qsizetype open = text.indexOf(u'(');
        QStringView rest = open >= 0 ? QStringView(text).mid(open + 1) : QStringView();
        int part[3] = {0, 0, 0};
        for (int i = 0; i < 3 && !rest.isEmpty(); ++i) {
            part[i] = ToLong(rest);
            const qsizetype comma = rest.indexOf(u',');
            // Moves past the comma and the blank after it. With no comma left the rest becomes
            // empty, which ends the loop and leaves the remaining parts at 0.
            rest = comma >= 0 ? rest.mid(comma + 1).trimmed() : QStringView();
        }
        return MakeColorRef(part[0], part[1], part[2]);
    }
    // The first character is dropped without a check, so the text is expected to look like #RRGGBB
    // or #RGB.
    QString hex = text.mid(1);
    if (hex.size() < 4) {
        QString doubled;
        // Short form, each digit doubled: #F80 becomes FF8800, which gives 255, 136 and 0.
        for (qsizetype i = 0; i < 3 && i < hex.size(); ++i)
            doubled += QString(2, hex.at(i));
        hex = doubled;
    }
    const QStringView digits(hex);
    return MakeColorRef(ToLong(digits.mid(0, 2), 16), ToLong(digits.mid(2, 2), 16),
                        ToLong(digits.mid(4, 2), 16));
}

// Puts the calendar's default alarm into the form and selects the calendar. ReadEvent calls it
// before it reads the event's own alarm, which then overrides these boxes. With an unknown id the
// boxes stay unticked and calendarIndex keeps its value.
void CalendarRequests::ApplyEventCalendar(qint32 calendarItemData, CalendarList &list, EventValues &values)
{
    values.alarm.programBox = false;
    values.alarm.phoneBox = false;
    values.alarm.leadListEnabled = false;
    values.alarm.leadIndex = AlarmLeadTimes::kDefaultIndex;

    const int found = list.IndexOfItemData(calendarItemData);
    if (found >= 0) {
        values.calendarIndex = found;
        const _comboItem &calendar = list.items.at(found);
        // A calendar without a default alarm leaves the alarm bits as they were and the lead time
        // at the default index.
        if (calendar.alarmType != 0) {
            values.alarm.alarmType = calendar.alarmType;
            if (calendar.alarmType & AlarmChannel::Program) {
                values.alarm.programBox = true;
                values.alarm.leadListEnabled = true;
            }
            if (calendar.alarmType & AlarmChannel::Sms) {
                values.alarm.phoneBox = true;
                values.alarm.leadListEnabled = true;
            }
            values.alarm.leadIndex = AlarmLeadTimes::IndexOf(calendar.deltaSec);
        }
    }
    // An event may not be moved into a read-only calendar; the service lists one such calendar first, which
    // is offered only when the event already lives there.
    if (found >= 0 && list.items.at(found).writable == 0)
        return;
    for (int i = 0; i < list.RealCount(); ++i) {
        if (list.items.at(i).writable == 0) {
            list.items.removeAt(i);
            // Removing an entry shifts those behind it: with calendar 3 selected and entry 0
            // removed, the selection becomes 2. A calendar found above is writable at this point,
            // so it cannot be the removed one.
            if (values.calendarIndex > i)
                --values.calendarIndex;
            break;
        }
    }
}

bool CalendarRequests::ReadEvent(ServiceSession &session, CMarkupSTL &xml, bool eventIdPassed,
                                 CalendarList &list, EventValues &values)
{
    if (session.CheckError(xml))
        return false;

    if (const auto allDay = ChildText(xml, QStringLiteral("allday")))
        values.allDay = *allDay == QLatin1String("true");

    if (const auto start = ChildText(xml, QStringLiteral("start-at"))) {
        if (start->isEmpty())
            return false;
        // When one occurrence was opened, start-at is the start of the series. It is kept in
        // seriesStart while the form shows the occurrence: a series from 2009-05-05 opened at
        // 20090519T14:30:00 shows the 19th.
        if (!values.occurrenceStart.isEmpty()) {
            values.seriesStart = *start;
            SplitDateTime(values.occurrenceStart, values.startDate, values.startHour, values.startMinute);
        } else {
            SplitDateTime(*start, values.startDate, values.startHour, values.startMinute);
        }
    }
    if (const auto end = ChildText(xml, QStringLiteral("end-at"))) {
        if (end->isEmpty())
            return false;
        SplitDateTime(values.occurrenceEnd.isEmpty() ? *end : values.occurrenceEnd, values.endDate,
                      values.endHour, values.endMinute);
    }
    if (const auto title = ChildText(xml, QStringLiteral("title")))
        values.title = *title;
    if (const auto url = ChildText(xml, QStringLiteral("url")); url && !url->isEmpty())
        values.url = *url;
    if (const auto done = ChildText(xml, QStringLiteral("completed-at")); done && !done->isEmpty())
        values.completedAt = *done;
    if (const auto description = ChildText(xml, QStringLiteral("description"))) {
        values.description = *description;
        // Decides later whether the description is sent at all: both body builders leave the field
        // out while this is false.
        values.descriptionOpen = !description->isEmpty();
    }
    // Without an event id no calendar is looked up, so the list and the selected calendar stay
    // untouched.
    if (eventIdPassed) {
        if (const auto calendarId = ChildText(xml, QStringLiteral("calendar-id"))) {
            if (calendarId->isEmpty())
                return false;
            ApplyEventCalendar(ToLong(*calendarId), list, values);
        }
    }
    // Has to be read before the repeat block at the end, which demands a rule only for a repeating
    // event.
    if (const auto repeatId = ChildText(xml, QStringLiteral("repeat-id")))
        values.repeating = !repeatId->isEmpty();

    if (IntoChild(xml, QStringLiteral("alarm"))) {
        values.alarm.hasServiceAlarm = true;
        // An alarm block that turns out incomplete must not leave the id of an earlier alarm
        // behind for UpdateEventAlarm.
        values.alarm.alarmId.clear();
        const auto type = ChildText(xml, QStringLiteral("alarm-type"));
        const auto delta = ChildText(xml, QStringLiteral("delta-sec"));
        const auto id = ChildText(xml, QStringLiteral("id"));
        xml.OutOfElem();
        if (!type || type->isEmpty())
            return false;
        values.alarm.alarmType = ToLong(*type);
        // The boxes show the event's own alarm, whatever the calendar's default ticked before.
        values.alarm.programBox = values.alarm.alarmType & AlarmChannel::Program;
        values.alarm.phoneBox = values.alarm.alarmType & AlarmChannel::Sms;
        values.alarm.leadListEnabled = values.alarm.programBox || values.alarm.phoneBox;
        if (!values.alarm.leadListEnabled)
            values.alarm.leadIndex = AlarmLeadTimes::kDefaultIndex;
        if (!delta || delta->isEmpty())
            return false;
        values.alarm.leadIndex = AlarmLeadTimes::IndexOf(ToLong(*delta));
        if (!id || id->isEmpty())
            return false;
        values.alarm.alarmId = *id;
    } else {
        // Without an alarm of its own the event gets the default lead time, even if
        // ApplyEventCalendar chose another from the calendar; the boxes set there remain.
        values.alarm.leadIndex = AlarmLeadTimes::kDefaultIndex;
    }

    if (values.repeating) {
        // A repeating event without its rule could only be saved back as a broken series.
        if (!IntoChild(xml, QStringLiteral("repeat")))
            return false;
        const auto rrule = ChildText(xml, QStringLiteral("rrule"));
        xml.OutOfElem();
        if (!rrule || rrule->isEmpty())
            return false;
        // The closing semicolon is stored with the rule, so FREQ=DAILY becomes FREQ=DAILY; and
        // both body builders append it in that form.
        values.rrule = *rrule + u';';
    }
    return true;
}

bool CalendarRequests::IsAuthorizationReply(const QString &reply)
{
    // Only an explicit refusal takes the box away; trailing line ends of the reply are not part of it.
    return reply.trimmed() != QLatin1String("authorized false");
}

// --- bodies ---

QString CalendarRequests::CreateEventBody(const EventValues &values, const _comboItem &calendar)
{
    QString body = EventHead(values, calendar);
    const int defaultType = calendar.alarmType;
    // The calendar's delay is used only if the calendar has a default alarm; otherwise ten
    // minutes.
    const int defaultDelta = calendar.alarmType != 0 ? calendar.deltaSec : 600;
    body += u"&meta[set_alarm]=true";
    if (!values.alarm.programBox && !values.alarm.phoneBox) {
        // The delay is sent even with both boxes off, because other channels may follow. A
        // calendar with WebMail and 1800 seconds gives delta_sec=1800, program=0, sms=0 and then
        // quillo=1.
        body += u"&alarm[delta_sec]=" + QString::number(defaultDelta) + u"&alarm[program]=0&alarm[sms]=0";
    } else {
        body += u"&alarm[delta_sec]=" + QString::number(AlarmLeadTimes::SecondsAt(values.alarm.leadIndex)) +
                u"&alarm[program]=" + Flag(values.alarm.programBox) + u"&alarm[sms]=" +
                Flag(values.alarm.phoneBox);
    }
    // Taken from the calendar's default and not from values.alarm: a new event inherits the
    // channels the form has no box for.
    body += AlarmChannel::CarriedKeys(defaultType);
    if (values.descriptionOpen)
        body += u"&event[description]=" + EncodeText(values.description);
    if (!values.url.isEmpty())
        body += u"&event[url]=" + EncodeText(values.url);
    if (values.repeating)
        body += u"&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=" + values.rrule;
    return body;
}

// Looks at the dates only. Moving an occurrence from 14:30 to 16:00 on the same day gives false;
// moving it to the next day gives true.
bool CalendarRequests::IsDateChanged(const EventValues &values)
{
    // Compared in compact form, so an occurrence passed as 20090519T... (the page bridge) and one passed as
    // 2009-05-19T... (the tooltip) are read alike; moving either date counts as a change.
    const bool startKept =
        WireFields::CompactDatePart(values.occurrenceStart) == DateBox::Compact(values.startDate);
    const bool endKept =
        WireFields::CompactDatePart(values.occurrenceEnd) == DateBox::Compact(values.endDate);
    return !(startKept && endKept);
}

QString CalendarRequests::UpdateEventBody(const EventValues &values, const _comboItem &calendar,
                                          ChangeScope scope)
{
    QString body = EventHead(values, calendar);
    // Sent even when empty, as is the url below; CreateEventBody leaves an empty url out.
    body += u"&event[completed_at]=" + values.completedAt;
    body += u"&event[url]=" + EncodeText(values.url);
    if (values.repeating) {
        body += IsDateChanged(values) ? u"&meta[is_date_changed]=true" : u"&meta[is_date_changed]=false";
        if (scope == ChangeScope::All)
            body += u"&meta_event[modify_type]=all";
        else if (scope != ChangeScope::None)
            body += u"&meta_event[modify_type]=" + ModifyTypeText(scope) + u"&meta_event[start_at]=" +
                    values.occurrenceStart;
    }
    body += u"&meta[set_alarm]=true" + AllChannelKeys(values.alarm);
    if (values.descriptionOpen)
        body += u"&event[description]=" + EncodeText(values.description);
    if (values.repeating)
        body += u"&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=" + values.rrule;
    else
        body += u"&meta[set_repeat]=true&repeat[setting]=false";
    body += u"&_method=put";
    return body;
}

QString CalendarRequests::DeleteEventBody(ChangeScope scope, const QString &occurrenceStart)
{
    // `occurrenceStart` is used only for scopes other than None and All. Every form ends in
    // _method=delete, which sets the request apart from an update posted to the same path.
    switch (scope) {
    case ChangeScope::None:
        return QStringLiteral("&_method=delete");
    case ChangeScope::All:
        return QStringLiteral("meta_event[modify_type]=all&_method=delete");
    default:
        return u"meta_event[modify_type]=" + ModifyTypeText(scope) + u"&meta_event[start_at]=" +
               occurrenceStart + u"&_method=delete";
    }
}

QString CalendarRequests::UpdateEventAlarmPath(const QString &eventId, const EventAlarmState &alarm)
{
    // AllChannelKeys starts with an ampersand, so it can only follow the two query parameters. An
    // empty alarmId would leave the path without the alarm it addresses.
    return u"/alarms/" + EncodeId(alarm.alarmId) + u"?alarmable_type=event&alarmable_id=" +
           EncodeId(eventId) + AllChannelKeys(alarm);
}

std::optional<QString> CalendarRequests::CreateEventAlarmBody(const EventAlarmState &alarm)
{
    // No value means that no alarm is wanted, and CreateEventAlarm then sends nothing. Otherwise
    // only the two channels with boxes are written, not the full set of AllChannelKeys.
    if (!alarm.programBox && !alarm.phoneBox)
        return std::nullopt;
    return u"&alarm[delta_sec]=" + QString::number(AlarmLeadTimes::SecondsAt(alarm.leadIndex)) +
           u"&alarm[program]=" + Flag(alarm.programBox) + u"&alarm[sms]=" + Flag(alarm.phoneBox);
}

QString CalendarRequests::EventsPath(qint32 calendarId)
{
    return u"/calendars/" + QString::number(calendarId) + u"/events.xml";
}

// Shared by loading, updating and deleting; the HTTP method and the _method field of the body tell
// them apart. The event id is text and gets encoded, while the calendar id is already a number.
QString CalendarRequests::EventPath(qint32 calendarId, const QString &eventId)
{
    return u"/calendars/" + QString::number(calendarId) + u"/events/" + EncodeId(eventId) + u".xml";
}
