#pragma once

#include "outlooksync/syncitem.h"

#include <QHash>
#include <QString>

// What the last run saw, kept in a small file beside the settings: the service's clock at the start of the
// run and, for every item known on both sides, its web id and the canonical hash both sides agreed on.
// Writes made during a run also go, one line each, to a journal beside it, so a run that is cut off leaves
// enough for the next one to know what already reached the web.
class SyncState
{
public:
    struct Pair
    {
        SyncItem::Kind kind = SyncItem::Kind::Event;
        QString webId;
        QByteArray hash;
    };

    explicit SyncState(QString path);

    // Reads the state and replays a journal left by a run that did not finish. A missing file is an empty
    // state (the first run); an unreadable one too, which makes the next run a first run again.
    void Load();
    // Writes the state atomically and drops the journal.
    bool Save();

    bool IsFirstRun() const { return m_serverTime == 0; }
    qint64 ServerTime() const { return m_serverTime; }
    void SetServerTime(qint64 ms) { m_serverTime = ms; }

    // What the last run looked at (range, calendars, kinds): another scope needs a full listing.
    const QString &Scope() const { return m_scope; }
    void SetScope(const QString &scope) { m_scope = scope; }

    const QHash<QString, Pair> &Pairs() const { return m_pairs; } // by UID
    QString UidOfWebId(SyncItem::Kind kind, const QString &webId) const;
    void SetPair(const QString &uid, const Pair &pair)
    {
        m_pairs.insert(uid, pair);
        m_byWebId.insert(Key(pair.kind, pair.webId), uid);
    }
    void DropPair(const QString &uid);

    // The same changes, kept at once on disk for a run that may not get to Save().
    void JournalPair(const QString &uid, const Pair &pair);
    void JournalDrop(const QString &uid);

    QString Path() const { return m_path; }
    QString JournalPath() const { return m_path + QStringLiteral(".journal"); }

private:
    static QString Key(SyncItem::Kind kind, const QString &webId)
    {
        return SyncItem::KindName(kind) + u':' + webId;
    }
    void Append(const QByteArray &line);

    QString m_path;
    qint64 m_serverTime = 0;
    QString m_scope;
    QHash<QString, Pair> m_pairs;
    QHash<QString, QString> m_byWebId;
};
