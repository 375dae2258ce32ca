#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class CMarkupSTL;
class ServiceSession;

// One upcoming alarm.
struct dataAlarm
{
    qint32 id = 0; // the alarmed item's id
    QString title;
    QString caption;     // when the item starts, as the alarm shows it: "02월25일 오후12시05분"
    QDateTime alarmAt;   // local time the alarm is due
    bool isEvent = true; // false for a to-do
    bool fired = false;
    // Set while a pop-up shows this entry (AlarmShowing::hold): the entry stays in its list until then.
    std::weak_ptr<const void> shownBy;
    bool IsShown() const { return !shownBy.expired(); }
};

// The new-mail count of the main window.
struct MailCount
{
    QString text = QStringLiteral("0"); // for the count control; "999" at 999 and above
    qint32 count = 0;
    // The first count after a sign-in that finds new mail and may be announced: the caller shows the
    // new-mail alert with `text`.
    bool announce = false;
};

// Today's schedule, shares and invitations; each "99" at 99 and above.
struct NavigationCounts
{
    QString schedule = QStringLiteral("0");
    QString share = QStringLiteral("0");
    QString invitation = QStringLiteral("0");
};

// Where the notification connection goes after a sign-in.
struct NotificationServer
{
    QString address;
    quint16 port = 0;
    static constexpr int kConnectTimeout = 1000; // the connection's time-out argument
};

// What SetMailServer refreshed.
struct CounterRefresh
{
    bool mailRead = false;
    MailCount mail;
    bool navigationRead = false;
    NavigationCounts navigation;
};

// The requests the main window makes on its own: the alarm list and the check that an alarm's item still
// exists, the mail and navigation counters, the messenger-use notices to the mail server and the directory
// lookup of the notification server. Keeps the mail server host and whether the first new-mail count after
// a sign-in is still to be announced.
class AlarmRequests
{
public:
    explicit AlarmRequests(ServiceSession &session)
        : m_session(session)
    {
    }

    // Appends the alarms of the list that `alarms` does not hold yet. False with the error code 7004, 7005,
    // 7008 or the ERROR TYPE; the main window then signs out.
    bool LoadAlarmList(QList<dataAlarm> &alarms);
    // False only when the service reports an error for the item; an empty or unreadable reply keeps the
    // alarm.
    bool CheckAlarmItem(qint32 id);
    // `mayAnnounce`: the screen is not taken by a full-screen program or the screen saver, the machine is
    // not suspended and the IsMailAlarm setting is on. False when nothing could be read.
    bool LoadMailCount(bool mayAnnounce, MailCount &count);
    bool LoadNavigationCounts(NavigationCounts &counts);
    // Stores the host the notification connection reported and refreshes both counters.
    CounterRefresh SetMailServer(const QString &host, bool mayAnnounce);
    // Tells the mail server the program is connected (on) or not; the reply is ignored.
    void NotifyMessengerUse(bool on);
    // Finds the notification server for `userId`; on true the caller starts the connection with the
    // session's cookie string and the new-mail count becomes announceable.
    bool LookupNotificationServer(const QString &userId, NotificationServer &server);

    const QString &MailServerHost() const { return m_mailHost; }
    const QString &MailListUrl() const { return m_mailListUrl; }
    bool IsMailAnnouncementPending() const { return m_announcePending; }

    static bool ReadAlarmList(ServiceSession &session, CMarkupSTL &xml, QList<dataAlarm> &alarms);
    static bool ReadMailCount(ServiceSession &session, CMarkupSTL &xml, MailCount &count);
    static bool ReadNavigationCounts(ServiceSession &session, CMarkupSTL &xml, NavigationCounts &counts);
    static bool ReadNotificationServer(ServiceSession &session, CMarkupSTL &xml, NotificationServer &server);
    // The alarm caption of a start time, in one of the five forms (all day, and the four halves of a day).
    static QString StartCaption(const QDateTime &start);
    // A counter's text: its number, or `cap` as text when it reaches `cap` (negative values too).
    static QString CappedCount(const QString &text, quint32 cap);

    static QString MessengerUseUrl(const QString &host, bool on);
    static QString DirectoryUrl(const QString &directoryAddress, const QString &userId);

private:
    ServiceSession &m_session;
    QString m_mailHost;
    QString m_mailListUrl;
    bool m_announcePending = false;
};
