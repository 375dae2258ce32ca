#pragma once

#include "formdata.h"
#include "servicestore.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>

namespace orvosvc {

// What a synchronisation run asks for: the events and to-dos written since its last run, within a range
// of days and a set of calendars, with the ones that were deleted (or left the range) as tombstones.
struct SyncListingQuery
{
    qint64 sinceMs = 0; // 0: every item, no tombstones
    QDate from;         // events ending before it are left out (invalid: no lower bound)
    QDate to;           // events starting after it are left out (invalid: no upper bound)
    bool events = true;
    bool todos = true;
    QSet<qint64> calendars; // empty: every calendar

    // "since", "from", "to" (yyyy-MM-dd), "kinds" ("event,todo") and "calendars" ("1,2") of the query.
    static bool Parse(const FormData &query, SyncListingQuery &out);
};

// GET /sync/changes.xml: <sync><server-time>ms</server-time> <event>… <todo>… <removed>…</sync>.
// `nowMs` is taken before the store is read, so a write that races the listing comes again next time.
QByteArray SyncListingXml(ServiceStore &store, const QString &account, const SyncListingQuery &query,
                          qint64 nowMs);

} // namespace orvosvc
