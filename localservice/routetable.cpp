/*
 * Turns path patterns into routes and finds the first one, in the order of adding, whose segments
 * and verb both fit a request. Add splits a pattern once; Find then compares segment by segment
 * through Matches and collects the verbs of routes that fit by path alone. The shared table is
 * built on first use and stays constant, so the handler pointers Find returns remain valid.
 */
#include "routetable.h"

namespace orvosvc {

void RouteTable::Add(const char *verbs, const char *pattern, Handler handler)
{
    Route route;
    const QByteArray v(verbs);
    if (v != "*") {
        for (const QByteArray &one : v.split(','))
            route.verbs.append(one.trimmed());
    }
    route.segments = QString::fromLatin1(pattern).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    route.handler = std::move(handler);
    m_routes.append(std::move(route));
}

bool RouteTable::Matches(const Route &route, const QStringList &segments, QMap<QString, QString> *params)
{
    params->clear();
    const QStringList &pattern = route.segments;
    for (int i = 0; i < pattern.size(); ++i) {
        const QString &p = pattern[i];
        if (p == QLatin1String("*") && i == pattern.size() - 1) {
            params->insert(QStringLiteral("*"), segments.mid(i).join(QLatin1Char('/')));
            return true;
        }
        if (i >= segments.size())
            return false;
        const QString &s = segments[i];
        // With "{id}.xml" and the segment "12.xml", the name is "id", the ending ".xml" and the
        // value kept "12".
        if (p.startsWith(QLatin1Char('{'))) {
            const int close = p.indexOf(QLatin1Char('}'));
            const QString name = p.mid(1, close - 1);
            const QString ending = p.mid(close + 1);
            if (!s.endsWith(ending))
                return false;
            params->insert(name, s.left(s.size() - ending.size()));
        } else if (p != s) {
            return false;
        }
    }
    // A path longer than the pattern ends here: only a trailing "*" may leave segments over.
    return pattern.size() == segments.size();
}

RouteTable::Match RouteTable::Find(const QByteArray &verb, const QStringList &segments) const
{
    Match match;
    QMap<QString, QString> params;
    for (int i = 0; i < m_routes.size(); ++i) {
        const Route &route = m_routes[i];
        if (!Matches(route, segments, &params))
            continue;
        if (route.verbs.isEmpty() || route.verbs.contains(verb)) {
            match.handler = &route.handler;
            match.index = i;
            // Earlier routes may have fit the path with other verbs; clearing their list keeps
            // `allowed` for misses only.
            match.allowed.clear();
            match.params = params;
            return match;
        }
        for (const QByteArray &v : route.verbs) {
            if (!match.allowed.contains(QString::fromLatin1(v)))
                match.allowed.append(QString::fromLatin1(v));
        }
    }
    return match;
}

const RouteTable &ServiceRoutes()
{
    static const RouteTable table = [] {
        RouteTable t;
#define ORVOSVC_ROUTE_FILE(name) Register##name##Routes(t);
#include "routefiles.inc"
#undef ORVOSVC_ROUTE_FILE
        return t;
    }();
    return table;
}

} // namespace orvosvc
