#include "orvokit/hostaddress.h"

#include <QList>
#include <QStringView>

namespace {

// Four decimal parts of 0 to 255; the first part into `first`.
bool IsDottedQuad(QStringView host, int *first = nullptr)
{
    const auto parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts.at(i);
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const int value = part.toInt();
        if (value > 255)
            return false;
        if (i == 0 && first)
            *first = value;
    }
    return true;
}

} // namespace

bool IsAddressLiteral(const QString &host)
{
    return host.contains(QLatin1Char(':')) || IsDottedQuad(host);
}

bool IsLoopbackAddress(const QString &host)
{
    int first = -1;
    if (IsDottedQuad(host, &first))
        return first == 127;
    // QUrl writes an IPv6 host in its short, lower-case form.
    if (host == QLatin1String("::1"))
        return true;
    const QLatin1String mapped("::ffff:");
    return host.startsWith(mapped, Qt::CaseInsensitive) &&
           IsDottedQuad(QStringView(host).mid(mapped.size()), &first) && first == 127;
}
