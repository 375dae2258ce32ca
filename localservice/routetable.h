#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvosvc {

struct RouteBase;

// The service's paths: (verbs, pattern) -> handler, looked up in the order they were added.
//
// A pattern is a path of segments: a literal ("preference"), a named segment ("{id}") that takes any
// one segment, a named segment with a fixed ending ("{id}.xml": the part before the ending, which may
// be empty), or a trailing "*" that takes whatever follows (nothing included). Empty segments do not
// count, so "/messenger" and "/messenger/" are the same path. Verbs are a comma-separated list
// ("GET,POST") or "*" for any.
class RouteTable
{
public:
    using Handler = std::function<void(RouteBase &)>;

    void Add(const char *verbs, const char *pattern, Handler handler);

    struct Match
    {
        const Handler *handler = nullptr; // null: no route for this verb
        int index = -1;                   // the route's place in the table
        QMap<QString, QString> params;
        QStringList allowed; // the path is known, but for these verbs only (405)
    };
    Match Find(const QByteArray &verb, const QStringList &segments) const;

private:
    struct Route
    {
        QList<QByteArray> verbs; // empty: any
        QStringList segments;
        Handler handler;
    };
    static bool Matches(const Route &route, const QStringList &segments, QMap<QString, QString> *params);
    QList<Route> m_routes;
};

// Every route file's registration; routefiles.inc names them, one line each.
#define ORVOSVC_ROUTE_FILE(name) void Register##name##Routes(RouteTable &table);
#include "routefiles.inc"
#undef ORVOSVC_ROUTE_FILE

// The table of every route file.
const RouteTable &ServiceRoutes();

} // namespace orvosvc
