/*
 * Converts between the service's text forms and program values, and runs the raw HTTP exchanges.
 * Number reading underlies the date parsing: CleanDateTime cuts a text into fields and
 * ToLocalDateTime turns those into a moment. SendForm builds on Exchange and records the outcome
 * in the session, while SendNotice opens its own client and leaves the session's error code alone.
 */
#include "service/wirefields.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "orvokit/urlencoder.h"
#include "service/servicesession.h"

#include <limits>

namespace WireFields {

qint32 ToLong(QStringView text, int base, bool *ok)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    // One above the largest qint32, because the magnitude of the smallest one, 2147483648, must
    // still be reachable before the sign is applied.
    constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // 99 is above the highest letter digit, 35, so a character that is no digit ends the loop.
        int digit = 99;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 10;
        if (digit >= base)
            break;
        any = true;
        // Further digits are passed over once the limit is reached, which keeps the 64-bit value
        // from overflowing. 99999999999 stops growing at 9999999999 and is then cut to 2147483647.
        if (value < kLimit)
            value = value * base + digit;
    }
    if (ok)
        *ok = any;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

std::optional<QString> ChildText(CMarkupSTL &xml, const QString &name)
{
    xml.ResetChildPos();
    if (!xml.FindChildElem(name))
        return std::nullopt;
    return xml.GetChildData();
}

bool IntoChild(CMarkupSTL &xml, const QString &name)
{
    xml.ResetChildPos();
    return xml.FindChildElem(name) && xml.IntoElem();
}

DateTimeFields CleanDateTime(const QString &text)
{
    QString clean = text;
    // The zone is cut first, since its digits would otherwise join the time once the ':' are gone.
    // 2009-02-25T09:30:00+09:00 leaves 20090225T093000.
    const qsizetype plus = clean.indexOf(u'+');
    if (plus >= 0)
        clean.truncate(plus);
    clean.remove(u'-').remove(u':');
    const qsizetype t = clean.indexOf(u'T');
    // Both views point into clean, which must not change from here on. Without a 'T' the time view
    // is empty, its parts read as 0, and the result is midnight.
    const QStringView date = t >= 0 ? QStringView(clean).left(t) : QStringView(clean);
    const QStringView time = t >= 0 ? QStringView(clean).mid(t + 1) : QStringView();

    DateTimeFields f;
    f.year = ToLong(date.mid(0, 4));
    f.month = ToLong(date.mid(4, 2));
    f.day = ToLong(date.mid(6, 2));
    f.hour = ToLong(time.mid(0, 2));
    f.minute = ToLong(time.mid(2, 2));
    f.second = ToLong(time.mid(4, 2));
    return f;
}

QDateTime ToLocalDateTime(const DateTimeFields &f)
{
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second);
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // The clock skips this wall time (a daylight-saving gap). The moment meant is as far past the gap's
    // start as the text is: read it with the offset in force before the gap, so 02:30 in a one-hour gap
    // becomes 03:30 rather than no time at all.
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    // With an offset of +1 hour before the gap, 02:30 is taken as UTC, moved back to 01:30 UTC,
    // and shown as 03:30 under the new +2 offset.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore).toLocalTime();
}

QString CompactDatePart(const QString &dateTime)
{
    const qsizetype t = dateTime.indexOf(u'T');
    QString date = t >= 0 ? dateTime.left(t) : dateTime;
    return date.remove(u'-');
}

QString EncodeText(const QString &text)
{
    return CURLEncoder::EncodeUTF8(text, true);
}

QString EncodeId(const QString &id)
{
    return CURLEncoder::EncodeUTF8(id, true);
}

ServiceReply Exchange(ServiceSession &session, const QString &verb, const QString &url,
                      const QString *formBody, int codePage)
{
    ServiceReply reply;
    CHttpClient client(session.Http());
    if (!client.Open(verb, url, CHttpClient::kRequestFlags))
        return reply;
    // A null body sends no form header; an empty but non-null one still goes out as a form. On
    // failure the reply keeps sent false, so Accepted is false despite its status of 0.
    const bool sent = formBody ? client.Send(kFormContentType, session.ToSystem(*formBody)) : client.Send();
    if (!sent)
        return reply;
    reply.sent = true;
    reply.status = client.GetStatusCode();
    reply.text = client.ReadAll(codePage, -1);
    return reply;
}

bool SendNotice(ServiceSession &session, const QString &url)
{
    CHttpClient client(session.Http());
    if (!client.Open(QStringLiteral("GET"), url, CHttpClient::kRequestFlags))
        return false;
    // Set before Send, so that the short time-outs already apply to it.
    client.SetTimeouts(kNoticeConnectTimeoutMs, kNoticeTimeoutMs);
    return client.Send() && client.GetStatusCode() < ServiceSession::kFirstErrorStatus;
}

bool SendForm(ServiceSession &session, const QString &verb, const QString &url, const QString *formBody)
{
    const ServiceReply reply = Exchange(session, verb, url, formBody, CHttpClient::kCodePageUtf8);
    // Success resets the code too, so an error from an earlier request does not linger.
    session.SetLastError(reply.Accepted() ? ServiceSession::kErrorNone : ServiceSession::kErrorRequest);
    return reply.Accepted();
}

} // namespace WireFields
