#pragma once

#include "orvokit/httpcookie.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

// The one cookie store of the process. Every CHttpClient reads and writes it, and the page host mirrors it
// with the web engine's store in both directions, so the embedded page is signed in by the program's login
// and GetCookie(url) answers what a browser would send to that address.
class CookieStore : public QObject
{
    Q_OBJECT
public:
    explicit CookieStore(QObject *parent = nullptr);

    // Takes the Set-Cookie header values of a reply from `url` (domain and path defaulted and checked as a
    // browser does; an expired cookie removes its match).
    void SetCookiesFromReply(const QUrl &url, const QList<QByteArray> &setCookieValues);
    // "name=value; name2=value2" a browser would send to `url` (domain, path, secure and expiry applied;
    // longer paths first). Empty when none applies.
    QByteArray CookieHeaderFor(const QUrl &url) const;

    QList<HttpCookie> AllCookies() const;
    // Inserts or replaces (same name, domain and path). Emits cookieAdded unless `quiet`.
    void Insert(const HttpCookie &cookie, bool quiet = false);
    // Removes the match. Emits cookieRemoved unless `quiet`.
    void Remove(const HttpCookie &cookie, bool quiet = false);
    void Clear();

    // The time expiry is judged against (UTC); the system clock unless replaced (tests).
    void SetClock(std::function<QDateTime()> nowUtc) { m_now = std::move(nowUtc); }

Q_SIGNALS:
    void cookieAdded(const HttpCookie &cookie);
    void cookieRemoved(const HttpCookie &cookie);

private:
    QList<HttpCookie> m_cookies;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
};
