#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

struct sqlite3;

namespace orvosvc {

struct CalendarRow
{
    qint64 id = 0;
    QString name;
    QString color;  // as the service sends it: "#rgb", "#rrggbb" or "rgb(r, g, b)"
    QString status; // "NORMAL" for the user's own calendars
    bool writable = true;
    bool visible = true;
    int serviceType = 0; // 1: a calendar the program does not show
    int alarmType = 0;   // default alarm channels
    int deltaSec = 600;  // default lead time
    QString sourceId;    // the shared calendar's id at its owner; empty for own calendars
};

// One stored item. Events, memorials and to-dos share one id space, so the alarm item check
// ("/events/<id>.xml") finds a to-do too.
struct Item
{
    enum class Kind : char { Event = 'E', Memorial = 'M', Todo = 'T' };
    qint64 id = 0;
    Kind kind = Kind::Event;
    qint64 calendarId = 0;
    QString title;
    bool allday = false;
    QString startAt; // "yyyy-MM-ddTHH:mm:ss", local time
    QString endAt;
    QString url;
    QString description;
    QString completedAt;
    QString rrule;   // empty: not repeating
    QString exdates; // occurrences taken out of a series, "yyyy-MM-dd" joined by ","
    bool hasAlarm = false;
    int alarmType = 0;
    int deltaSec = 600;
    int classType = 0;   // memorial kind
    QString lunarOn;     // memorial: "yyyy-MM-ddL1" or "...L9" (leap month); empty for a solar one
    int priority = 3;    // to-do importance 0..5
    QString dueOn;       // to-do due date "yyyy-MM-dd", empty for none
    qint64 parentId = 0; // sub to-do: its parent

    bool IsRepeating() const { return !rrule.isEmpty(); }
    QDateTime Start() const { return QDateTime::fromString(startAt, Qt::ISODate); }
    QDateTime End() const { return QDateTime::fromString(endAt, Qt::ISODate); }
    QSet<QDate> Excluded() const;
    // The alarm id the service hands out for this item's alarm.
    qint64 AlarmId() const { return id + kAlarmIdOffset; }
    static constexpr qint64 kAlarmIdOffset = 500000;
};

struct MailRow
{
    qint64 id = 0;
    QString subject;
    QString sender;
    bool unread = true;
    QDateTime received;
};

// One entry of the change log: an item written (or deleted) at `changedAt`, the store's UTC clock
// ("yyyy-MM-ddTHH:mm:ss.zzzZ"). A deleted item keeps its entry as a tombstone.
struct ItemChange
{
    qint64 id = 0;
    Item::Kind kind = Item::Kind::Event;
    QString changedAt;
    bool deleted = false;
};

struct Preferences
{
    bool useEventUrl = true;
    bool smsAuthorized = false;
    int shareCount = 0;
    int invitationCount = 0;
    int defaultAlarmType = 2;
    int defaultDeltaSec = 86400;
};

struct Session
{
    QString token; // the QL_CU cookie
    QString account;
    QString stamp; // the TS cookie, bound to the token
};

// The service's SQLite store. One connection, guarded by a mutex: the HTTP servers call in from their
// worker threads. Every statement is prepared; no text from a request is ever put into SQL.
class ServiceStore
{
public:
    ServiceStore() = default;
    ~ServiceStore();
    ServiceStore(const ServiceStore &) = delete;
    ServiceStore &operator=(const ServiceStore &) = delete;

    bool Open(const QString &path, QString *error);
    void Close();

    // --- accounts and sign-in ---
    bool HasAccounts();
    bool AddAccount(const QString &id, const QByteArray &password, const QString &name);
    // The stored (lower-case) id when the password matches.
    std::optional<QString> CheckPassword(const QString &id, const QByteArray &password);
    Session CreateSession(const QString &account, const QDateTime &now);
    // A session that is known and not expired; each use moves its expiry on.
    std::optional<Session> FindSession(const QString &token, const QDateTime &now);
    void ExpireSessions();
    static constexpr int kSessionLifetimeSecs = 12 * 3600;

    // --- calendars and items ---
    QList<CalendarRow> Calendars(const QString &account);
    std::optional<CalendarRow> Calendar(const QString &account, qint64 id);
    qint64 AddCalendar(const QString &account, const CalendarRow &row);
    QList<Item> Items(const QString &account, std::optional<Item::Kind> kind = std::nullopt);
    std::optional<Item> GetItem(const QString &account, qint64 id);
    qint64 InsertItem(const QString &account, const Item &item);
    bool UpdateItem(const QString &account, const Item &item);
    // Deletes the item and, for a to-do, its sub to-dos.
    bool DeleteItem(const QString &account, qint64 id);
    QList<Item> SubTodos(const QString &account, qint64 parentId);
    // Every item written or deleted at or after `since` (a ChangeClock value; empty: all), oldest first.
    // "At" too: a write in the same millisecond as the clock reading must not be missed; one listed twice
    // does no harm.
    QList<ItemChange> ChangesSince(const QString &account, const QString &since);
    // The change log's clock now: the `since` of the next listing.
    QString ChangeClock();

    // --- mail, preferences, statistics ---
    qint64 AddMail(const QString &account, const QString &subject, const QString &sender,
                   const QDateTime &now);
    QList<MailRow> Mails(const QString &account, int limit);
    int UnreadMailCount(const QString &account);
    // One mail, marked read.
    std::optional<MailRow> ReadMail(const QString &account, qint64 id);
    Preferences Prefs(const QString &account);
    void SetPrefs(const QString &account, const Preferences &prefs);
    void RecordStatistic(const QString &path, const QByteArray &body, const QDateTime &now);
    int StatisticCount(const QString &path);

    // Bumped by every write; replies built from the store can be cached against it.
    quint64 Revision() const { return m_revision; }

    // The demo account with calendars, events, memorials, to-dos and mail relative to `now`.
    void SeedDemo(const QDateTime &now, const QByteArray &password = kDefaultDemoPassword);
    // `count` events with program alarms spread over the coming hours.
    void SeedAlarmEvents(const QString &account, int count, const QDateTime &now);

    static constexpr const char *kDemoAccount = "demo";
    // The demo password when none is given (--demo-password); documented, not a secret.
    static constexpr const char *kDefaultDemoPassword = "orvo1234";

private:
    bool Exec(const char *sql);
    qint64 InsertItemLocked(const QString &account, const Item &item);
    qint64 AddCalendarLocked(const QString &account, const CalendarRow &row);
    bool AddAccountLocked(const QString &id, const QByteArray &password, const QString &name);

    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::atomic<quint64> m_revision{1};
};

} // namespace orvosvc
