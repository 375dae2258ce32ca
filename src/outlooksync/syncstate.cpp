/*
 * Remembers which file item belongs to which web item, in two maps that SetPair and DropPair
 * change together: pairs by UID, and UIDs by kind and web id. Load comes first and rebuilds both
 * from the JSON state and then the journal. During a run JournalPair and JournalDrop change the
 * maps and append a line; Save then writes everything as the new state.
 */
#include "outlooksync/syncstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

SyncItem::Kind KindFrom(const QString &name)
{
    return name == QLatin1String("todo") ? SyncItem::Kind::Todo : SyncItem::Kind::Event;
}

} // namespace

SyncState::SyncState(QString path)
    : m_path(std::move(path))
{
}

QString SyncState::UidOfWebId(SyncItem::Kind kind, const QString &webId) const
{
    return m_byWebId.value(Key(kind, webId));
}

void SyncState::DropPair(const QString &uid)
{
    // The reverse entry goes first, since its key is built from the pair that erase destroys.
    const auto it = m_pairs.constFind(uid);
    if (it == m_pairs.constEnd())
        return;
    m_byWebId.remove(Key(it->kind, it->webId));
    m_pairs.erase(it);
}

void SyncState::Load()
{
    m_serverTime = 0;
    m_scope.clear();
    m_pairs.clear();
    m_byWebId.clear();
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // JSON numbers are doubles, which hold present-day milliseconds since the epoch exactly.
        m_serverTime = qint64(root.value(QStringLiteral("serverTime")).toDouble());
        m_scope = root.value(QStringLiteral("scope")).toString();
        for (const QJsonValue &v : root.value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            SetPair(o.value(QStringLiteral("uid")).toString(),
                    {KindFrom(o.value(QStringLiteral("kind")).toString()),
                     o.value(QStringLiteral("webId")).toString(),
                     o.value(QStringLiteral("hash")).toString().toLatin1()});
        }
    }
    // The journal is replayed over the state in written order, so a later line wins. It carries no
    // server time, so a first run that was cut off still counts as a first run.
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return;
    while (!journal.atEnd()) {
        const QList<QByteArray> f = journal.readLine().trimmed().split('\t');
        if (f.size() == 5 && f[0] == "P")
            SetPair(QString::fromUtf8(f[1]),
                    {KindFrom(QString::fromLatin1(f[2])), QString::fromUtf8(f[3]), f[4]});
        else if (f.size() == 2 && f[0] == "D")
            DropPair(QString::fromUtf8(f[1]));
    }
}

bool SyncState::Save()
{
    QJsonArray items;
    for (auto it = m_pairs.constBegin(); it != m_pairs.constEnd(); ++it) {
        items.append(QJsonObject{{QStringLiteral("uid"), it.key()},
                                 {QStringLiteral("kind"), SyncItem::KindName(it->kind)},
                                 {QStringLiteral("webId"), it->webId},
                                 {QStringLiteral("hash"), QString::fromLatin1(it->hash)}});
    }
    const QJsonObject root{{QStringLiteral("serverTime"), double(m_serverTime)},
                           {QStringLiteral("scope"), m_scope},
                           {QStringLiteral("items"), items}};
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    // commit also fails if the write before it did. The journal may go only after it succeeds;
    // until then the old state and the journal are the record on disk.
    if (!file.commit())
        return false;
    QFile::remove(JournalPath());
    return true;
}

void SyncState::Append(const QByteArray &line)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    journal.write(line);
    // Hands the line to the system at once, so it outlasts a program that ends abruptly
    // afterwards.
    journal.flush();
}

void SyncState::JournalPair(const QString &uid, const Pair &pair)
{
    SetPair(uid, pair);
    // Load splits on tabs and line breaks, so no field may contain one.
    Append("P\t" + uid.toUtf8() + '\t' + SyncItem::KindName(pair.kind).toLatin1() + '\t' +
           pair.webId.toUtf8() + '\t' + pair.hash + '\n');
}

void SyncState::JournalDrop(const QString &uid)
{
    DropPair(uid);
    Append("D\t" + uid.toUtf8() + '\n');
}
