#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

class CMarkupSTL;
class ServiceSession;

// Small pieces the resource requests share: reading numbers and dates the way the service writes them,
// looking up reply fields, encoding form values and path parts, and the raw exchange for requests whose
// reply is not XML.
namespace WireFields {

// The leading number of `text` as the service's peers read it: blanks skipped, an optional sign, then the
// digits of `base` up to the first other character; no digits give 0 (and *ok false). Values beyond the
// 32-bit range stop at its bounds, so an absurdly long number never wraps.
qint32 ToLong(QStringView text, int base = 10, bool *ok = nullptr);

// Text of the child `name` of the cursor's current element, looked for from its first child so fields may
// come in any order; nullopt when there is none.
std::optional<QString> ChildText(CMarkupSTL &xml, const QString &name);
// Steps into the child `name` of the current element (looked for from its first child); the caller steps
// out again with OutOfElem.
bool IntoChild(CMarkupSTL &xml, const QString &name);

// "1" or "0", the form of every on/off value in request bodies.
inline QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A date-time as the service writes it (2009-02-25T09:30:00+09:00): everything from the first "+" is cut,
// every "-" and ":" removed, the date is the part before "T" (YYYYMMDD) and the time the part after it
// (HHMMSS). The zone is dropped on purpose: the service writes its own local time, which is the user's.
struct DateTimeFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
DateTimeFields CleanDateTime(const QString &text);
// The fields as a local date-time; invalid when they name no real date or time of day. A wall time the
// clock skips (a daylight-saving gap) is moved on by the gap, as a clock set to it would show.
QDateTime ToLocalDateTime(const DateTimeFields &fields);

// The date part (before "T") of an occurrence text, "-" removed: 2009-05-19T09:00:00 and 20090519T09:00:00
// both give 20090519.
QString CompactDatePart(const QString &dateTime);

// A text form value: its UTF-8 bytes percent-encoded, so no '&', '=', '+' or non-ASCII byte reaches the
// body raw.
QString EncodeText(const QString &text);
// An id placed into a path or query: percent-encoded so it can only ever name one segment or value.
QString EncodeId(const QString &id);

// A raw exchange for the requests whose reply is not read as XML, or whose empty reply means something:
// `sent` is false when the open or send failed.
struct ServiceReply
{
    bool sent = false;
    int status = 0;
    QString text;
    // A write counts as done when it went out and the service did not refuse it.
    bool Accepted() const { return sent && status < 400; }
};
ServiceReply Exchange(ServiceSession &session, const QString &verb, const QString &url,
                      const QString *formBody, int codePage);
// A request whose answer nobody waits for (telling the mail server the program signed off): sent under
// time-outs of its own, far shorter than the session's, so that a slow service cannot hold up the logout
// or the action that sent it.
inline constexpr int kNoticeConnectTimeoutMs = 2000;
inline constexpr int kNoticeTimeoutMs = 3000;
bool SendNotice(ServiceSession &session, const QString &url);
// A form write whose reply is not read: Accepted, with the session's error code set to 7004 when not.
bool SendForm(ServiceSession &session, const QString &verb, const QString &url, const QString *formBody);

inline constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

// One choice of an editor's alarm lead-time list: the label it shows and the seconds it sends.
struct LeadTime
{
    const char16_t *label;
    int seconds;
};
// The seconds of choice `index`; `outside` for an index not in the list.
template<std::size_t N> int LeadSecondsAt(const LeadTime (&choices)[N], int index, int outside)
{
    return index >= 0 && index < int(N) ? choices[index].seconds : outside;
}
// The first choice that sends `seconds`; `none` when no choice does.
template<std::size_t N> int LeadIndexOf(const LeadTime (&choices)[N], int seconds, int none)
{
    for (int i = 0; i < int(N); ++i) {
        if (choices[i].seconds == seconds)
            return i;
    }
    return none;
}
// The label of choice `index`; empty for an index not in the list.
template<std::size_t N> QString LeadLabelAt(const LeadTime (&choices)[N], int index)
{
    return index >= 0 && index < int(N) ? QString::fromUtf16(choices[index].label) : QString();
}

} // namespace WireFields
