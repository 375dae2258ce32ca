#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

// One cookie of the program's store, on Qt Core alone, so that a signed-out program does not load QtNetwork
// for it. Everything but the Set-Cookie parser is inline: the page process and the page engine module carry
// cookies across the page channel and into the engine without linking the program's libraries.
class HttpCookie
{
public:
    // The SameSite attribute; the order is the page channel's wire value.
    enum class SameSite { Default, None, Lax, Strict };

    HttpCookie() = default;
    HttpCookie(QByteArray name, QByteArray value)
        : m_name(std::move(name))
        , m_value(std::move(value))
    {
    }

    // The cookies of one Set-Cookie header value; several values joined by '\n' give one cookie each. A
    // pair without '=' or with an empty name gives none. Max-Age is counted from `nowUtc` and wins over
    // Expires. Domain (lower case) and path are the attributes' (the store defaults and checks them against
    // the reply).
    static QList<HttpCookie> ParseSetCookie(const QByteArray &headerValue, const QDateTime &nowUtc);
    // An Expires date (the cookie-date algorithm of RFC 6265, 5.1.1), in UTC; invalid when it is none.
    static QDateTime ParseCookieDate(const QByteArray &date);

    const QByteArray &Name() const { return m_name; }
    void SetName(const QByteArray &name) { m_name = name; }
    const QByteArray &Value() const { return m_value; }
    void SetValue(const QByteArray &value) { m_value = value; }
    // A leading dot: the domain and its subdomains; none: that host alone.
    const QString &Domain() const { return m_domain; }
    void SetDomain(const QString &domain) { m_domain = domain; }
    const QString &Path() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    // Invalid for a session cookie.
    const QDateTime &Expiry() const { return m_expiry; }
    void SetExpiry(const QDateTime &expiry) { m_expiry = expiry; }
    bool IsSecure() const { return m_secure; }
    void SetSecure(bool secure) { m_secure = secure; }
    bool IsHttpOnly() const { return m_httpOnly; }
    void SetHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    SameSite SameSitePolicy() const { return m_sameSite; }
    void SetSameSitePolicy(SameSite sameSite) { m_sameSite = sameSite; }

    bool IsSessionCookie() const { return !m_expiry.isValid(); }
    // The same cookie for a store: one replaces the other (name, domain and path, compared exactly).
    bool HasSameIdentifier(const HttpCookie &other) const
    {
        return m_name == other.m_name && m_domain == other.m_domain && m_path == other.m_path;
    }

    friend bool operator==(const HttpCookie &a, const HttpCookie &b)
    {
        return a.HasSameIdentifier(b) && a.m_value == b.m_value && a.m_expiry == b.m_expiry &&
               a.m_secure == b.m_secure && a.m_httpOnly == b.m_httpOnly && a.m_sameSite == b.m_sameSite;
    }
    friend bool operator!=(const HttpCookie &a, const HttpCookie &b) { return !(a == b); }

private:
    QByteArray m_name;
    QByteArray m_value;
    QString m_domain;
    QString m_path;
    QDateTime m_expiry;
    bool m_secure = false;
    bool m_httpOnly = false;
    SameSite m_sameSite = SameSite::Default;
};

Q_DECLARE_METATYPE(HttpCookie)
