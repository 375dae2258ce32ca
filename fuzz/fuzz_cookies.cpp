// The cookie text parser and the cookie store: Set-Cookie lines from a reply in, the Cookie header a
// request would carry out. One line of input per Set-Cookie value; the first line is also parsed as a
// cookie header text.
#include "orvokit/cookie.h"
#include "orvokit/cookiestore.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = input.split('\n');

    CCookie cookie;
    cookie.Parse(QString::fromUtf8(input));
    const QString made = cookie.MakeString();
    // What was made reads back as the same pairs.
    CCookie again;
    again.Parse(made);
    if (again.MakeString() != made)
        __builtin_trap();
    for (const auto &pair : cookie.Pairs())
        (void)cookie.Get(pair.first);

    static const QUrl kFrom(QStringLiteral("http://calendar.orvo.test:18080/calendars/index.html"));
    static const QUrl kTo[] = {
        QUrl(QStringLiteral("http://calendar.orvo.test:18080/")),
        QUrl(QStringLiteral("https://calendar.orvo.test/calendars/1/events.xml")),
        QUrl(QStringLiteral("http://orvo.test/")),
        QUrl(QStringLiteral("http://other.test/")),
    };
    CookieStore store;
    store.SetClock([] { return QDateTime(QDate(2009, 3, 1), QTime(12, 0), Qt::UTC); });
    store.SetCookiesFromReply(kFrom, lines);
    for (const QUrl &to : kTo) {
        const QByteArray header = store.CookieHeaderFor(to);
        // The header a request carries is one line: a line break in it would start a header of its own.
        if (header.contains('\n') || header.contains('\r'))
            __builtin_trap();
    }
    // Nothing a foreign reply sets is sent to the program's hosts.
    CookieStore foreign;
    foreign.SetCookiesFromReply(QUrl(QStringLiteral("http://other.test/")), lines);
    if (!foreign.CookieHeaderFor(kTo[0]).isEmpty())
        __builtin_trap();
    return 0;
}
