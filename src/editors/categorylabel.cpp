/*
 * Gives a calendar's list text, prefixed when IsShared() holds and otherwise indented by one
 * blank.
 */
#include "editors/categorylabel.h"

#include "service/calendarrequests.h"

QString CategoryLabel(const _comboItem &calendar)
{
    if (calendar.IsShared())
        return QStringLiteral("(공유)%1").arg(calendar.name);
    return QLatin1Char(' ') + calendar.name;
}
