/*
 * Loads, creates, changes and deletes memorials on the calendar host, and asks it for the lunar
 * date of a solar day. Requests go out through the shared ServiceSession; the readers fill a
 * MemorialValues from the reply, and the body builders turn the edited values back into form text.
 * What was read steers what is written: the alarm channels, the raw lead time and the repeat rule
 * are kept so that an update can send them back. Writes all travel as POST, with the real verb of
 * an update or a deletion in the body.
 */
#include "service/memorialrequests.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "service/calendarrequests.h"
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

// In the order of the kind index, which WireNumber and IndexOf convert to and from the service's
// number.
constexpr const char16_t *kKindLabels[MemorialKind::kCount] = {u"생일", u"결혼기념일", u"연애시작일",
                                                               u"제사", u"창립기념일", u"기타"};

// Title, calendar, date, kind and the alarm switch: what create and update share.
QString MemorialHead(const MemorialValues &values)
{
    // The title key has no leading "&", so this text must open the body; everything appended later
    // brings its own.
    QString body = u"event[title]=" + EncodeText(values.title) + u"&event[calendar_id]=" +
                   EncodeId(values.calendarId) + u"&meta[date_format]=";
    // A lunar date travels only as lunar_str, without event[start_at]: leap month 5, day 3 of 2009
    // gives "2009-05-03L9". A solar date goes out as "20090512", or empty when the date box does
    // not read.
    if (values.lunar) {
        body += u"lunar&meta[lunar_str]=" +
                QString::asprintf("%d-%02d-%02d", values.lunarYear, values.lunarMonth, values.lunarDay) +
                (values.leapMonth ? u"L9" : u"L1");
    } else {
        body += u"solar&event[start_at]=" + DateBox::Compact(values.solarDate);
    }
    body += u"&event[class_type]=" + QString::number(MemorialKind::WireNumber(values.kindIndex)) +
            u"&meta[write_type]=mini&meta[set_alarm]=true";
    return body;
}

} // namespace

// Both conversions delegate to AlarmLeadTimes, so memorials and events share one list of choices,
// and a change there applies here too.
int MemorialAlarmLeadTimes::SecondsAt(int index)
{
    return AlarmLeadTimes::SecondsAt(index);
}

int MemorialAlarmLeadTimes::IndexOf(int seconds)
{
    return AlarmLeadTimes::IndexOf(seconds);
}

// The wire counts from 1 and uses 0 for "other": index 0 travels as 1, while kOther and an index
// out of range travel as 0.
int MemorialKind::WireNumber(int index)
{
    return index >= 0 && index < kOther ? index + 1 : 0;
}

int MemorialKind::IndexOf(const QString &classType)
{
    // The reverse of WireNumber: "1" gives index 0, and 0 is first moved to the number after the
    // last named kind so that it lands on kOther. Numbers beyond the list, or negative ones, end
    // at kOther as well.
    int number = ToLong(classType);
    if (number == 0)
        number = kOther + 1;
    const int index = number - 1;
    return index >= 0 && index < kCount ? index : kOther;
}

QString MemorialKind::LabelAt(int index)
{
    return index >= 0 && index < kCount ? QString::fromUtf16(kKindLabels[index]) : QString();
}

// --- requests ---

QString MemorialRequests::MemorialPath(const QString &calendarId, const QString &memorialId)
{
    return u"/calendars/" + EncodeId(calendarId) + u"/memorials/" + EncodeId(memorialId) + u".xml";
}

QString MemorialRequests::MemorialsPath(const QString &calendarId)
{
    return u"/calendars/" + EncodeId(calendarId) + u"/memorials.xml";
}

// The calendar and memorial ids must be set beforehand, since they form the path. ReadMemorial may
// then replace the calendar id with the one in the reply.
bool MemorialRequests::LoadMemorial(MemorialValues &values)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(
            QStringLiteral("GET"),
            m_session.Url(HostRole::CalendarHost, MemorialPath(values.calendarId, values.memorialId)),
            nullptr, CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadMemorial(m_session, xml, values);
}

bool MemorialRequests::Write(const QString &path, const QString &body)
{
    const WireFields::ServiceReply reply =
        WireFields::Exchange(m_session, QStringLiteral("POST"), m_session.Url(HostRole::CalendarHost, path),
                             &body, CHttpClient::kCodePageUtf8);
    // The service confirms with a reply body; an error status carrying an error page confirms nothing.
    const bool done = reply.Accepted() && !reply.text.isEmpty();
    // Set on success too, so an error left by an earlier request does not outlast this one.
    m_session.SetLastError(done ? ServiceSession::kErrorNone : ServiceSession::kErrorRequest);
    return done;
}

bool MemorialRequests::CreateMemorial(const MemorialValues &values)
{
    return Write(MemorialsPath(values.calendarId), CreateBody(values));
}

// Uses the same path and POST as DeleteMemorial; only the _method key in the body tells the two
// apart.
bool MemorialRequests::UpdateMemorial(const MemorialValues &values, ChangeScope scope)
{
    return Write(MemorialPath(values.calendarId, values.memorialId), UpdateBody(values, scope));
}

bool MemorialRequests::DeleteMemorial(const MemorialValues &values, ChangeScope scope)
{
    return Write(MemorialPath(values.calendarId, values.memorialId), DeleteBody(values, scope));
}

// Empty when the request fails, the service reports an error, or the reply lacks a day or a month.
QString MemorialRequests::SolarToLunar(const QDate &solar)
{
    const QString body = SolarToLunarBody(solar);
    CMarkupSTL xml;
    if (!m_session.RequestXml(
            QStringLiteral("POST"),
            m_session.Url(HostRole::CalendarHost, QStringLiteral("/miscellany/solar_to_lunar.xml")), &body,
            CHttpClient::kCodePageUtf8, xml))
        return {};
    return ReadSolarToLunar(m_session, xml);
}

// --- readers ---

bool MemorialRequests::ReadMemorial(ServiceSession &session, CMarkupSTL &xml, MemorialValues &values)
{
    // Checked before any field is touched, so an error reply leaves the values as they were. After
    // that, an element missing from the reply leaves its field unchanged.
    if (session.CheckError(xml))
        return false;

    if (const auto start = ChildText(xml, QStringLiteral("start-at")))
        values.solarDate = DateBox::FromCompact(WireFields::CompactDatePart(*start));
    if (const auto title = ChildText(xml, QStringLiteral("title")))
        values.title = *title;
    if (const auto url = ChildText(xml, QStringLiteral("url")))
        values.url = *url;
    if (const auto done = ChildText(xml, QStringLiteral("completed-at")))
        values.completedAt = *done;
    // The open flag also decides whether a body carries the description at all, so text that was
    // read must open it.
    if (const auto description = ChildText(xml, QStringLiteral("description"))) {
        values.description = *description;
        values.descriptionOpen = !description->isEmpty();
    }
    if (const auto calendarId = ChildText(xml, QStringLiteral("calendar-id")))
        values.calendarId = *calendarId;
    if (const auto kind = ChildText(xml, QStringLiteral("class-type")))
        values.kindIndex = MemorialKind::IndexOf(*kind);
    // An empty repeat-id means a single memorial. This has to be read before the repeat element
    // below, which is entered only for a repeating one.
    if (const auto repeatId = ChildText(xml, QStringLiteral("repeat-id")))
        values.repeating = !repeatId->isEmpty();
    if (const auto lunarOn = ChildText(xml, QStringLiteral("lunar-on"))) {
        values.lunar = !lunarOn->isEmpty();
        if (values.lunar) {
            // YYYY-MM-DD then "L" and one digit: "L9" marks a leap month. The lunar lists stop at day 30.
            const QStringView text(*lunarOn);
            // "2009-05-30L9" is cut at fixed positions into 2009, 5 and 30, and its last
            // character, 9, makes the month a leap month.
            values.lunarYear = ToLong(text.mid(0, 4));
            values.lunarMonth = ToLong(text.mid(5, 2));
            values.lunarDay = qMin(ToLong(text.mid(8, 2)), 30);
            values.leapMonth = text.back() != u'1';
        }
    }
    if (IntoChild(xml, QStringLiteral("alarm"))) {
        const auto type = ChildText(xml, QStringLiteral("alarm-type"));
        const auto delta = ChildText(xml, QStringLiteral("delta-sec"));
        // Leaves the alarm element again so that the repeat element is looked up at the memorial's
        // own level.
        xml.OutOfElem();
        if (type) {
            // The whole bit set is kept, not just the two boxes: 19 ticks both (2 and 16) and
            // still holds the web-mail bit 1 for the next update.
            values.channels = ToLong(*type);
            values.programBox = values.channels & AlarmChannel::Program;
            values.smsBox = values.channels & AlarmChannel::Sms;
            values.leadListEnabled = values.programBox || values.smsBox;
            if (!values.leadListEnabled)
                values.leadIndex = MemorialAlarmLeadTimes::kDefaultIndex;
        }
        // Comes after the type, so a lead time in the reply wins over the default index just set.
        // The raw seconds are kept as well: 700 matches no choice and shows the default entry, but
        // leadSeconds stays 700.
        if (delta) {
            values.leadSeconds = ToLong(*delta);
            values.leadIndex = MemorialAlarmLeadTimes::IndexOf(values.leadSeconds);
        }
    } else {
        values.leadIndex = MemorialAlarmLeadTimes::kDefaultIndex;
    }
    if (values.repeating && IntoChild(xml, QStringLiteral("repeat"))) {
        const auto rrule = ChildText(xml, QStringLiteral("rrule"));
        xml.OutOfElem();
        // The rule gets its ";" here, and the bodies send it in that form.
        if (rrule)
            values.rrule = *rrule + u';';
    }
    return true;
}

QString MemorialRequests::ReadSolarToLunar(ServiceSession &session, CMarkupSTL &xml)
{
    if (session.CheckError(xml))
        return {};
    const auto day = ChildText(xml, QStringLiteral("day"));
    const auto month = ChildText(xml, QStringLiteral("month"));
    if (!day || day->isEmpty() || !month || month->isEmpty())
        return {};
    const auto year = ChildText(xml, QStringLiteral("year"));
    // Day and month are padded, the year is not: 2009, 4, 18 reads "2009년 04월 18일". A missing year
    // shows as 0.
    return QString::number(year ? ToLong(*year) : 0) + u"년 " + QString::asprintf("%02d", ToLong(*month)) +
           u"월 " + QString::asprintf("%02d", ToLong(*day)) + u"일";
}

// --- bodies ---

QString MemorialRequests::UrlValue(const QString &url)
{
    return url == QLatin1String("http://") ? QString() : url;
}

QString MemorialRequests::DashedDate(const QString &date)
{
    // The date is made compact first and then cut at 4 and 6, so 20090519 becomes "2009-05-19".
    const QString compact = WireFields::CompactDatePart(date);
    return compact.mid(0, 4) + u'-' + compact.mid(4, 2) + u'-' + compact.mid(6, 2);
}

QString MemorialRequests::SolarToLunarBody(const QDate &solar)
{
    return u"solar=" + QString::asprintf("%04d-%02d-%02d", solar.year(), solar.month(), solar.day());
}

QString MemorialRequests::CreateBody(const MemorialValues &values)
{
    // A new memorial starts from the user's default alarm.
    const int channels = values.defaultChannels;
    QString body = MemorialHead(values);
    // With neither box ticked the service is told to use the default alarm, and the default lead
    // time goes along. One ticked box is enough to send the lead time chosen in the list instead.
    if (!values.programBox && !values.smsBox) {
        body += u"&meta[default_alarm]=true&alarm[delta_sec]=" + QString::number(values.defaultLeadSeconds) +
                u"&alarm[program]=0&alarm[sms]=0";
    } else {
        body += u"&meta[default_alarm]=false&alarm[delta_sec]=" +
                QString::number(MemorialAlarmLeadTimes::SecondsAt(values.leadIndex)) + u"&alarm[program]=" +
                Flag(values.programBox) + u"&alarm[sms]=" + Flag(values.smsBox);
    }
    // Adds only the web-mail, touch and gadget bits. With default channels 7 and just the phone
    // box ticked, the body has program=0, sms=1, quillo=1 and touch=1: the boxes decide the
    // program and phone keys, not the default.
    body += AlarmChannel::CarriedKeys(channels);
    if (values.descriptionOpen)
        body += u"&event[description]=" + EncodeText(values.description);
    // The url is a form value like any other: a query string in it must not split the body.
    body += u"&event[url]=" + EncodeText(UrlValue(values.url));
    if (values.repeating)
        body += u"&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=" + values.rrule;
    return body;
}

QString MemorialRequests::UpdateBody(const MemorialValues &values, ChangeScope scope)
{
    QString body = MemorialHead(values);
    // A memorial without an alarm that the user now gives one through a box is written like one that has
    // it; otherwise the ticked box would be dropped.
    if (values.channels != 0 || values.programBox || values.smsBox) {
        // Clears the two box bits and sets them again from the boxes, leaving the others alone.
        // Channels 19 with only the phone box ticked give 1, then 17, so FormKeys writes quillo=1,
        // program=0 and sms=1.
        int type = values.channels & ~(AlarmChannel::Program | AlarmChannel::Sms);
        if (values.programBox)
            type |= AlarmChannel::Program;
        if (values.smsBox)
            type |= AlarmChannel::Sms;
        body += u"&alarm[delta_sec]=" + QString::number(MemorialAlarmLeadTimes::SecondsAt(values.leadIndex)) +
                AlarmChannel::FormKeys(type);
    } else {
        // Reached only when there was no alarm and no box is ticked. The seconds go out as held,
        // without passing through the list, which would round an unlisted value to the default.
        body += u"&alarm[delta_sec]=" + QString::number(values.leadSeconds) +
                u"&alarm[sms]=0&alarm[program]=0" + AlarmChannel::CarriedKeys(values.channels);
    }
    if (values.descriptionOpen)
        body += u"&event[description]=" + EncodeText(values.description);
    // Sent also when empty, so a link the user removed is removed on the service too.
    body += u"&event[url]=" + EncodeText(UrlValue(values.url));
    body += u"&event[completed_at]=" + values.completedAt;
    if (values.repeating) {
        // A lunar date is never found in the solar occurrence date, so a lunar memorial always counts as
        // moved; a solar one is compared in compact form whichever form the opener passed.
        const bool kept =
            !values.lunar && !values.occurrenceDate.isEmpty() &&
            WireFields::CompactDatePart(values.occurrenceDate) == DateBox::Compact(values.solarDate);
        // For occurrence 20090519, a box showing "2009년 05월 19일" sends false and one showing the
        // 20th sends true.
        body += kept ? u"&meta[is_date_changed]=false" : u"&meta[is_date_changed]=true";
        // ModifyTypeText answers "oneday" for None as well, so without this test an update with no
        // scope would be sent as a change to a single day.
        if (scope != ChangeScope::None)
            body += u"&meta_event[start_at]=" + DashedDate(values.occurrenceDate) +
                    u"&meta_event[modify_type]=" + ModifyTypeText(scope);
        body += u"&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=" + values.rrule;
    } else {
        // "tue" is what the service has always been sent here; it reads the repeat setting, not this flag.
        body += u"&meta[set_repeat]=tue&repeat[setting]=false";
    }
    // Write sends a POST; this key makes it an update.
    body += u"&_method=put";
    return body;
}

QString MemorialRequests::DeleteBody(const MemorialValues &values, ChangeScope scope)
{
    // A single memorial, an unknown occurrence or no scope gives a plain deletion without any
    // scope keys.
    if (!values.repeating || values.occurrenceDate.isEmpty() || scope == ChangeScope::None)
        return QStringLiteral("&_method=delete");
    QString body = u"meta_event[modify_type]=" + ModifyTypeText(scope);
    // The whole series needs no starting point, but the other scopes must name the occurrence they
    // count from: After on 20090519 gives modify_type=after and start_at=2009-05-19.
    if (scope != ChangeScope::All)
        body += u"&meta_event[start_at]=" + DashedDate(values.occurrenceDate);
    return body + u"&_method=delete";
}
