/*
 * Judges a host by its text alone, with no name lookup, both address checks building on the strict
 * IPv4 parser.
 */
#include "orvokit/hostaddress.h"

#include <QList>

bool ParseIpv4(QStringView text, quint32 *address)
{
    const auto parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QStringView part : parts) {
        // At most three digits keep the sum at 999 or less, so it cannot overflow before the range
        // check; leading zeros still read as decimal.
        if (part.isEmpty() || part.size() > 3)
            return false;
        uint byte = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            byte = byte * 10 + uint(c.unicode() - '0');
        }
        if (byte > 255)
            return false;
        value = value << 8 | byte;
    }
    if (address)
        *address = value;
    return true;
}

bool IsAddressLiteral(const QString &host)
{
    return host.contains(QLatin1Char(':')) || ParseIpv4(host);
}

bool IsLoopbackAddress(const QString &host)
{
    quint32 address = 0;
    if (ParseIpv4(host, &address))
        return address >> 24 == 127;
    // QUrl writes an IPv6 host in its short, lower-case form.
    if (host == QLatin1String("::1"))
        return true;
    const QLatin1String mapped("::ffff:");
    return host.startsWith(mapped, Qt::CaseInsensitive) &&
           ParseIpv4(QStringView(host).mid(mapped.size()), &address) && address >> 24 == 127;
}
