/*
 * Defines the same two functions as the Linux file, so a build links only one.
 */
#include "pagehost/pageengine.h"

QString PageHostModuleFileName()
{
    return QStringLiteral("OrvoPageHost.dll");
}

QString PageHostProgramFileName()
{
    return QStringLiteral("orvopagehost.exe");
}
