#include "orvokit/httpcookie.h"

#include <QUrl>

#include <algorithm>

namespace {

// A Max-Age beyond this is taken as this (a century), so that the expiry stays a valid date.
constexpr qint64 kMaxAgeLimitSeconds = 100LL * 366 * 24 * 3600;

// The delimiters between the tokens of a cookie date (RFC 6265, 5.1.1).
bool IsDateDelimiter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0x09 || (byte >= 0x20 && byte <= 0x2f) || (byte >= 0x3b && byte <= 0x40) ||
           (byte >= 0x5b && byte <= 0x60) || (byte >= 0x7b && byte <= 0x7e);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads `minDigits` to `maxDigits` digits at `pos` into `number`; false when there are fewer.
bool ReadDigits(const QByteArray &token, qsizetype &pos, int minDigits, int maxDigits, int &number)
{
    number = 0;
    int count = 0;
    while (pos < token.size() && count < maxDigits && IsDigit(token.at(pos))) {
        number = number * 10 + (token.at(pos) - '0');
        ++pos;
        ++count;
    }
    return count >= minDigits;
}

// The digits end the number: what follows, if anything, is not a digit.
bool EndsNumber(const QByteArray &token, qsizetype pos)
{
    return pos >= token.size() || !IsDigit(token.at(pos));
}

// time = 1*2DIGIT ":" 1*2DIGIT ":" 1*2DIGIT ( non-digit *OCTET )
bool MatchTime(const QByteArray &token, int &hour, int &minute, int &second)
{
    qsizetype pos = 0;
    if (!ReadDigits(token, pos, 1, 2, hour) || pos >= token.size() || token.at(pos++) != ':')
        return false;
    if (!ReadDigits(token, pos, 1, 2, minute) || pos >= token.size() || token.at(pos++) != ':')
        return false;
    return ReadDigits(token, pos, 1, 2, second) && EndsNumber(token, pos);
}

// day-of-month = 1*2DIGIT ( non-digit *OCTET ); year = 2*4DIGIT ( non-digit *OCTET )
bool MatchNumber(const QByteArray &token, int minDigits, int maxDigits, int &number)
{
    qsizetype pos = 0;
    return ReadDigits(token, pos, minDigits, maxDigits, number) && EndsNumber(token, pos);
}

// month = ( "jan" / ... / "dec" ) *OCTET, case-insensitive; 1 to 12, or 0.
int MatchMonth(const QByteArray &token)
{
    static const char *const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray prefix = token.left(3).toLower();
    for (int month = 0; month < 12; ++month) {
        if (prefix == kMonths[month])
            return month + 1;
    }
    return 0;
}

// Max-Age = [ "-" ] 1*DIGIT; anything else is ignored. Seconds from now, capped; false when ignored.
bool ParseMaxAge(const QByteArray &text, qint64 &seconds)
{
    const qsizetype digitsFrom = text.startsWith('-') ? 1 : 0;
    if (text.size() <= digitsFrom ||
        !std::all_of(text.begin() + digitsFrom, text.end(), [](char c) { return IsDigit(c); }))
        return false;
    bool ok = false;
    seconds = text.toLongLong(&ok);
    if (!ok) // more digits than a number holds
        seconds = digitsFrom ? -1 : kMaxAgeLimitSeconds;
    seconds = std::min(seconds, kMaxAgeLimitSeconds);
    return true;
}

HttpCookie::SameSite ParseSameSite(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    if (lower == "none")
        return HttpCookie::SameSite::None;
    if (lower == "lax")
        return HttpCookie::SameSite::Lax;
    if (lower == "strict")
        return HttpCookie::SameSite::Strict;
    return HttpCookie::SameSite::Default;
}

// One Set-Cookie line: "name=value" and then the attributes, each after a ';'. False when it holds no cookie.
bool ParseLine(const QByteArray &line, const QDateTime &nowUtc, HttpCookie &cookie)
{
    const QList<QByteArray> parts = line.split(';');
    const QByteArray &pair = parts.constFirst();
    const qsizetype equals = pair.indexOf('=');
    if (equals < 0)
        return false;
    cookie.SetName(pair.left(equals).trimmed());
    cookie.SetValue(pair.mid(equals + 1).trimmed());
    if (cookie.Name().isEmpty())
        return false;

    QDateTime expires;
    QDateTime maxAgeExpiry;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray &part = parts.at(i);
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = (eq < 0 ? part : part.left(eq)).trimmed().toLower();
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1).trimmed();
        if (name == "expires") {
            const QDateTime date = HttpCookie::ParseCookieDate(value);
            if (date.isValid())
                expires = date;
        } else if (name == "max-age") {
            qint64 seconds = 0;
            if (ParseMaxAge(value, seconds))
                maxAgeExpiry =
                    seconds <= 0 ? QDateTime::fromSecsSinceEpoch(0, Qt::UTC) : nowUtc.addSecs(seconds);
        } else if (name == "domain") {
            if (value.isEmpty())
                continue;
            const bool dot = value.startsWith('.');
            // Lower case, and an international name in its one Unicode spelling.
            const QString domain = QUrl::fromAce(QUrl::toAce(QString::fromUtf8(dot ? value.mid(1) : value)));
            if (domain.isEmpty())
                return false; // "..example.com" and the like could never match a host
            cookie.SetDomain(dot ? QLatin1Char('.') + domain : domain);
        } else if (name == "path") {
            // One that does not start with '/' stands for the default path, which the store knows.
            cookie.SetPath(value.startsWith('/') ? QString::fromUtf8(value) : QString());
        } else if (name == "secure") {
            cookie.SetSecure(true);
        } else if (name == "httponly") {
            cookie.SetHttpOnly(true);
        } else if (name == "samesite") {
            cookie.SetSameSitePolicy(ParseSameSite(value));
        }
    }
    cookie.SetExpiry(maxAgeExpiry.isValid() ? maxAgeExpiry : expires);
    return true;
}

} // namespace

QList<HttpCookie> HttpCookie::ParseSetCookie(const QByteArray &headerValue, const QDateTime &nowUtc)
{
    QList<HttpCookie> cookies;
    for (const QByteArray &line : headerValue.split('\n')) {
        HttpCookie cookie;
        if (ParseLine(line, nowUtc, cookie))
            cookies.append(cookie);
    }
    return cookies;
}

QDateTime HttpCookie::ParseCookieDate(const QByteArray &date)
{
    int hour = -1, minute = 0, second = 0, day = -1, month = 0, year = -1;
    qsizetype pos = 0;
    while (pos < date.size()) {
        while (pos < date.size() && IsDateDelimiter(date.at(pos)))
            ++pos;
        const qsizetype start = pos;
        while (pos < date.size() && !IsDateDelimiter(date.at(pos)))
            ++pos;
        if (pos == start)
            break;
        const QByteArray token = date.mid(start, pos - start);
        int h = 0, m = 0, s = 0, number = 0;
        if (hour < 0 && MatchTime(token, h, m, s)) {
            hour = h;
            minute = m;
            second = s;
        } else if (day < 0 && MatchNumber(token, 1, 2, number)) {
            day = number;
        } else if (month == 0 && (number = MatchMonth(token)) != 0) {
            month = number;
        } else if (year < 0 && MatchNumber(token, 2, 4, number)) {
            year = number;
        }
    }
    if (year >= 70 && year <= 99)
        year += 1900;
    else if (year >= 0 && year <= 69)
        year += 2000;
    if (hour < 0 || day < 1 || day > 31 || month == 0 || year < 1601 || hour > 23 || minute > 59 ||
        second > 59)
        return {};
    const QDate calendarDate(year, month, day);
    if (!calendarDate.isValid())
        return {};
    return QDateTime(calendarDate, QTime(hour, minute, second), Qt::UTC);
}
