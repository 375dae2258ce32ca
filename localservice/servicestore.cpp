/*
 * Keeps the service's accounts, sessions, calendars, items, mails and preferences in one SQLite
 * connection. Open has to succeed first: it creates the tables, brings older ones to lasting ids
 * and then adds the triggers that log item changes for ChangesSince. Methods that use the database
 * hold m_mutex while their statements live, whereas Exec and the methods ending in Locked expect
 * the caller to hold it. Writes to accounts, calendars, items, mails and preferences move
 * m_revision; sessions and statistics do not. Times that matter to callers are passed in, but the
 * change log uses SQLite's own clock.
 */
#include "servicestore.h"

#include "lunar.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <QStringList>

#include <climits>

namespace orvosvc {

namespace {

// The account rows hold salt and hash but not this count, so a different value makes the stored
// hashes stop matching and the accounts can no longer sign in.
constexpr int kPbkdf2Iterations = 20000;

// foreign_keys is a setting of the connection, not of the database file, so it has to be given at
// each Open; without it the ON DELETE CASCADE clauses in the tables below do nothing.
const char *const kPragmas = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA foreign_keys = ON;
)sql";

// Tables whose rows are known outside by their id (X-ORVO-ID in desktop files, the sync listing's
// tombstones, mail ids in notices): AUTOINCREMENT, so an id once given out is never given again.
struct IdTable
{
    const char *name;
    const char *create;
};
// Each entry is used twice: Open runs it on a new or existing store, and the rebuild runs it again
// once the old table has been renamed. The rebuild copies rows by position, so the order of the
// columns here has to agree with that of the tables already in use.
const IdTable kIdTables[] = {
    {"calendars", R"sql(
CREATE TABLE IF NOT EXISTS calendars(
    id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL, color TEXT NOT NULL, status TEXT NOT NULL, writable INTEGER NOT NULL,
    visible INTEGER NOT NULL, service_type INTEGER NOT NULL, alarm_type INTEGER NOT NULL,
    delta_sec INTEGER NOT NULL, source_id TEXT NOT NULL);
)sql"},
    {"items", R"sql(
CREATE TABLE IF NOT EXISTS items(
    id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind TEXT NOT NULL, calendar_id INTEGER NOT NULL, title TEXT NOT NULL, allday INTEGER NOT NULL,
    start_at TEXT NOT NULL, end_at TEXT NOT NULL, url TEXT NOT NULL, description TEXT NOT NULL,
    completed_at TEXT NOT NULL, rrule TEXT NOT NULL, exdates TEXT NOT NULL, has_alarm INTEGER NOT NULL,
    alarm_type INTEGER NOT NULL, delta_sec INTEGER NOT NULL, class_type INTEGER NOT NULL,
    lunar_on TEXT NOT NULL, priority INTEGER NOT NULL, due_on TEXT NOT NULL, parent_id INTEGER NOT NULL);
)sql"},
    {"mails", R"sql(
CREATE TABLE IF NOT EXISTS mails(
    id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    subject TEXT NOT NULL, sender TEXT NOT NULL, unread INTEGER NOT NULL, received INTEGER NOT NULL);
)sql"},
    {"statistics", R"sql(
CREATE TABLE IF NOT EXISTS statistics(
    id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, body BLOB NOT NULL,
    received INTEGER NOT NULL);
)sql"},
};

// `changes` has the item's id as its key, so it keeps one row per item, the latest change, and not
// a history. It has no foreign key to items: the row marked deleted has to outlive the item it
// speaks of. The prefs columns are filled by position in AddAccountLocked and SetPrefs, so their
// order matters too.
const char *const kTables = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
    id TEXT PRIMARY KEY, name TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
    token TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    stamp TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS prefs(
    account TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE, use_event_url INTEGER NOT NULL,
    sms_authorized INTEGER NOT NULL, share_count INTEGER NOT NULL, invitation_count INTEGER NOT NULL,
    alarm_type INTEGER NOT NULL, delta_sec INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS changes(
    item_id INTEGER PRIMARY KEY, account TEXT NOT NULL, kind TEXT NOT NULL, changed_at TEXT NOT NULL,
    deleted INTEGER NOT NULL);
)sql";

// Made after the tables are in their final form: a rebuilt table takes its index and triggers with it.
const char *const kIndexesAndTriggers = R"sql(
CREATE INDEX IF NOT EXISTS items_account ON items(account, kind);
CREATE INDEX IF NOT EXISTS changes_account ON changes(account, changed_at);
CREATE TRIGGER IF NOT EXISTS items_inserted AFTER INSERT ON items BEGIN
    INSERT OR REPLACE INTO changes VALUES(NEW.id, NEW.account, NEW.kind,
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0);
END;
CREATE TRIGGER IF NOT EXISTS items_updated AFTER UPDATE ON items BEGIN
    INSERT OR REPLACE INTO changes VALUES(NEW.id, NEW.account, NEW.kind,
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0);
END;
CREATE TRIGGER IF NOT EXISTS items_deleted AFTER DELETE ON items BEGIN
    INSERT OR REPLACE INTO changes VALUES(OLD.id, OLD.account, OLD.kind,
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 1);
END;
)sql";

// A prepared statement; values are always bound, never formatted into the SQL.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        // SQL that cannot be prepared leaves a null statement. Step and Run then return false, so
        // callers see the same result as for a missing row or a failed write.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    Statement &Bind(int i, const QString &v)
    {
        // The UTF-8 bytes live only until this method returns; SQLITE_TRANSIENT makes SQLite take
        // its own copy. A null QString is bound as empty text and not as NULL, which the NOT NULL
        // columns rely on.
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &Bind(int i, const QByteArray &v)
    {
        sqlite3_bind_blob(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &Bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement &Bind(int i, int v) { return Bind(i, qint64(v)); }
    Statement &Bind(int i, bool v) { return Bind(i, qint64(v ? 1 : 0)); }
    // SQLITE_ROW: true; done or error: false.
    bool Step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // True only for a statement that ran to its end without giving a row. An UPDATE or DELETE that
    // matched nothing also counts as done, so methods that must know whether a row was hit ask
    // sqlite3_changes as well.
    bool Run() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE; }
    // Columns count from 0, while bound parameters count from 1. The value may be read only after
    // Step returned true and before the statement moves on; the bytes are copied into the QString,
    // so the result outlives the statement.
    QString Text(int i) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    }
    QByteArray Blob(int i) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)),
                          sqlite3_column_bytes(m_stmt, i));
    }
    qint64 Int(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

QByteArray RandomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    // Password salts and session tokens come from here. Stopping the process is preferred to going
    // on with bytes that were never filled in, since `out` starts uninitialized.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        qFatal("no random source");
    return out;
}

QByteArray HashPassword(const QByteArray &password, const QByteArray &salt)
{
    // The 32 bytes are the full width of a SHA-256 result. The same password and salt give the
    // same bytes again, which is how CheckPassword compares without the password being stored.
    QByteArray out(32, Qt::Uninitialized);
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                      kPbkdf2Iterations, EVP_sha256(), int(out.size()),
                      reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

// The order is a contract: ReadItem takes these 20 columns by index 0 to 19, and BindItem writes
// the 19 after id in the same order. A new column has to be added to this list, to both functions,
// to the INSERT and UPDATE texts and to the table. The account is left out, as the queries name it
// in their conditions.
const char *const kItemColumns =
    "id, kind, calendar_id, title, allday, start_at, end_at, url, description, "
    "completed_at, rrule, exdates, has_alarm, alarm_type, delta_sec, class_type, "
    "lunar_on, priority, due_on, parent_id";

Item ReadItem(const Statement &s)
{
    Item it;
    it.id = s.Int(0);
    const QString kind = s.Text(1);
    // Only "M" and "T" are looked for; any other text is read as an event.
    it.kind = kind == QLatin1String("M")   ? Item::Kind::Memorial
              : kind == QLatin1String("T") ? Item::Kind::Todo
                                           : Item::Kind::Event;
    it.calendarId = s.Int(2);
    it.title = s.Text(3);
    it.allday = s.Int(4) != 0;
    it.startAt = s.Text(5);
    it.endAt = s.Text(6);
    it.url = s.Text(7);
    it.description = s.Text(8);
    it.completedAt = s.Text(9);
    it.rrule = s.Text(10);
    it.exdates = s.Text(11);
    it.hasAlarm = s.Int(12) != 0;
    it.alarmType = int(s.Int(13));
    it.deltaSec = int(s.Int(14));
    it.classType = int(s.Int(15));
    it.lunarOn = s.Text(16);
    it.priority = int(s.Int(17));
    it.dueOn = s.Text(18);
    it.parentId = s.Int(19);
    return it;
}

// Binds the item's fields from index `first` on, in kItemColumns order after id.
void BindItem(Statement &s, int first, const Item &it)
{
    int i = first;
    // The enum's values are the letters themselves, so the kind is stored as one character of
    // text. That letter is what the conditions kind = 'T' and the tests in ReadItem compare with.
    s.Bind(i++, QString(QChar(char(it.kind))));
    s.Bind(i++, it.calendarId);
    s.Bind(i++, it.title);
    s.Bind(i++, it.allday);
    s.Bind(i++, it.startAt);
    s.Bind(i++, it.endAt);
    s.Bind(i++, it.url);
    s.Bind(i++, it.description);
    s.Bind(i++, it.completedAt);
    s.Bind(i++, it.rrule);
    s.Bind(i++, it.exdates);
    s.Bind(i++, it.hasAlarm);
    s.Bind(i++, it.alarmType);
    s.Bind(i++, it.deltaSec);
    s.Bind(i++, it.classType);
    s.Bind(i++, it.lunarOn);
    s.Bind(i++, it.priority);
    s.Bind(i++, it.dueOn);
    // 19 values have been bound by now. InsertItemLocked starts at 2, after the account, and ends
    // at 20; UpdateItem starts at 1 and ends at 19, which leaves 20 and 21 for its WHERE clause.
    s.Bind(i++, it.parentId);
}

// Runs several statements in turn and stops at the first that fails. What ran before stays in
// effect unless the text opened a transaction itself, so RebuildWithAutoincrement has to roll back
// after a failure.
bool ExecAll(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // The message is allocated by SQLite and has to be freed by it; the text was copied into
    // `error` above. Freeing a null pointer is allowed.
    sqlite3_free(message);
    return false;
}

bool HasAutoincrement(sqlite3 *db, const char *table)
{
    // SQLite keeps the text of each CREATE TABLE in sqlite_master, so the keyword shows in which
    // form the table was made. CREATE TABLE IF NOT EXISTS leaves an existing table alone, so this
    // check is needed even after it has succeeded.
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                    "AND sql LIKE '%AUTOINCREMENT%'");
    s.Bind(1, QString::fromLatin1(table));
    return s.Step();
}

// A store made before ids were AUTOINCREMENT gave the highest id again once its row was deleted. The
// table is rebuilt in one transaction (a failure leaves it as it was, still usable); the items' counter
// starts above every id the change log has seen, so a tombstone's id is not given to a new item either.
bool RebuildWithAutoincrement(sqlite3 *db, const IdTable &table, QString *error)
{
    const QByteArray name(table.name);
    QByteArray sql = "BEGIN IMMEDIATE;";
    // The triggers and the index go with the old table, and their names have to be free again.
    // Open runs kIndexesAndTriggers after the rebuilds, which makes them anew on the new table; if
    // the transaction is rolled back, these drops are undone too.
    if (name == "items")
        sql += "DROP TRIGGER IF EXISTS items_inserted; DROP TRIGGER IF EXISTS items_updated;"
               "DROP TRIGGER IF EXISTS items_deleted; DROP INDEX IF EXISTS items_account;";
    // The old table gives up its name first, so that the CREATE text can be used unchanged. The
    // copy carries the ids over, which keeps references such as calendar_id and parent_id right
    // and brings the new counter up to the highest id copied.
    sql += "ALTER TABLE " + name + " RENAME TO " + name + "_old;";
    sql += table.create;
    sql += "INSERT INTO " + name + " SELECT * FROM " + name + "_old;";
    sql += "DROP TABLE " + name + "_old;";
    // If the highest item left is 7 but the change log has seen 9, the counter becomes 9 and the
    // next item gets 10. The UPDATE raises an existing counter and the INSERT adds a missing one.
    // MAX without GROUP BY yields one row even when WHERE lets nothing through, with NULL in it;
    // HAVING drops that row, both for an empty log and for a counter that exists already.
    if (name == "items")
        sql += "UPDATE sqlite_sequence SET seq = (SELECT MAX(item_id) FROM changes) WHERE name = 'items' "
               "AND seq < (SELECT MAX(item_id) FROM changes);"
               "INSERT INTO sqlite_sequence(name, seq) SELECT 'items', MAX(item_id) FROM changes "
               "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'items') "
               "HAVING MAX(item_id) IS NOT NULL;";
    sql += "COMMIT;";
    if (ExecAll(db, sql.constData(), error))
        return true;
    // sqlite3_exec stops at the failing statement and may leave the transaction open, which would
    // hold up later writes. If BEGIN itself failed there is nothing to roll back, and the error of
    // this call is ignored.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// The text has a fixed width and runs from year to second, so comparing it as text gives the order
// in time; Items relies on that in ORDER BY start_at. It carries no time zone.
QString Stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

QSet<QDate> Item::Excluded() const
{
    // The field is a list of ISO dates separated by commas. Empty pieces are skipped and a day
    // named twice is kept once; a piece that is no ISO date goes in as an invalid QDate, which
    // equals no real day.
    QSet<QDate> days;
    for (const QString &d : exdates.split(QLatin1Char(','), Qt::SkipEmptyParts))
        days.insert(QDate::fromString(d, Qt::ISODate));
    return days;
}

ServiceStore::~ServiceStore()
{
    Close();
}

// Expects a closed store. On failure the handle is closed and m_db is null again, so Open can be
// tried once more; `error` may be null if the caller doesn't want the reason.
bool ServiceStore::Open(const QString &path, QString *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        // SQLite usually hands out a handle even when opening fails. The message above is read
        // from it, so it has to be closed after that and not before.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    QString message;
    bool ok = ExecAll(m_db, kPragmas, &message) && ExecAll(m_db, kTables, &message);
    for (const IdTable &table : kIdTables) {
        if (!ok)
            break;
        ok = ExecAll(m_db, table.create, &message);
        if (ok && !HasAutoincrement(m_db, table.name)) {
            // A rebuild that fails has its own message and leaves `ok` true: the old table still
            // works, so the store opens with a warning. Only a failure to create something stops
            // the loop and makes Open fail.
            QString why;
            if (!RebuildWithAutoincrement(m_db, table, &why))
                qWarning("orvoservice: %s keeps its old ids (%s)", table.name, qPrintable(why));
        }
    }
    ok = ok && ExecAll(m_db, kIndexesAndTriggers, &message);
    if (!ok) {
        if (error)
            *error = QStringLiteral("cannot set up %1: %2").arg(path, message);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

// sqlite3_close refuses while statements are open. There are none here: methods create their
// statements after taking the lock, so these are finalized before the lock is released. A second
// call finds null and does nothing, which lets the destructor call this after an explicit Close.
void ServiceStore::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

// Does not lock; the caller has to hold m_mutex already. The reason for a failure is dropped, only
// the result remains.
bool ServiceStore::Exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ServiceStore::HasAccounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT 1 FROM accounts LIMIT 1");
    return s.Step();
}

bool ServiceStore::AddAccount(const QString &id, const QByteArray &password, const QString &name)
{
    // The lock is taken here and the work done in the Locked method, because std::mutex cannot be
    // taken twice by one thread: SeedDemo already holds it and calls the Locked one directly.
    // Calendars and items are split the same way.
    std::lock_guard<std::mutex> lock(m_mutex);
    return AddAccountLocked(id, password, name);
}

// An id that exists already breaks the primary key, so the INSERT fails, false is returned and the
// account's preferences stay as they are. Ids are stored in lower case, which CheckPassword
// depends on.
bool ServiceStore::AddAccountLocked(const QString &id, const QByteArray &password, const QString &name)
{
    const QByteArray salt = RandomBytes(16);
    Statement s(m_db, "INSERT INTO accounts(id, name, salt, hash) VALUES(?, ?, ?, ?)");
    s.Bind(1, id.toLower()).Bind(2, name).Bind(3, salt).Bind(4, HashPassword(password, salt));
    const bool ok = s.Run();
    if (ok) {
        // The values follow the columns of prefs: event addresses on, no SMS, one share, two
        // invitations, alarm type 2, and 86400 seconds, a day. The account row has to be there
        // first, since prefs refers to it.
        Statement p(m_db, "INSERT OR REPLACE INTO prefs VALUES(?, 1, 0, 1, 2, 2, 86400)");
        p.Bind(1, id.toLower());
        p.Run();
    }
    // Counted whether the insert worked or not: a changed revision means that a write was tried,
    // while an unchanged one means that no counted write took place.
    ++m_revision;
    return ok;
}

std::optional<QString> ServiceStore::CheckPassword(const QString &id, const QByteArray &password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids compare in lower case, as the program lower-cases what the user typed.
    Statement s(m_db, "SELECT id, salt, hash FROM accounts WHERE id = ?");
    s.Bind(1, id.toLower());
    if (!s.Step())
        return std::nullopt;
    const QByteArray expected = s.Blob(2);
    const QByteArray actual = HashPassword(password, s.Blob(1));
    // The sizes are compared first because CRYPTO_memcmp reads the given number of bytes from both
    // sides. It takes the same time wherever the first difference lies, so the time of the reply
    // tells nothing about how much of the hash fits.
    if (expected.size() != actual.size() ||
        CRYPTO_memcmp(expected.constData(), actual.constData(), actual.size()) != 0)
        return std::nullopt;
    // The id as stored, in lower case, and not as typed: the other tables compare the account
    // exactly.
    return s.Text(0);
}

Session ServiceStore::CreateSession(const QString &account, const QDateTime &now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Session session;
    // 20 random bytes become 40 hexadecimal digits, so the token is plain ASCII.
    session.token = QString::fromLatin1(RandomBytes(20).toHex());
    session.account = account;
    session.stamp = QString::number(now.toSecsSinceEpoch());
    // Old sessions are cleared whenever a new one is made, so the table needs no timer of its own.
    // A session that expires in this very second is kept, in agreement with the test in
    // FindSession.
    Statement purge(m_db, "DELETE FROM sessions WHERE expires < ?");
    purge.Bind(1, now.toSecsSinceEpoch());
    purge.Run();
    Statement s(m_db, "INSERT INTO sessions(token, account, stamp, expires) VALUES(?, ?, ?, ?)");
    s.Bind(1, session.token)
        .Bind(2, account)
        .Bind(3, session.stamp)
        .Bind(4, now.toSecsSinceEpoch() + kSessionLifetimeSecs);
    s.Run();
    return session;
}

std::optional<Session> ServiceStore::FindSession(const QString &token, const QDateTime &now)
{
    if (token.isEmpty())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT account, stamp, expires FROM sessions WHERE token = ?");
    s.Bind(1, token);
    if (!s.Step() || s.Int(2) < now.toSecsSinceEpoch())
        return std::nullopt;
    // The token given and the two texts of the row make up the session. They are read before the
    // expiry is moved; the stamp stays that of the sign-in however often the session is prolonged.
    Session session{token, s.Text(0), s.Text(1)};
    // Slide the expiry only when it has moved noticeably, so polling does not write on every request.
    if (s.Int(2) - now.toSecsSinceEpoch() < kSessionLifetimeSecs - 300) {
        // A request 200 seconds after the last write leaves the lifetime less 200, which is not
        // below the lifetime less 300, so nothing is written. After 301 seconds it is, and the
        // session gets its full lifetime again from now.
        Statement u(m_db, "UPDATE sessions SET expires = ? WHERE token = ?");
        u.Bind(1, now.toSecsSinceEpoch() + kSessionLifetimeSecs).Bind(2, token);
        u.Run();
    }
    return session;
}

void ServiceStore::ExpireSessions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes sessions that are still valid too, so tokens handed out earlier are no longer found
    // and their holders have to sign in again.
    Exec("DELETE FROM sessions");
}

QList<CalendarRow> ServiceStore::Calendars(const QString &account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<CalendarRow> rows;
    // The column list and the indexes in the loop belong together. Ordering by id gives the order
    // in which the calendars were added. An account without calendars and a failed query both give
    // an empty list.
    Statement s(m_db,
                "SELECT id, name, color, status, writable, visible, service_type, alarm_type, delta_sec, "
                "source_id FROM calendars WHERE account = ? ORDER BY id");
    s.Bind(1, account);
    while (s.Step()) {
        CalendarRow r;
        r.id = s.Int(0);
        r.name = s.Text(1);
        r.color = s.Text(2);
        r.status = s.Text(3);
        r.writable = s.Int(4) != 0;
        r.visible = s.Int(5) != 0;
        r.serviceType = int(s.Int(6));
        r.alarmType = int(s.Int(7));
        r.deltaSec = int(s.Int(8));
        r.sourceId = s.Text(9);
        rows.append(r);
    }
    return rows;
}

std::optional<CalendarRow> ServiceStore::Calendar(const QString &account, qint64 id)
{
    // Takes no lock itself, because Calendars does, and locking here as well would block forever.
    // The search stays within the account's own rows, so the id of another account's calendar
    // gives nothing.
    for (const CalendarRow &r : Calendars(account)) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

qint64 ServiceStore::AddCalendar(const QString &account, const CalendarRow &row)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AddCalendarLocked(account, row);
}

qint64 ServiceStore::AddCalendarLocked(const QString &account, const CalendarRow &row)
{
    Statement s(m_db, "INSERT INTO calendars(account, name, color, status, writable, visible, service_type, "
                      "alarm_type, delta_sec, source_id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, account).Bind(2, row.name).Bind(3, row.color).Bind(4, row.status).Bind(5, row.writable);
    s.Bind(6, row.visible)
        .Bind(7, row.serviceType)
        .Bind(8, row.alarmType)
        .Bind(9, row.deltaSec)
        .Bind(10, row.sourceId);
    ++m_revision;
    // Ids start at 1, so 0 can stand for failure. The last row id belongs to the connection and
    // not to the statement, so it has to be read before the lock is released, or another thread's
    // insert could replace it.
    return s.Run() ? sqlite3_last_insert_rowid(m_db) : 0;
}

QList<Item> ServiceStore::Items(const QString &account, std::optional<Item::Kind> kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Item> items;
    // The text is put together from constants only; account and kind are bound. The second
    // parameter exists only in the variant with a kind, so it is bound under the same condition.
    // Items that start at the same time come in the order of their ids.
    const QByteArray sql = QByteArray("SELECT ") + kItemColumns +
                           (kind ? " FROM items WHERE account = ? AND kind = ? ORDER BY start_at, id"
                                 : " FROM items WHERE account = ? ORDER BY start_at, id");
    Statement s(m_db, sql.constData());
    s.Bind(1, account);
    if (kind)
        s.Bind(2, QString(QChar(char(*kind))));
    while (s.Step())
        items.append(ReadItem(s));
    return items;
}

std::optional<Item> ServiceStore::GetItem(const QString &account, qint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both account and id have to fit, so an item of another account looks the same as one that
    // doesn't exist.
    const QByteArray sql = QByteArray("SELECT ") + kItemColumns + " FROM items WHERE account = ? AND id = ?";
    Statement s(m_db, sql.constData());
    s.Bind(1, account).Bind(2, id);
    if (!s.Step())
        return std::nullopt;
    return ReadItem(s);
}

qint64 ServiceStore::InsertItem(const QString &account, const Item &item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return InsertItemLocked(account, item);
}

// item.id is not used; the database gives a new one and it is returned, or 0 on failure. The
// items_inserted trigger writes to `changes` within the same statement, but SQLite puts the last
// row id back when a trigger ends, so the id returned is the item's.
qint64 ServiceStore::InsertItemLocked(const QString &account, const Item &item)
{
    Statement s(m_db,
                "INSERT INTO items(account, kind, calendar_id, title, allday, start_at, end_at, url, "
                "description, completed_at, rrule, exdates, has_alarm, alarm_type, delta_sec, class_type, "
                "lunar_on, priority, due_on, parent_id) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, account);
    BindItem(s, 2, item);
    ++m_revision;
    return s.Run() ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool ServiceStore::UpdateItem(const QString &account, const Item &item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(
        m_db, "UPDATE items SET kind = ?, calendar_id = ?, title = ?, allday = ?, start_at = ?, end_at = ?, "
              "url = ?, description = ?, completed_at = ?, rrule = ?, exdates = ?, has_alarm = ?, "
              "alarm_type = ?, delta_sec = ?, class_type = ?, lunar_on = ?, priority = ?, due_on = ?, "
              "parent_id = ? WHERE id = ? AND account = ?");
    // Writes all the fields, so the caller passes a complete item, normally one read before and
    // then altered; a field left at its default would replace the stored value.
    BindItem(s, 1, item);
    s.Bind(20, item.id).Bind(21, account);
    ++m_revision;
    // With a wrong id or account the statement still succeeds but changes no row, so the count
    // decides. sqlite3_changes leaves out rows written by triggers, so an update that hit its item
    // gives exactly 1.
    return s.Run() && sqlite3_changes(m_db) == 1;
}

bool ServiceStore::DeleteItem(const QString &account, qint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // parent_id has no foreign key, so nothing else would remove the sub to-dos. They are deleted
    // by a statement on `items`, which makes the trigger log each of them as deleted. Only direct
    // children are taken.
    Statement subs(m_db, "DELETE FROM items WHERE account = ? AND kind = 'T' AND parent_id = ?");
    subs.Bind(1, account).Bind(2, id);
    subs.Run();
    Statement s(m_db, "DELETE FROM items WHERE account = ? AND id = ?");
    s.Bind(1, account).Bind(2, id);
    ++m_revision;
    // The count is that of the last statement, so the result tells whether the item itself was
    // there, however many sub to-dos went before it.
    return s.Run() && sqlite3_changes(m_db) == 1;
}

QList<ItemChange> ServiceStore::ChangesSince(const QString &account, const QString &since)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<ItemChange> changes;
    // The comparison includes `since` itself: a change logged in the same millisecond as the
    // caller's mark is given again rather than lost. Callers therefore have to accept a change
    // they have seen already. An empty `since` sorts before any stamp and gives the whole log.
    Statement s(
        m_db, "SELECT item_id, kind, changed_at, deleted FROM changes WHERE account = ? AND changed_at >= ? "
              "ORDER BY changed_at, item_id");
    s.Bind(1, account).Bind(2, since);
    while (s.Step()) {
        ItemChange c;
        c.id = s.Int(0);
        const QString kind = s.Text(1);
        // The stored letter is the enum's value, so it is converted directly; empty text counts as
        // an event.
        c.kind = Item::Kind(kind.isEmpty() ? 'E' : kind.at(0).toLatin1());
        c.changedAt = s.Text(2);
        c.deleted = s.Int(3) != 0;
        changes.append(c);
    }
    return changes;
}

QString ServiceStore::ChangeClock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same expression as in the triggers, with the same clock, format and zone, so the result
    // can be passed to ChangesSince later and compares correctly as text. A stamp made from a
    // caller's QDateTime might follow another clock.
    Statement s(m_db, "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', 'now')");
    return s.Step() ? s.Text(0) : QString();
}

std::optional<MailRow> ServiceStore::ReadMail(const QString &account, qint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT id, subject, sender, unread, received FROM mails WHERE account = ? AND id = ?");
    s.Bind(1, account).Bind(2, id);
    if (!s.Step())
        return std::nullopt;
    MailRow m;
    m.id = s.Int(0);
    m.subject = s.Text(1);
    m.sender = s.Text(2);
    // Read before the UPDATE below, so the row returned still says whether the mail was unread
    // until now, while the table has it as read from here on.
    m.unread = s.Int(3) != 0;
    m.received = QDateTime::fromSecsSinceEpoch(s.Int(4));
    Statement u(m_db, "UPDATE mails SET unread = 0 WHERE account = ? AND id = ?");
    u.Bind(1, account).Bind(2, id);
    // An UPDATE gives no row, so Step runs it to its end and returns false; the value is not used.
    // The mail is returned in either case.
    u.Step();
    ++m_revision;
    return m;
}

QList<Item> ServiceStore::SubTodos(const QString &account, qint64 parentId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Item> items;
    // Sorted by id, so sub to-dos keep the order in which they were added. To-dos at the top level
    // carry 0 as their parent, so 0 lists those.
    const QByteArray sql = QByteArray("SELECT ") + kItemColumns +
                           " FROM items WHERE account = ? AND kind = 'T' AND parent_id = ? ORDER BY id";
    Statement s(m_db, sql.constData());
    s.Bind(1, account).Bind(2, parentId);
    while (s.Step())
        items.append(ReadItem(s));
    return items;
}

qint64 ServiceStore::AddMail(const QString &account, const QString &subject, const QString &sender,
                             const QDateTime &now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // New mail starts as unread. The time is kept in whole seconds, and Mails uses the id to order
    // mails of the same second.
    Statement s(m_db, "INSERT INTO mails(account, subject, sender, unread, received) VALUES(?, ?, ?, 1, ?)");
    s.Bind(1, account).Bind(2, subject).Bind(3, sender).Bind(4, now.toSecsSinceEpoch());
    ++m_revision;
    return s.Run() ? sqlite3_last_insert_rowid(m_db) : 0;
}

QList<MailRow> ServiceStore::Mails(const QString &account, int limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<MailRow> rows;
    // The newest come first, and among mails of one second the one added last. SQLite takes a
    // negative limit as no limit at all.
    Statement s(m_db, "SELECT id, subject, sender, unread, received FROM mails WHERE account = ? "
                      "ORDER BY received DESC, id DESC LIMIT ?");
    s.Bind(1, account).Bind(2, limit);
    while (s.Step())
        rows.append({s.Int(0), s.Text(1), s.Text(2), s.Int(3) != 0, QDateTime::fromSecsSinceEpoch(s.Int(4))});
    return rows;
}

int ServiceStore::UnreadMailCount(const QString &account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT COUNT(*) FROM mails WHERE account = ? AND unread = 1");
    s.Bind(1, account);
    return s.Step() ? int(s.Int(0)) : 0;
}

Preferences ServiceStore::Prefs(const QString &account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An account without a row in prefs gets the defaults of the struct, so callers needn't tell
    // the two cases apart.
    Preferences p;
    Statement s(m_db,
                "SELECT use_event_url, sms_authorized, share_count, invitation_count, alarm_type, delta_sec "
                "FROM prefs WHERE account = ?");
    s.Bind(1, account);
    if (s.Step()) {
        p.useEventUrl = s.Int(0) != 0;
        p.smsAuthorized = s.Int(1) != 0;
        p.shareCount = int(s.Int(2));
        p.invitationCount = int(s.Int(3));
        p.defaultAlarmType = int(s.Int(4));
        p.defaultDeltaSec = int(s.Int(5));
    }
    return p;
}

void ServiceStore::SetPrefs(const QString &account, const Preferences &p)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole row, so all values have to be given, not just the changed one. They go in
    // by position, in the order of the columns in kTables.
    Statement s(m_db, "INSERT OR REPLACE INTO prefs VALUES(?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, account).Bind(2, p.useEventUrl).Bind(3, p.smsAuthorized).Bind(4, p.shareCount);
    s.Bind(5, p.invitationCount).Bind(6, p.defaultAlarmType).Bind(7, p.defaultDeltaSec);
    s.Run();
    ++m_revision;
}

void ServiceStore::RecordStatistic(const QString &path, const QByteArray &body, const QDateTime &now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The body is kept as raw bytes, whatever its format. m_revision is left alone, since these
    // rows belong to no account and change nothing a user sees.
    Statement s(m_db, "INSERT INTO statistics(path, body, received) VALUES(?, ?, ?)");
    s.Bind(1, path).Bind(2, body).Bind(3, now.toSecsSinceEpoch());
    s.Run();
}

int ServiceStore::StatisticCount(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT COUNT(*) FROM statistics WHERE path = ?");
    s.Bind(1, path);
    return s.Step() ? int(s.Int(0)) : 0;
}

void ServiceStore::SeedDemo(const QDateTime &now, const QByteArray &password)
{
    const QString demo = QString::fromLatin1(kDemoAccount);
    const QDate today = now.date();
    std::lock_guard<std::mutex> lock(m_mutex);
    // One transaction for the whole set: the rows become visible to other connections together,
    // and the disk is written once instead of for each row. m_mutex is held throughout, so only
    // the Locked methods and direct statements may be used below.
    Exec("BEGIN");
    AddAccountLocked(demo, password, QStringLiteral("데모 사용자"));

    const auto calendar = [&](const char *name, const char *color, const char *status, bool writable,
                              bool visible, int serviceType, int alarmType, int deltaSec) {
        CalendarRow r;
        r.name = QString::fromUtf8(name);
        r.color = QString::fromLatin1(color);
        r.status = QString::fromLatin1(status);
        r.writable = writable;
        r.visible = visible;
        r.serviceType = serviceType;
        r.alarmType = alarmType;
        r.deltaSec = deltaSec;
        return AddCalendarLocked(demo, r);
    };
    // The order of these calls decides the ids. The first calendar gets the lowest, and
    // SeedAlarmEvents puts its events into that one. The last two numbers are the default alarm
    // type and its lead time in seconds, here 10 minutes.
    const qint64 mine = calendar("내 캘린더", "#3b7ddd", "NORMAL", true, true, 0, 2, 600);
    const qint64 family = calendar("가족", "rgb(232, 96, 64)", "NORMAL", true, true, 0, 0, 600);
    const qint64 shared = calendar("팀 공유 캘린더", "#2a9", "SHARED", true, true, 0, 2, 1800);
    const qint64 holidays = calendar("공휴일", "#d33", "NORMAL", false, true, 0, 0, 600);
    calendar("숨긴 캘린더", "#888888", "NORMAL", true, false, 0, 0, 600);
    calendar("구독 캘린더", "#aa66cc", "NORMAL", false, true, 1, 0, 600);
    calendar("복구 중인 캘린더", "#cccccc", "BROKEN", true, true, 0, 0, 600);
    {
        // The shared calendar is known to the program by its owner's id.
        Statement s(m_db, "UPDATE calendars SET source_id = ? WHERE id = ?");
        // The value is the row's own id, which exists only after the insert, so it takes a second
        // statement.
        s.Bind(1, QString::number(shared)).Bind(2, shared);
        s.Run();
    }

    const auto at = [&](int dayOffset, int hour, int minute) {
        // Days count from today and the time is that day's: at(1, 19, 0) is tomorrow at 19:00, and
        // at(-14, 10, 0) two weeks ago at 10:00.
        return Stamp(QDateTime(today.addDays(dayOffset), QTime(hour, minute)));
    };
    const auto event = [&](qint64 cal, const char *title, const QString &start, const QString &end) {
        Item it;
        it.kind = Item::Kind::Event;
        it.calendarId = cal;
        it.title = QString::fromUtf8(title);
        it.startAt = start;
        it.endAt = end;
        return it;
    };

    // An appointment a few minutes ahead with a program alarm, so a fresh start shows an alarm soon.
    const QDateTime soon = QDateTime(today, QTime(now.time().hour(), now.time().minute())).addSecs(15 * 60);
    // `soon` drops the seconds before adding 15 minutes: at 09:07:42 it is 09:22:00, and the event
    // ends at 10:22. Adding to a date with a time, and not to a time alone, carries it into the
    // next day just before midnight.
    Item dentist = event(mine, "치과 예약", Stamp(soon), Stamp(soon.addSecs(3600)));
    dentist.description = QStringLiteral("정기 검진");
    dentist.hasAlarm = true;
    dentist.alarmType = 2;
    // 10 minutes before the start, so the alarm is due about 5 minutes after the seeding.
    dentist.deltaSec = 600;
    InsertItemLocked(demo, dentist);

    Item standup = event(mine, "주간 팀 회의", at(0, 10, 0), at(0, 11, 0));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so one less is the index into the list.
    standup.rrule = QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=%1")
                        .arg(QStringList{"MO", "TU", "WE", "TH", "FR", "SA", "SU"}.at(today.dayOfWeek() - 1));
    // The series begins 14 days back, on the same weekday as today, so its first day fits the
    // BYDAY just made. It has occurrences 14 and 7 days ago, today, and weekly from then on.
    standup.startAt = at(-14, 10, 0);
    standup.endAt = at(-14, 11, 0);
    standup.hasAlarm = true;
    standup.alarmType = 2;
    standup.deltaSec = 300;
    InsertItemLocked(demo, standup);

    // An all-day item names its last day as its end, so one that lasts a single day starts and
    // ends at the same midnight.
    Item deadline = event(mine, "분기 보고서 마감", at(0, 0, 0), at(0, 0, 0));
    deadline.allday = true;
    InsertItemLocked(demo, deadline);

    Item dinner = event(family, "가족 저녁 식사", at(1, 19, 0), at(1, 21, 0));
    dinner.url = QStringLiteral("http://127.0.0.1/");
    InsertItemLocked(demo, dinner);

    Item review = event(shared, "프로젝트 검토 회의", at(1, 14, 0), at(1, 15, 30));
    review.hasAlarm = true;
    // Alarm types are bits that can be combined: 2 | 1 is 3, both kinds at once.
    review.alarmType = 2 | 1;
    review.deltaSec = 1800;
    InsertItemLocked(demo, review);

    // All-day, as the service's own holidays are: a timed event from midnight to midnight is one the
    // editor would refuse to save.
    Item dayOff = event(holidays, "기념일 휴무", at(3, 0, 0), at(3, 0, 0));
    dayOff.allday = true;
    InsertItemLocked(demo, dayOff);

    // Memorials: a lunar birthday a few weeks ahead, a solar wedding anniversary, a leap-month memorial.
    const auto memorial = [&](const char *title, int classType, const QDate &solar, const QString &lunar) {
        Item it;
        it.kind = Item::Kind::Memorial;
        it.calendarId = mine;
        it.title = QString::fromUtf8(title);
        it.allday = true;
        it.classType = classType;
        it.startAt = Stamp(QDateTime(solar, QTime(0, 0)));
        it.endAt = it.startAt;
        it.lunarOn = lunar;
        // The yearly rule repeats the memorial, so startAt holds the first occasion and may lie
        // many years back. The 86400 seconds below put the alarm one day ahead.
        it.rrule = QStringLiteral("FREQ=YEARLY;INTERVAL=1");
        it.hasAlarm = true;
        it.alarmType = 2;
        it.deltaSec = 86400;
        return it;
    };
    // The lunar birthday falls 20 days from now this year; it was first kept 50 lunar years ago.
    const QDate birthday = today.addDays(20);
    if (const auto lunar = SolarToLunarDay(birthday)) {
        // The lunar month and day of the coming birthday are taken back 50 lunar years, and the
        // solar day they fell on then is looked up from January 1 of that year. Subtracting 50
        // solar years would miss it, as lunar dates move within the solar year; that is only the
        // fallback when the lookup finds nothing.
        const int firstYear = lunar->year - 50;
        const QDate first = NextSolarForLunar(QDate(firstYear, 1, 1), lunar->month, lunar->day, false)
                                .value_or(birthday.addYears(-50));
        // Year, month and day are padded with zeros: lunar year 2024, month 3, day 5 gives
        // "1974-03-05L1".
        const QString lunarText = QStringLiteral("%1-%2-%3L1")
                                      .arg(firstYear, 4, 10, QLatin1Char('0'))
                                      .arg(lunar->month, 2, 10, QLatin1Char('0'))
                                      .arg(lunar->day, 2, 10, QLatin1Char('0'));
        InsertItemLocked(demo, memorial("어머니 생신", 1, first, lunarText));
    } else {
        // Without a lunar date for that day the entry is still made, from the solar date and with
        // no lunar text, so the demo has the same number of memorials either way.
        InsertItemLocked(demo, memorial("어머니 생신", 1, birthday.addYears(-50), QString()));
    }
    // The days are added before the years are taken off, so the next anniversary is 3 days ahead
    // and the first was 7 years before it. The entries below with offsets work alike.
    InsertItemLocked(demo, memorial("결혼기념일", 2, today.addDays(3).addYears(-7), QString()));
    // A fixed date, unlike the others: leap months occur only in some lunar years, so an offset
    // from today could not be relied on to meet one.
    InsertItemLocked(demo, memorial("할아버지 제사", 4, QDate(2023, 3, 31), QStringLiteral("2023-02-10L9")));
    // The other kinds the editor offers: 연애시작일 (3), 창립기념일 (5) and 기타 (0).
    InsertItemLocked(demo, memorial("처음 만난 날", 3, today.addDays(10).addYears(-9), QString()));
    InsertItemLocked(demo, memorial("회사 창립기념일", 5, today.addDays(40).addYears(-15), QString()));
    InsertItemLocked(demo, memorial("이사한 날", 0, today.addDays(60).addYears(-2), QString()));

    // To-dos with sub to-dos.
    const auto todo = [&](const char *title, int priority, int dueOffset, qint64 parent) {
        Item it;
        it.kind = Item::Kind::Todo;
        it.title = QString::fromUtf8(title);
        it.priority = priority;
        // INT_MIN marks a to-do without a due date. Neither 0 nor a negative number could do that,
        // since 0 is due today and -1, used below, was due yesterday.
        it.dueOn = dueOffset == INT_MIN ? QString() : today.addDays(dueOffset).toString(Qt::ISODate);
        it.parentId = parent;
        it.startAt = Stamp(now);
        it.endAt = it.startAt;
        return it;
    };
    Item report = todo("발표 자료 준비", 4, 2, 0);
    report.hasAlarm = true;
    report.alarmType = 2;
    report.deltaSec = 86400;
    // The sub to-dos name their parent by id, so it has to be inserted first and its id kept.
    const qint64 reportId = InsertItemLocked(demo, report);
    InsertItemLocked(demo, todo("자료 조사", 3, 1, reportId));
    InsertItemLocked(demo, todo("슬라이드 초안", 2, 2, reportId));
    InsertItemLocked(demo, todo("장보기", 3, INT_MIN, 0));
    Item done = todo("운동 등록", 2, -1, 0);
    // A completion time is what makes a to-do count as done; the others leave it empty.
    done.completedAt = Stamp(now.addDays(-1));
    InsertItemLocked(demo, done);

    const auto mail = [&](const char *subject, const char *sender, int minutesAgo) {
        // Inserts directly because AddMail would take m_mutex again, which is held here. 30
        // minutes ago becomes -1800 seconds from `now`, so the three mails have different times
        // and a definite order.
        Statement s(m_db,
                    "INSERT INTO mails(account, subject, sender, unread, received) VALUES(?, ?, ?, 1, ?)");
        s.Bind(1, demo).Bind(2, QString::fromUtf8(subject)).Bind(3, QString::fromUtf8(sender));
        s.Bind(4, now.addSecs(-60 * minutesAgo).toSecsSinceEpoch());
        s.Run();
    };
    mail("이번 주 회의 자료입니다", "김민수", 30);
    mail("주말 모임 안내", "이영희", 90);
    mail("12월 청구서", "고객센터", 240);
    Exec("COMMIT");
    // The calendar and item inserts have counted already, but the mails were written without
    // counting; this step covers them.
    ++m_revision;
}

void ServiceStore::SeedAlarmEvents(const QString &account, int count, const QDateTime &now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement cal(m_db, "SELECT id FROM calendars WHERE account = ? ORDER BY id LIMIT 1");
    cal.Bind(1, account);
    // The account's first calendar takes all the events; with no calendar the id is 0.
    const qint64 calendarId = cal.Step() ? cal.Int(0) : 0;
    // A single transaction saves a commit for each event, which counts when many are made.
    Exec("BEGIN");
    for (int i = 0; i < count; ++i) {
        Item it;
        it.kind = Item::Kind::Event;
        it.calendarId = calendarId;
        it.title = QStringLiteral("알람 일정 %1").arg(i + 1);
        // Starts are spread one minute apart: event 0 begins in 10 minutes, event 599 in 609, and
        // event 600 is back at 10. With the lead time of 300 seconds the first alarm is due in 5
        // minutes; a count above 600 makes several events share a minute.
        const QDateTime start = now.addSecs(600 + 60 * (i % 600));
        it.startAt = Stamp(start);
        it.endAt = Stamp(start.addSecs(1800));
        it.hasAlarm = true;
        it.alarmType = 2;
        it.deltaSec = 300;
        InsertItemLocked(account, it);
    }
    Exec("COMMIT");
    ++m_revision;
}

} // namespace orvosvc
