#pragma once

#include "outlooksync/syncitem.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class CMarkupSTL;
class ServiceSession;

// The web side of a synchronisation run: the service's change listing and the writes, through the same
// request bodies the editors send.
class ServiceSyncSide
{
public:
    struct Query
    {
        qint64 sinceMs = 0;
        QDate from;
        bool events = true;
        bool todos = true;
        QStringList calendars;
    };
    struct Listing
    {
        qint64 serverTime = 0;
        QList<SyncItem> items;
        QList<SyncRemoval> removed;
    };

    explicit ServiceSyncSide(ServiceSession &session)
        : m_session(session)
    {
    }

    bool List(const Query &query, Listing &out);
    // Creates the item and sets its webId from the reply.
    bool Create(SyncItem &item);
    bool Update(const SyncItem &item);
    bool Delete(const SyncItem &item);
    // The first writable calendar of the user's own, for desktop events when none was chosen.
    QString FirstWritableCalendar();

    static QString ListingPath(const Query &query);
    // Items of kinds or calendars the query leaves out are skipped (or, when listed, count as removed).
    static bool ReadListing(CMarkupSTL &xml, Listing &out, const Query &query);

private:
    bool PostXml(const QString &path, const QString &body, QString *id);

    ServiceSession &m_session;
};
