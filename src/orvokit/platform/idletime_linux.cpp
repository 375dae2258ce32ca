#include "orvokit/platform/idletime.h"
#include "orvokit/platform/idletime_p.h"

#include <time.h>

QString IdleModuleFileName()
{
    return QStringLiteral("Orvowatch.so");
}

// CLOCK_MONOTONIC counts from boot like the Windows tick count; Orvowatch answers on the same clock.
quint32 OrvoTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<quint32>(static_cast<quint64>(now.tv_sec) * 1000u +
                                static_cast<quint64>(now.tv_nsec) / 1000000u);
}
