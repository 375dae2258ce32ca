/*
 * Asks the calendar, mail and directory services for alarms, counters and the notification server,
 * and turns their XML replies into the program's records. A load method clears the session's last
 * error, sends the request and hands the document to its reader, which looks for an error reply
 * before taking values. Two pieces of state link the calls: the mail server's host and list
 * address, empty until SetMailServer accepts a host, and the pending announcement, raised by a
 * successful server lookup and dropped by the first announced mail count or the next successful
 * navigation count.
 */
#include "service/alarmrequests.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "service/servicesession.h"
#include "service/wirefields.h"

#include <QRegularExpression>

using WireFields::ChildText;
using WireFields::ToLong;

namespace {

// A count that reaches its cap is shown as the cap itself, so 1200 new mails read "999".
constexpr quint32 kMailCountCap = 999;
constexpr quint32 kNavigationCountCap = 99;

QDateTime ReadDateTime(const QString &text)
{
    return WireFields::ToLocalDateTime(WireFields::CleanDateTime(text));
}

// The mail server host comes from the notification server; it may only ever name a host (and port), never
// smuggle a path, a user part or another scheme into the addresses built from it.
bool IsPlainHost(const QString &host)
{
    // "mail.example:8080" passes; empty text, "a/b" and "user@host" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    return pattern.match(host).hasMatch();
}

} // namespace

// 17 May 14:05 becomes "05월17일 오후02시05분". An invalid start gives an empty caption.
QString AlarmRequests::StartCaption(const QDateTime &start)
{
    if (!start.isValid())
        return {};
    const int month = start.date().month();
    const int day = start.date().day();
    const int hour = start.time().hour();
    const int minute = start.time().minute();
    const QString date = QString::asprintf("%02d", month) + u"월" + QString::asprintf("%02d", day) + u"일 ";
    // A start at exactly 00:00 is taken as an all-day entry; 00:30 goes on to the next branch and
    // reads "오전12시30분".
    if (hour == 0 && minute == 0)
        return date + u"하루종일";
    if (hour == 0)
        return date + u"오전12시" + QString::asprintf("%02d", minute) + u"분";
    if (hour < 12)
        return date + u"오전" + QString::asprintf("%02d", hour) + u"시" + QString::asprintf("%02d", minute) +
               u"분";
    if (hour == 12)
        return date + u"오후12시" + QString::asprintf("%02d", minute) + u"분";
    // Only hours 13 to 23 get here, so the subtraction gives 1 to 11; noon is handled above
    // because it would come out as 00.
    return date + u"오후" + QString::asprintf("%02d", hour - 12) + u"시" + QString::asprintf("%02d", minute) +
           u"분";
}

QString AlarmRequests::CappedCount(const QString &text, quint32 cap)
{
    // With a cap of 99, "5" stays "5" and "150" becomes "99"; -1 turns into 4294967295 when cast
    // and also becomes "99".
    const qint32 value = ToLong(text);
    // Compared unsigned, as the counters always were: a negative count shows as the cap.
    if (quint32(value) >= cap)
        return QString::number(cap);
    return QString::number(value);
}

// The host goes into the address as it stands, so it has to have passed IsPlainHost first, as
// m_mailHost has.
QString AlarmRequests::MessengerUseUrl(const QString &host, bool on)
{
    return u"http://" + host +
           (on ? u"/Mail-bin/messenger_use.cgi?flag=Y&type=C" : u"/Mail-bin/messenger_use.cgi?flag=N&type=C");
}

// The directory address must not carry a query of its own, because the "?" is added here.
QString AlarmRequests::DirectoryUrl(const QString &directoryAddress, const QString &userId)
{
    return directoryAddress + u"?versiontype=&id=" + WireFields::EncodeId(userId);
}

// --- requests ---

bool AlarmRequests::LoadAlarmList(QList<dataAlarm> &alarms)
{
    m_session.SetLastError(ServiceSession::kErrorNone);
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"),
                              m_session.Url(HostRole::CalendarHost, QStringLiteral("/alarm/simple_list.xml")),
                              nullptr, CHttpClient::kCodePageUtf8, xml))
        return false;
    return ReadAlarmList(m_session, xml, alarms);
}

// True means the alarm stays, even when kErrorRequest is set because the reply's status was not
// accepted. False has two sources: a request that was not sent, which sets kErrorRequest, and an
// error document in the reply.
bool AlarmRequests::CheckAlarmItem(qint32 id)
{
    m_session.SetLastError(ServiceSession::kErrorNone);
    // Event and to-do alarms are both checked at the events address; the service resolves either.
    const WireFields::ServiceReply reply = WireFields::Exchange(
        m_session, QStringLiteral("GET"),
        m_session.Url(HostRole::CalendarHost, u"/events/" + QString::number(id) + u".xml"), nullptr,
        CHttpClient::kCodePageUtf8);
    if (!reply.sent) {
        m_session.SetLastError(ServiceSession::kErrorRequest);
        return false;
    }
    // Only an explicit error removes an alarm: a reply that says nothing must not drop a reminder. An
    // error status without an ERROR document (a server's error page) is a failed read: the alarm stays.
    CMarkupSTL xml;
    const bool readable = !reply.text.isEmpty() && xml.SetDoc(reply.text);
    if (readable && m_session.CheckError(xml))
        return false;
    if (!reply.Accepted())
        m_session.SetLastError(ServiceSession::kErrorRequest);
    return true;
}

bool AlarmRequests::LoadMailCount(bool mayAnnounce, MailCount &count)
{
    // Before a mail server is known this returns early and leaves the last error and the count as
    // they were.
    if (m_mailListUrl.isEmpty())
        return false;
    m_session.SetLastError(ServiceSession::kErrorNone);
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"), m_mailListUrl, nullptr, CHttpClient::kCodePageSystem,
                              xml))
        return false;
    if (!ReadMailCount(m_session, xml, count))
        return false;
    // The pending flag is used up only when the announcement is really made. If the caller does
    // not allow one now, the flag stays up for a later mail count, until a navigation count
    // succeeds.
    if (count.count > 0 && m_announcePending && mayAnnounce) {
        count.announce = true;
        m_announcePending = false;
    }
    return true;
}

bool AlarmRequests::LoadNavigationCounts(NavigationCounts &counts)
{
    m_session.SetLastError(ServiceSession::kErrorNone);
    CMarkupSTL xml;
    if (!m_session.RequestXml(
            QStringLiteral("GET"),
            m_session.Url(HostRole::CalendarHost, QStringLiteral("/render/navigation_count.xml")), nullptr,
            CHttpClient::kCodePageUtf8, xml))
        return false;
    // A failed read returns before the flag below is cleared, so a pending announcement survives
    // it.
    if (!ReadNavigationCounts(m_session, xml, counts))
        return false;
    // Only the mail count taken right after a sign-in may announce new mail.
    m_announcePending = false;
    return true;
}

CounterRefresh AlarmRequests::SetMailServer(const QString &host, bool mayAnnounce)
{
    CounterRefresh refresh;
    // A refused host leaves the earlier host and list address in use, and both read flags keep
    // their defaults.
    if (!IsPlainHost(host))
        return refresh;
    m_mailHost = host;
    m_mailListUrl = u"http://" + host + u"/Mail-bin/api/maillist.cgi";
    // The mail count has to come first, because a successful navigation count drops the pending
    // announcement. The second load runs even if the first failed, and it resets the last error,
    // so a mail failure shows only in mailRead.
    refresh.mailRead = LoadMailCount(mayAnnounce, refresh.mail);
    refresh.navigationRead = LoadNavigationCounts(refresh.navigation);
    return refresh;
}

void AlarmRequests::NotifyMessengerUse(bool on)
{
    if (m_mailHost.isEmpty())
        return;
    WireFields::SendNotice(m_session, MessengerUseUrl(m_mailHost, on));
}

bool AlarmRequests::LookupNotificationServer(const QString &userId, NotificationServer &server)
{
    m_session.SetLastError(ServiceSession::kErrorNone);
    const QString url =
        DirectoryUrl(m_session.Url(HostRole::DirectoryHost, QStringLiteral("/dxm/sb_updatev2.xml")), userId);
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"), url, nullptr, CHttpClient::kCodePageUtf8, xml))
        return false;
    if (!ReadNotificationServer(m_session, xml, server))
        return false;
    // Raised only once a usable server has been read. The lookup therefore has to precede
    // SetMailServer for that call's mail count to announce anything.
    m_announcePending = true;
    return true;
}

// --- readers ---

bool AlarmRequests::ReadAlarmList(ServiceSession &session, CMarkupSTL &xml, QList<dataAlarm> &alarms)
{
    if (session.CheckError(xml))
        return false;
    // An id already in the list is skipped, not updated: the entry held keeps its times and its
    // fired flag, and an id repeated within one reply is taken once.
    const auto known = [&alarms](qint32 id) {
        return std::any_of(alarms.cbegin(), alarms.cend(), [id](const dataAlarm &a) { return a.id == id; });
    };
    // The list leaves out fields that repeat from the record before; only records actually taken carry
    // theirs over, so a skipped record cannot lend its fields to the next one.
    dataAlarm previous;
    while (xml.FindChildElem(QStringLiteral("record"))) {
        if (!xml.IntoElem())
            break;
        dataAlarm alarm = previous;
        // These two are not inherited. After a record titled "A" due at 09:00, a record with only
        // the id 8 becomes alarm 8, titled "A", due at 09:00, with an empty caption.
        alarm.caption.clear();
        alarm.fired = false;
        // A refused record is marked rather than left with continue, so that OutOfElem below still
        // balances IntoElem and the search goes on among the records.
        bool take = true;

        const auto id = ChildText(xml, QStringLiteral("alarmable-id"));
        // Without an id the alarm could never be checked or told apart from another.
        if (!id || id->isEmpty())
            take = false;
        else
            alarm.id = ToLong(*id);
        if (take && known(alarm.id))
            take = false;
        if (take) {
            // A missing element keeps the value inherited from the record before, while one that
            // is present but empty refuses the record. The type, start and title below follow the
            // same rule.
            if (const auto at = ChildText(xml, QStringLiteral("alarm-at"))) {
                take = !at->isEmpty();
                alarm.alarmAt = ReadDateTime(*at);
            }
        }
        if (take) {
            if (const auto type = ChildText(xml, QStringLiteral("alarmable-type"))) {
                take = !type->isEmpty();
                alarm.isEvent = *type != QLatin1String("Todo");
            }
        }
        if (take) {
            if (const auto start = ChildText(xml, QStringLiteral("alarmable-start-at"))) {
                take = !start->isEmpty();
                alarm.caption = StartCaption(ReadDateTime(*start));
            }
        }
        if (take) {
            if (const auto title = ChildText(xml, QStringLiteral("alarmable-title"))) {
                take = !title->isEmpty();
                alarm.title = *title;
            }
        }
        // An alarm with no readable due time would never fire.
        if (take && !alarm.alarmAt.isValid())
            take = false;
        xml.OutOfElem();
        if (take) {
            alarms.append(alarm);
            previous = alarm;
        }
    }
    // A reply without new records is a success too; only an error reply gives false.
    return true;
}

bool AlarmRequests::ReadMailCount(ServiceSession &session, CMarkupSTL &xml, MailCount &count)
{
    if (session.CheckError(xml))
        return false;
    QString text = QStringLiteral("0");
    if (xml.FindChildElem(QStringLiteral("head")))
        text = xml.GetChildAttrib(QStringLiteral("newmailcnt"));
    // The number is kept uncapped for the announcement test; only the text is limited for display.
    count.count = ToLong(text);
    count.text = CappedCount(text, kMailCountCap);
    // The reader only resets this; LoadMailCount decides on it afterwards, since the pending flag
    // lives there.
    count.announce = false;
    return true;
}

bool AlarmRequests::ReadNavigationCounts(ServiceSession &session, CMarkupSTL &xml, NavigationCounts &counts)
{
    if (session.CheckError(xml))
        return false;
    const auto read = [&xml](const QString &name) {
        const auto text = ChildText(xml, name);
        // A missing element counts as zero, so one absent counter does not fail the whole read.
        return CappedCount(text ? *text : QStringLiteral("0"), kNavigationCountCap);
    };
    counts.schedule = read(QStringLiteral("schedule"));
    counts.share = read(QStringLiteral("share"));
    counts.invitation = read(QStringLiteral("invitation"));
    return true;
}

bool AlarmRequests::ReadNotificationServer(ServiceSession &session, CMarkupSTL &xml,
                                           NotificationServer &server)
{
    if (session.CheckError(xml))
        return false;
    // Both stay empty when LOGIN or SNS is missing, and the check below then reports
    // kErrorNoServer.
    QString address;
    QString port;
    if (xml.FindChildElem(QStringLiteral("LOGIN")) && xml.IntoElem()) {
        if (xml.FindChildElem(QStringLiteral("SNS"))) {
            address = xml.GetChildAttrib(QStringLiteral("IP"));
            port = xml.GetChildAttrib(QStringLiteral("PORT"));
        }
        xml.OutOfElem();
    }
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    // The range is tested before the cast to 16 bits, where 70000 would wrap to 4464. On failure
    // the caller's server record is left untouched.
    if (address.trimmed().isEmpty() || !ok || number <= 0 || number > 65535) {
        session.SetLastError(ServiceSession::kErrorNoServer);
        return false;
    }
    server.address = address.trimmed();
    server.port = quint16(number);
    return true;
}
