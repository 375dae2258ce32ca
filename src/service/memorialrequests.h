#pragma once

#include "service/changescope.h"

#include <QDate>
#include <QString>

class CMarkupSTL;
class ServiceSession;

// The anniversary editor's lead-time list: the event editor's ten labels, each sending the lead time it
// shows ("3일전" 259200, "7일전" 604800) and each stored lead time reading back to the label that shows it.
// Seconds no label shows read as position 2 (10 minutes), a position outside the list sends 600.
struct MemorialAlarmLeadTimes
{
    static constexpr int kCount = 10;
    static constexpr int kDefaultIndex = 2;
    static int SecondsAt(int index);
    static int IndexOf(int seconds);
};

// The kinds of the editor's kind list, by position; sent as 1-5 for the first five and 0 for "기타".
struct MemorialKind
{
    static constexpr int kCount = 6;
    static constexpr int kOther = 5; // "기타"
    static int WireNumber(int index);
    // Position of a class-type text; empty, 0 and numbers no kind has read as "기타".
    static int IndexOf(const QString &classType);
    static QString LabelAt(int index);
};

// What the anniversary editor holds while open.
struct MemorialValues
{
    QString calendarId;
    QString memorialId;
    QString title;
    QString solarDate; // as shown: "2009년 05월 12일"
    bool lunar = false;
    int lunarYear = 0;
    int lunarMonth = 0;
    int lunarDay = 0;
    bool leapMonth = false;
    int kindIndex = 0; // position in the kind list
    bool repeating = false;
    QString rrule; // with the ";" appended when read
    // The channels and lead time the memorial has: copied from the defaults for a new memorial, from the
    // reply for one read.
    int channels = 0;
    int leadSeconds = 600;
    int defaultChannels = 0; // the user's default alarm
    int defaultLeadSeconds = 600;
    bool programBox = false;
    bool smsBox = false;
    bool leadListEnabled = false;
    int leadIndex = 9; // the editor starts on the last position
    QString url;
    QString completedAt;
    QString description;
    bool descriptionOpen = false;
    // Date of the clicked occurrence of a repeating memorial, as the opener passed it (YYYYMMDD or
    // YYYY-MM-DD); empty when unknown.
    QString occurrenceDate;
};

// Requests of the anniversary editor. Paths are on CalendarHost.
class MemorialRequests
{
public:
    explicit MemorialRequests(ServiceSession &session)
        : m_session(session)
    {
    }

    // Reads values.memorialId of values.calendarId. False with the session's error code set (7004, 7005,
    // 7008 or the ERROR TYPE); what was read before stays.
    bool LoadMemorial(MemorialValues &values);
    // Create, update and delete count as done when the service answers with a non-empty reply.
    bool CreateMemorial(const MemorialValues &values);
    bool UpdateMemorial(const MemorialValues &values, ChangeScope scope);
    bool DeleteMemorial(const MemorialValues &values, ChangeScope scope);
    // "2009년 04월 25일", or empty when the service could not convert the date.
    QString SolarToLunar(const QDate &solar);

    static bool ReadMemorial(ServiceSession &session, CMarkupSTL &xml, MemorialValues &values);
    static QString ReadSolarToLunar(ServiceSession &session, CMarkupSTL &xml);

    static QString CreateBody(const MemorialValues &values);
    static QString UpdateBody(const MemorialValues &values, ChangeScope scope);
    static QString DeleteBody(const MemorialValues &values, ChangeScope scope);
    static QString SolarToLunarBody(const QDate &solar);
    // The url as sent: the edit's "http://" placeholder alone counts as no url.
    static QString UrlValue(const QString &url);
    // 2009-05-19 from 20090519 or 2009-05-19.
    static QString DashedDate(const QString &date);

    static QString MemorialPath(const QString &calendarId, const QString &memorialId);
    static QString MemorialsPath(const QString &calendarId);

private:
    bool Write(const QString &path, const QString &body);

    ServiceSession &m_session;
};
