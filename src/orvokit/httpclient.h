#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class HttpContext;

// One synchronous HTTP request: Open, Send, then ReadAll / GetStatusCode / QueryInfo. Its exchanges (one per
// redirect hop) are made on libcurl in this process, or each in a request process while the context has one
// (requestprocess.h). Cookies of the shared store are sent and the reply's Set-Cookie headers stored back
// into it.
// Time-outs and the trusted CA come from the context; certificates are always verified.
class CHttpClient
{
public:
    // Request flags, kept with their historic values.
    static constexpr quint32 kFlagReload = 0x80000000;
    static constexpr quint32 kFlagNoCacheWrite = 0x04000000;
    static constexpr quint32 kFlagNoAutoRedirect = 0x00200000;
    static constexpr quint32 kRequestFlags = 0x84000000; // every service request
    static constexpr quint32 kLoginFlags = 0x84200000;   // the login request: no automatic redirect

    static constexpr int kCodePageSystem = 0;
    static constexpr int kCodePageUtf8 = 65001;

    explicit CHttpClient(HttpContext &context);
    ~CHttpClient();
    CHttpClient(const CHttpClient &) = delete;
    CHttpClient &operator=(const CHttpClient &) = delete;

    // Prepares a request; false for an unknown verb or a URL that is not absolute http(s).
    bool Open(const QString &verb, const QString &url, quint32 flags);
    // Shorter time-outs than the context's for this request (the usage logger); not negative.
    void SetTimeouts(int connectTimeoutMs, int totalTimeoutMs);
    // Performs the request. `headers` are "Name: value" lines separated by CRLF (or one line without it).
    // False when the request could not be made or no reply arrived within the time-outs.
    bool Send(const QByteArray &headers = {}, const QByteArray &body = {});
    // The reply body decoded from `codePage` (65001 UTF-8, 0 the system code page); invalid bytes become
    // U+FFFD. At most `maximum` bytes are decoded when it is not negative.
    QString ReadAll(int codePage, qint64 maximum = -1) const;
    QByteArray ReadAllBytes() const;
    int GetStatusCode() const;
    // The index-th reply header of that name (case-insensitive), trimmed.
    bool QueryInfo(const QString &headerName, QString &value, int index = 0) const;
    // The final address after followed redirects.
    QUrl EffectiveUrl() const;
    // curl's error text of the last Send, for diagnostics.
    QString ErrorText() const;
    void Close();

    // The cookie header text the shared store holds for that address.
    static QString GetCookie(const HttpContext &context, const QString &url);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
