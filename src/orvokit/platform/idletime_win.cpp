/*
 * Supplies the Windows module name and a tick count that wraps after about 49.7 days.
 */
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/idletime_p.h"

#include <windows.h>

QString IdleModuleFileName()
{
    return QStringLiteral("Orvowatch.dll");
}

quint32 OrvoTickCount()
{
    return static_cast<quint32>(GetTickCount());
}
